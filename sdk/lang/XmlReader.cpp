#include "sdk/lang/XmlReader.h"

#include <fstream>
#include <sstream>

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/SAX2.h>
#include <libxml/xmlreader.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "sdk/tools/Host.h"

namespace Quillfern::Lang {

namespace {

// No network and no DTD loading. Documents with a document type declaration are refused before
// the reader starts (see RefuseDocumentType), so the only entities left are the predefined ones and
// character references, and substituting them cannot expand anything.
constexpr int ReaderOptions = XML_PARSE_NONET | XML_PARSE_NOENT;

std::string Trimmed(const char* message) {
    std::string s = message ? message : "unknown error";
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

// libxml2 reports some errors (encoding conversion, I/O) through its global handlers rather than the
// reader's: they go to the reader being worked, or else to the engine log, never to stderr.
thread_local std::string* activeError = nullptr;
thread_local const std::string* activeSource = nullptr;

// Warnings, and anything reported while no reader is at work, go to the engine log.
void LogReport(const std::string* source, xmlErrorPtr e) {
    if (Gv::Engine* engine = Tools::Host::Get())
        engine->GetLog().Warning(
            "XML: " + (source ? *source + ": line " + std::to_string(e->line) + ": " : "") +
            Trimmed(e->message));
}

void OnGlobalError(void*, xmlErrorPtr e) {
    if (!e) return;
    if (activeError && e->level >= XML_ERR_ERROR) {
        if (activeError->empty())
            *activeError = *activeSource + ": line " + std::to_string(e->line) + ": " + Trimmed(e->message);
        return;
    }
    LogReport(activeSource, e);
}

void OnGenericError(void*, const char*, ...) {
    // Only the old unstructured channel comes here; every message it carries is also raised as a
    // structured error, which OnGlobalError reports.
}

void InstallErrorHandlers() {
    xmlInitParser();
    xmlSetStructuredErrorFunc(nullptr, &OnGlobalError);
    xmlSetGenericErrorFunc(nullptr, &OnGenericError);
}

// Makes `error` and `source` the target of libxml2's global reports while alive.
class ErrorScope {
public:
    ErrorScope(std::string& error, const std::string& source) {
        InstallErrorHandlers();
        activeError = &error;
        activeSource = &source;
    }
    ~ErrorScope() {
        activeError = nullptr;
        activeSource = nullptr;
    }
    ErrorScope(const ErrorScope&) = delete;
    ErrorScope& operator=(const ErrorScope&) = delete;
};

struct ProbeState {
    std::string error;
    const std::string* source = nullptr;
};

xmlParserCtxtPtr ContextOf(void* ctx) {
    return static_cast<xmlParserCtxtPtr>(ctx);
}

void Probe_OnDocumentType(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
    xmlParserCtxtPtr ctxt = ContextOf(ctx);
    auto* probe = static_cast<ProbeState*>(ctxt->_private);
    probe->error = *probe->source + ": line " + std::to_string(xmlSAX2GetLineNumber(ctx)) +
                   ": a document type declaration is not accepted (entities and DTDs are not read)";
    xmlStopParser(ctxt);
}

void Probe_OnRootElement(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*, int, const xmlChar**, int,
                         int, const xmlChar**) {
    xmlStopParser(ContextOf(ctx));  // a declaration can only come before the root element
}

void Probe_OnError(void*, xmlErrorPtr) {
    // Malformed prologues are left to the reader, which reports them with its own wording.
}

// Parses the prologue alone and throws when it holds a document type declaration: its internal
// subset could declare entities whose substitution costs far more than the document's size.
void RefuseDocumentType(const std::string& text, const std::string& source) {
    xmlParserCtxtPtr ctxt = xmlCreateMemoryParserCtxt(text.data(), static_cast<int>(text.size()));
    if (!ctxt) throw XmlError(source + ": cannot start an XML parser over the text");
    xmlSAXHandler sax{};
    sax.initialized = XML_SAX2_MAGIC;
    sax.internalSubset = &Probe_OnDocumentType;
    sax.startElementNs = &Probe_OnRootElement;
    sax.serror = &Probe_OnError;
    *ctxt->sax = sax;
    ctxt->userData = ctxt;
    ProbeState probe;
    probe.source = &source;
    ctxt->_private = &probe;
    xmlCtxtUseOptions(ctxt, XML_PARSE_NONET);
    xmlParseDocument(ctxt);
    if (ctxt->myDoc) xmlFreeDoc(ctxt->myDoc);
    xmlFreeParserCtxt(ctxt);
    if (!probe.error.empty()) throw XmlError(probe.error);
}

}  // namespace

struct XmlReader::State {
    std::string text;  // the reader parses this buffer in place
    std::string source;
    xmlTextReaderPtr reader = nullptr;
    std::string error;  // first error reported by libxml2
    bool finished = false;

