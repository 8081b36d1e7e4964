// Reading language files: time per byte should stay flat as files grow, for well-formed files and
// for hostile ones (entities declared in a document type declaration, then used in every key).
#include <benchmark/benchmark.h>

#include <string>

#include "sdk/lang/LanguageXmlReader.h"

namespace {

using namespace Quillfern::Lang;

// Entries are appended until the text has reached `bytes`, so the result overshoots by up to one
// entry plus the closing tag. The rising number keeps the keys distinct, and the `&amp;` in every
// text makes the reader decode an entity per entry.
std::string PlainFile(size_t bytes) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<strings>\n";
    for (int n = 0; xml.size() < bytes; ++n)
        xml += "  <string key=\"key" + std::to_string(n) + "\">Text &amp; more text " + std::to_string(n) +
               "</string>\n";
    return xml + "</strings>\n";
}

std::string HostileFile(size_t bytes) {
    // A key names the 4000-character entity eight times, so 40 bytes of references stand for
    // 32,000 characters once expanded. A reader that expanded them would do work far out of
    // proportion to the file's size.
    std::string xml =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY big \"" + std::string(4000, 'x') + "\">]>\n<r>";
    for (int n = 0; xml.size() < bytes; ++n)
        xml += "<s key=\"&big;&big;&big;&big;&big;&big;&big;&big;" + std::to_string(n) + "\">v</s>";
    return xml + "</r>";
}

void BM_ReadPlainFile(benchmark::State& state) {
    const std::string xml = PlainFile(static_cast<size_t>(state.range(0)));
    size_t entries = 0;
    for (auto _ : state) entries = LanguageXmlReader::ReadText(xml, "plain").size();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
    state.counters["entries"] = static_cast<double>(entries);
}
// 64 KiB, 256 KiB and 1 MiB: linear reading keeps bytes per second level, while quadratic reading
// would cut it to about a quarter at each step.
BENCHMARK(BM_ReadPlainFile)->Arg(64 << 10)->Arg(256 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

void BM_RefuseHostileFile(benchmark::State& state) {
    const std::string xml = HostileFile(static_cast<size_t>(state.range(0)));
    int refused = 0;
    for (auto _ : state) {
        try {
            LanguageXmlReader::ReadText(xml, "hostile");
        } catch (const XmlError&) {
            ++refused;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
    state.counters["refused"] =
        benchmark::Counter(refused, benchmark::Counter::kAvgIterations);  // 1 when every read is refused
}
BENCHMARK(BM_RefuseHostileFile)->Arg(64 << 10)->Arg(256 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
