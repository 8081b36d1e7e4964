#include "sdk/lang/XmlReader.h"

#include <fstream>
#include <sstream>

#include <libxml/parser.h>
#include <libxml/xmlreader.h>

namespace Quillfern::Lang {

namespace {

// No network, and neither NOENT (entity substitution) nor DTDLOAD/DTDATTR: a hostile document
// cannot reach outside or make the parser expand entities into the text.
constexpr int ReaderOptions = XML_PARSE_NONET;

std::string Trimmed(const char* message) {
    std::string s = message ? message : "unknown error";
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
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
        if (!e || e->level < XML_ERR_ERROR || !s->error.empty()) return;
        s->error = s->source + ": line " + std::to_string(e->line) + ": " + Trimmed(e->message);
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
    xmlInitParser();
    XmlReader r;
    r.state = std::make_unique<State>();
    State& s = *r.state;
    s.text = std::move(text);
    s.source = std::move(sourceName);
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
    int ret = xmlTextReaderRead(state->reader);
    if (ret == 1 && state->error.empty()) return true;
    state->finished = true;
    if (!state->error.empty()) throw XmlError(state->error);
    if (ret < 0) throw XmlError(state->source + ": malformed XML");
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
