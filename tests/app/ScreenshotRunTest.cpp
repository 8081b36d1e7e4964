// Offscreen screenshot runs advance in fixed steps and wait for the boot's background load, so the
// same command gives the same picture every time; and their memory stays flat however long they run.
#include <gtest/gtest.h>

#include "GameProcess.h"
#include "engine/render/Texture.h"

namespace Gv::Tests {
namespace {

TEST(ScreenshotRun, TheSameCommandGivesTheSameImageEveryTime) {
    TempDir dir;
    Image shots[2];
    for (int run = 0; run < 2; ++run) {
        std::string n = std::to_string(run);
        // Frame 600: the bot has pressed PLAY and is firing in level 1.
        GameRun r = Game(dir, "--screenshot " + dir.File(n + ".png") +
                                  " --frames 600 --seed 3 --autoplay "
                                  "--mute-device --dump-layout " +
                                  dir.File(n + ".json") + " --data-dir " + dir.File("data" + n));
        ASSERT_EQ(r.code, 0) << r.err;
        std::string error;
        ASSERT_TRUE(LoadPng(dir.File(n + ".png"), shots[run], error)) << error;
        std::string layout = Slurp(dir.File(n + ".json"));
        EXPECT_NE(layout.find("\"CardM40\""), std::string::npos) << "run " << run << " is not in the level:\n"
                                                                 << layout;
    }
    ASSERT_EQ(shots[0].width, shots[1].width);
    ASSERT_EQ(shots[0].height, shots[1].height);
    size_t differing = 0;
    for (size_t i = 0; i < shots[0].pixels.size(); ++i)
        differing += !(shots[0].pixels[i] == shots[1].pixels[i]);
    EXPECT_EQ(differing, 0u);
}

TEST(ScreenshotRun, MemoryStaysFlatOverThousandsOfFrames) {
    TempDir dir;
    // The sanitizer's quarantine of freed memory would hide the game's own growth.
    const std::string noQuarantine = "quarantine_size_mb=0:thread_local_quarantine_size_kb=0";
    long resident[2];
    // From frame 300 the gameplay scene is loaded: what grows after that piles up.
    int frames[2] = {300, 2400};
    for (int i = 0; i < 2; ++i) {
        GameRun r = Game(dir,
                         "--screenshot " + dir.File("shot.png") + " --frames " + std::to_string(frames[i]) +
                             " --mute-device --data-dir " + dir.File("data" + std::to_string(i)),
                         noQuarantine);
        ASSERT_EQ(r.code, 0) << r.err;
        resident[i] = r.maxResidentKb;
    }
    RecordProperty("residentKb300", std::to_string(resident[0]));
    RecordProperty("residentKb2400", std::to_string(resident[1]));
    // Release runs stay within 5 MB; under the sanitizer every pooled object the later waves add
    // carries redzones, which puts 20-26 MB of honest growth on a loaded machine. What this guards
    // against grew by a gigabyte over the same frames.
    EXPECT_LT(resident[1] - resident[0], 40 * 1024)
        << "300 frames: " << resident[0] << " KB, 2400 frames: " << resident[1] << " KB";
}

}  // namespace
}  // namespace Gv::Tests
