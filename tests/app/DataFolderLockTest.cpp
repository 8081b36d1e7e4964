// One game per data folder: a second copy says the folder is in use and leaves it alone; a killed
// game leaves no lock behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "GameProcess.h"

namespace Gv::Tests {
namespace {

// Whether some process holds the lock of `dataDir` (tried without waiting).
bool Locked(const std::string& dataDir) {
    int fd = ::open((dataDir + "/lock").c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

TEST(DataFolderLock, ASecondCopyOnTheSameFolderExitsBeforeTouchingIt) {
    TempDir dir;
    std::string data = dir.File("data");
    std::filesystem::create_directories(data);
    int fd = ::open((data + "/lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);  // as a running copy holds it

    GameRun second = Game(dir, "--headless --frames 5 --data-dir " + data);
    EXPECT_EQ(second.code, 1);
    EXPECT_NE(second.err.find("is in use by another copy of the game"), std::string::npos) << second.err;
    EXPECT_NE(second.err.find(data), std::string::npos) << second.err;
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(data)) files.push_back(e.path().filename());
    EXPECT_EQ(files, std::vector<std::string>{"lock"}) << "the second copy wrote into the folder";

    ::close(fd);  // the first copy ends
    GameRun next = Game(dir, "--headless --frames 5 --data-dir " + data);
    EXPECT_EQ(next.code, 0) << next.err;
    EXPECT_TRUE(std::filesystem::exists(data + "/prefs.db"));
}

TEST(DataFolderLock, AKilledGameDoesNotBlockTheNextStart) {
    TempDir dir;
    std::string data = dir.File("data");
    std::string binary = GameBinary();
    std::string asan = "ASAN_OPTIONS=detect_leaks=0";
    std::string state = "XDG_STATE_HOME=" + dir.path();
    std::vector<char*> argv = {binary.data(), const_cast<char*>("--headless"),
                               const_cast<char*>("--data-dir"), data.data(), nullptr};
    std::vector<char*> env = {asan.data(), state.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, binary.c_str(), nullptr, nullptr, argv.data(), env.data()), 0);
    // The game runs until killed; wait (up to a minute) for it to hold the folder.
    for (int i = 0; i < 600 && !Locked(data); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(Locked(data)) << "the running game does not hold its data folder";
    EXPECT_EQ(Game(dir, "--headless --frames 5 --data-dir " + data).code, 1);

    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_FALSE(Locked(data));
    GameRun next = Game(dir, "--headless --frames 5 --data-dir " + data);
    EXPECT_EQ(next.code, 0) << next.err;
}

}  // namespace
}  // namespace Gv::Tests