    ~State() {
        if (reader) xmlFreeTextReader(reader);
    }

    static void OnError(void* self, xmlErrorPtr e) {
        auto* s = static_cast<State*>(self);
        if (!e) return;
        if (e->level < XML_ERR_ERROR) return LogReport(&s->source, e);
        if (!s->error.empty()) return;
        int line = e->line > 0 ? e->line : xmlTextReaderGetParserLineNumber(s->reader);
        s->error = s->source + ": line " + std::to_string(line) + ": " + Trimmed(e->message);
    }
};

XmlReader::XmlReader() = default;
XmlReader::XmlReader(XmlReader&&) noexcept = default;
XmlReader& XmlReader::operator=(XmlReader&&) noexcept = default;
XmlReader::~XmlReader() = default;

XmlReader XmlReader::FromText(std::string text, std::string sourceName) {
    if (text.size() > MaxDocumentBytes) {
        throw XmlError(sourceName + ": document too large (" + std::to_string(text.size()) +
                       " bytes, at most " + std::to_string(MaxDocumentBytes) + ")");
    }
    XmlReader r;
    r.state = std::make_unique<State>();
    State& s = *r.state;
    s.text = std::move(text);
    s.source = std::move(sourceName);
    ErrorScope scope(s.error, s.source);
    RefuseDocumentType(s.text, s.source);
    s.reader =
        xmlReaderForMemory(s.text.data(), static_cast<int>(s.text.size()), nullptr, nullptr, ReaderOptions);
    if (!s.reader) throw XmlError(s.source + ": cannot start an XML reader over the text");
    xmlTextReaderSetStructuredErrorHandler(s.reader, &State::OnError, &s);
    return r;
}

XmlReader XmlReader::FromFile(const std::string& path) {
    if (path.find("://") != std::string::npos) throw XmlError(path + ": network addresses are not read");
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) throw XmlError(path + ": cannot open the file");
    auto size = static_cast<size_t>(in.tellg());
    if (size > MaxDocumentBytes) {
        throw XmlError(path + ": document too large (" + std::to_string(size) + " bytes, at most " +
                       std::to_string(MaxDocumentBytes) + ")");
    }
    in.seekg(0);
    std::ostringstream ss;
    ss << in.rdbuf();
    return FromText(ss.str(), path);
}

bool XmlReader::IsOpen() const {
    return state && state->reader;
}

bool XmlReader::Read() {
    if (!IsOpen() || state->finished) return false;
    int ret = 0;
    {
        ErrorScope scope(state->error, state->source);
        ret = xmlTextReaderRead(state->reader);
    }
    if (ret == 1 && state->error.empty()) return true;
    state->finished = true;
    if (!state->error.empty()) throw XmlError(state->error);
    if (ret < 0) {
        throw XmlError(state->source + ": line " +
                       std::to_string(xmlTextReaderGetParserLineNumber(state->reader)) + ": malformed XML");
    }
    return false;
}

XmlNodeKind XmlReader::Kind() const {
    if (!IsOpen()) return XmlNodeKind::None;
    int t = xmlTextReaderNodeType(state->reader);
    return t < 0 ? XmlNodeKind::None : static_cast<XmlNodeKind>(t);
}

std::string XmlReader::Name() const {
    if (!IsOpen()) return {};
    const xmlChar* n = xmlTextReaderConstName(state->reader);
    return n ? reinterpret_cast<const char*>(n) : "";
}

std::string XmlReader::Value() const {
    if (!IsOpen()) return {};
    const xmlChar* v = xmlTextReaderConstValue(state->reader);
    return v ? reinterpret_cast<const char*>(v) : "";
}

std::optional<std::string> XmlReader::GetAttribute(const std::string& name) const {
    if (!IsOpen()) return std::nullopt;
    xmlChar* v = xmlTextReaderGetAttribute(state->reader, reinterpret_cast<const xmlChar*>(name.c_str()));
    if (!v) return std::nullopt;
    std::string out(reinterpret_cast<const char*>(v));
    xmlFree(v);
    return out;
}

bool XmlReader::IsEmptyElement() const {
    return IsOpen() && xmlTextReaderIsEmptyElement(state->reader) == 1;
}

const std::string& XmlReader::SourceName() const {
    static const std::string none;
    return state ? state->source : none;
}

void XmlReader::Close() {
    state.reset();
}

}  // namespace Quillfern::Lang
