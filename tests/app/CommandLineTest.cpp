// The built game binary: exit codes and output streams of the command line, a headless run and an
// offscreen screenshot of the boot screen.
#include <gtest/gtest.h>

#include "GameProcess.h"
#include "engine/render/Texture.h"

namespace Gv::Tests {
namespace {

TEST(CommandLine, ExitCodesAndStreams) {
    struct Case {
        const char* args;
        int code;
        const char* inOut;  // expected in stdout ("" for empty stdout)
        const char* inErr;  // expected in stderr
    };
    const Case cases[] = {
        {"--help", 0, "--headless", ""},
        {"--version", 0, "gravelin 0.1.0", ""},
        {"--no-such-flag", 2, "", "--no-such-flag"},
        {"--frames zero", 2, "", "--frames: must be a whole number >= 1, not \"zero\""},
        {"--frames -3", 2, "", "--frames: must be a whole number >= 1"},
        {"--frames 0", 2, "", "--frames: must be a whole number >= 1, not \"0\""},
        {"--frames 2.5", 2, "", "--frames: must be a whole number >= 1"},
        {"--frames 99999999999", 2, "", "--frames: must be a whole number >= 1"},
        {"--levels 1e3", 2, "", "--levels: must be a whole number >= 1"},
        {"--seed -1", 2, "", "--seed: must be a whole number >= 0"},
        {"--size 900", 2, "", "--size: must be WIDTHxHEIGHT"},
        {"--size 900x10", 2, "", "--size: must be WIDTHxHEIGHT, whole numbers from 64 to 16384"},
        {"--headless --dump-layout x.json", 2, "", "--dump-layout: cannot be used with --headless"},
        {"--headless --autoplay --bot robot", 2, "", "--bot: must be person or perfect, not \"robot\""},
        {"--balance --seeds 2", 2, "", "--balance: needs --headless"},
        {"--headless --balance --seeds 0", 2, "", "--seeds: must be a whole number from 1 to 10000"},
        {"--headless --autoplay --level 0", 2, "", "--level: must be a whole number >= 1"},
        {"--screenshot x.png", 2, "", "needs --frames"},
        {"--headless --record a.jsonl --replay b.jsonl", 2, "", "--record: cannot be used with --replay"},
        {"--headless --replay b.jsonl --autoplay", 2, "",
         "--replay: cannot be used with --autoplay or --seed"},
        {"--headless --frames 30 --autoplay --mute-device --seed 7", 0, "", ""},
        {"--headless --frames 30 --mute-device --stats", 0, "frame stats, whole run: fps ", ""},
    };
    for (const Case& c : cases) {
        TempDir dir;
        GameRun r = Game(dir, c.args);
        EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.err;
        if (*c.inOut) {
            EXPECT_NE(r.out.find(c.inOut), std::string::npos) << c.args << ": " << r.out;
        } else {
            EXPECT_EQ(r.out, "") << c.args;
        }
        if (*c.inErr) {
            EXPECT_NE(r.err.find(c.inErr), std::string::npos) << c.args << ": " << r.err;
        }
        if (c.code == 2) {
            EXPECT_NE(r.err.find("Usage"), std::string::npos) << "usage on stderr for " << c.args;
        }
    }
}

TEST(CommandLine, ScreenshotShowsTheBootScreenFillingItsBar) {
    TempDir dir;
    // Half a second into the boot: the bar is a quarter full (a sixth of the fill scale per 0.5 s).
    GameRun r =
        Game(dir, "--screenshot " + dir.File("shot.png") + " --frames 30 --data-dir " + dir.File("data"));
    ASSERT_EQ(r.code, 0) << r.err;
    Image img;
    std::string error;
    ASSERT_TRUE(LoadPng(dir.File("shot.png"), img, error)) << error;
    EXPECT_EQ(img.width, 540);
    EXPECT_EQ(img.height, 960);
    auto orange = [](Color32 p) { return p.r > 180 && p.g > 120 && p.b < 100; };
    int filled = 0;  // along the bar, 160 pixels above the bottom
    for (int x = 0; x < img.width; ++x) filled += orange(img.At(x, 160));
    EXPECT_GT(filled, 20);
    EXPECT_LT(filled, 200);  // far from full yet
    Color32 background = img.At(270, 480);
    EXPECT_LT(background.r + background.g + background.b, 200);
    // The log goes to the state folder as well as stderr.
    EXPECT_NE(Slurp(dir.path() + "/gravelin/log").find("screenshot written"), std::string::npos);
}

}  // namespace
}  // namespace Gv::Tests
