// Feeds arbitrary text to the saved-record reader: it must report damage, never crash, and a record
// it reads must write back as text that reads again, unchanged and undamaged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/flow/DataStorer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Quillfern::Gravelin;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    StoredRecordRead read = ReadStoredRecord(text);
    if (read.damaged == read.problem.empty()) std::abort();  // damage always says what, and only damage

    StoredRecordRead again = ReadStoredRecord(read.record.ToJson());
    if (again.damaged || again.record.CurrentLevel() != read.record.CurrentLevel() ||
        again.record.Gems() != read.record.Gems() ||
        again.record.NeedToShowTutorial() != read.record.NeedToShowTutorial())
        std::abort();
    return 0;
}
