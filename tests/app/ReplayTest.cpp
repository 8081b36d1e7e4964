// Replays: a recorded bot run played back ends with the same level lines; a headless recording
// keeps the screen size it played on; a replay from another format or build, or with a damaged
// line, is refused naming the line, and nothing runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "GameProcess.h"

namespace Gv::Tests {
namespace {

TEST(Replay, ARecordedBotRunReplaysToTheSameLevelLines) {
    // The two runs get separate data folders, so the replay can't start from progress that the
    // recording saved.
    TempDir dir;
    GameRun recorded = Game(dir, "--headless --autoplay --levels 1 --seed 3 --data-dir " + dir.File("a") +
                                     " --record " + dir.File("run.jsonl"));
    ASSERT_EQ(recorded.code, 0) << recorded.err;
    // Makes sure that a level was really played; otherwise two runs without results would compare
    // equal.
    ASSERT_NE(recorded.out.find("level 1: "), std::string::npos) << recorded.out;
    GameRun replayed =
        Game(dir, "--headless --replay " + dir.File("run.jsonl") + " --data-dir " + dir.File("b"));
    ASSERT_EQ(replayed.code, 0) << replayed.err;
    EXPECT_EQ(Results(replayed.out), Results(recorded.out));
}

TEST(Replay, AHeadlessRunPlaysOnTheScreenOfAScreenshotRunOfTheSameFlags) {
    // The recording's header keeps the screen the run played on.
    struct Case {
        // Extra command-line flags, put into the command as they are; an empty string leaves the
        // screen at its default size.
        const char* flags;
        int width, height;
    } cases[] = {{"", 540, 960}, {"--size 900x600", 900, 600}};
    for (const Case& c : cases) {
        TempDir dir;
        GameRun r = Game(dir, std::string("--headless --frames 5 ") + c.flags + " --data-dir " +
                                  dir.File("d") + " --record " + dir.File("run.jsonl"));
        ASSERT_EQ(r.code, 0) << c.flags << r.err;
        const std::string text = Slurp(dir.File("run.jsonl"));
        // The header is the first line. Without a newline, find returns npos and substr takes the
        // whole text. A broken header parses to a discarded value, which the next assertion
        // reports along with the text.
        const nlohmann::json header = nlohmann::json::parse(text.substr(0, text.find('\n')), nullptr, false);
        ASSERT_TRUE(header.is_object()) << text;
        // A missing field reads as 0, which matches no expected size, so it fails the comparison
        // and doesn't throw.
        EXPECT_EQ(header.value("width", 0), c.width) << c.flags;
        EXPECT_EQ(header.value("height", 0), c.height) << c.flags;
    }
}

TEST(Replay, RefusesAnotherFormatOrBuildAndDamagedLines) {
    const std::string header =
        R"({"format":1,"build":"gravelin 0.1.0","seed":1,"level":0,"width":1080,"height":1920,"autoplay":false})";
    const std::string frame0 = R"({"frame":0,"step":0.016})";
    struct Case {
        std::string text;
        const char* error;
    };
    const Case cases[] = {
        {R"({"format":2,"build":"gravelin 0.1.0"})", "line 1: format 2, this build reads only format 1"},
        {R"({"format":1,"build":"gravelin 0.0.9","level":0})", "line 1: recorded by gravelin 0.0.9"},
        {"", "line 1: empty file, no header"},
        {header + "\n" + frame0 + "\n" + R"({"frame":1,"step":0.0)", "line 3: not valid JSON"},
        {header + "\n" + frame0 + "\n" + R"({"frame":2,"step":0.016})",
         "line 3: frame 2 where frame 1 comes next"},
        {header + "\n" + R"({"frame":0,"step":-1})", "line 2: \"step\" is not from 0 to 1 second"},
        {header + "\n" + R"({"frame":0})", "line 2: no \"step\""},
        {header + "\n" + frame0 + "\n" +
             R"({"frame":1,"step":0.016,"events":[["down",0,5,5],["tap",0,5,5]]})",
         "line 3: event 2 has the kind \"tap\", not down, move or up"},
        {header + "\n" + R"({"frame":0,"step":0.016,"events":[["up",0,"x",5]]})",
         "line 2: event 1's x is not a number"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.Write("run.jsonl", c.text);
        GameRun r =
            Game(dir, "--headless --replay " + dir.File("run.jsonl") + " --data-dir " + dir.File("d"));
        EXPECT_EQ(r.code, 2) << c.text;
        // The message is matched together with the path in front of it, so an error about
        // something else can't satisfy the check.
        EXPECT_NE(r.err.find("replay " + dir.File("run.jsonl") + " " + c.error), std::string::npos)
            << c.text << "\n"
            << r.err;
        EXPECT_EQ(r.out, "") << c.text;
        // The data folder was not there before the run, so its absence shows that the game stopped
        // before setting up its store.
        EXPECT_FALSE(std::filesystem::exists(dir.File("d"))) << "ran on after refusing " << c.text;
    }
}

}  // namespace
}  // namespace Gv::Tests
