// The log file stays bounded: it is rotated when full, at start and while running, keeping a few
// older files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/Log.h"
#include "support/TestEngine.h"

namespace Gv {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    // The second argument is a default-built iterator, which marks the end of the stream; a file
    // that can't be opened reads as an empty string.
    return {std::istreambuf_iterator<char>(in), {}};
}

uintmax_t TotalBytes(const std::string& path) {
    uintmax_t total = 0;
    // Looks one number past the last kept file, so a rotation that leaves one file too many also
    // counts towards the total.
    for (int n = 0; n <= Log::KeptFiles + 1; ++n) {
        fs::path p = n == 0 ? path : path + "." + std::to_string(n);
        if (fs::exists(p)) total += fs::file_size(p);
    }
    return total;
}

TEST(LogFile, StaysBoundedOverManyStartsAndOneLongRun) {
    const std::string line(300, 'x');
    struct Case {
        const char* what;
        int starts;
        int linesPerStart;
    };
    const Case cases[] = {{"a thousand short starts", 4000, 1}, {"one run that writes on and on", 1, 4000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tests::TempDir dir;
        const std::string path = dir.File("log");
        for (int s = 0; s < c.starts; ++s) {
            // A new Log per pass stands for a program start on the files the earlier passes left.
            Log log;
            log.SetEcho(false);
            ASSERT_TRUE(log.OpenFile(path));
            for (int i = 0; i < c.linesPerStart; ++i)
                log.Info("entry " + std::to_string(s) + "/" + std::to_string(i) + " " + line);
        }
        // More than a megabyte was written; what is kept is the newest few files' worth.
        const uintmax_t bound = (Log::KeptFiles + 1) * (Log::MaxFileBytes + line.size() + 64);
        // The bound lets each file overshoot its limit by one entry: 300 bytes of text plus 64 for
        // whatever goes around it.
        EXPECT_LE(TotalBytes(path), bound);
        EXPECT_TRUE(fs::exists(path + "." + std::to_string(Log::KeptFiles)));
        EXPECT_FALSE(fs::exists(path + "." + std::to_string(Log::KeptFiles + 1)));
        // This is "entry 3999/0" after the many starts and "entry 0/3999" after the long run; it
        // must be in the live file and not in the rotated one next to it.
        const std::string last =
            "entry " + std::to_string(c.starts - 1) + "/" + std::to_string(c.linesPerStart - 1);
        EXPECT_NE(ReadFile(path).find(last), std::string::npos);
        EXPECT_EQ(ReadFile(path + ".1").find(last), std::string::npos);
    }
}

}  // namespace
}  // namespace Gv
