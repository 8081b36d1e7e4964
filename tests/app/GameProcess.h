#pragma once
// Runs the built game binary from a test, with its own state and data folders and no display.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/TestEngine.h"

extern char** environ;

namespace Gv::Tests {

// The game sits beside the tests in the build tree: build/<preset>/app/gravelin.
inline std::string GameBinary() {
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string path(self, n > 0 ? static_cast<size_t>(n) : 0);
    return path.substr(0, path.rfind("/tests/")) + "/app/gravelin";
}

struct GameRun {
    int code;
    std::string out, err;
    /// The largest resident size the game reached, in kilobytes.
    long maxResidentKb = 0;
};

inline std::string Slurp(const std::string& file) {
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

/// The line of each level in a run's output, without its wall-clock frame times.
inline std::string Results(const std::string& out) {
    std::string kept;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("level ", 0) == 0) kept += line.substr(0, line.find(" | frame ms")) + "\n";
    return kept;
}

/// Runs the game with `args` (split by the shell). `asanOptions` are added to the sanitizer's.
inline GameRun Game(const TempDir& dir, const std::string& args, const std::string& asanOptions = "") {
    // No display: the screenshot path must work with SDL's offscreen driver alone. Mesa's JIT
    // leaves allocations the leak checker cannot name, so leak checking is off for the child.
    // `exec` leaves the game itself as the shell's process, so its resource use is the child's.
    std::string cmd = "exec env -u DISPLAY -u WAYLAND_DISPLAY XDG_STATE_HOME=" + dir.path() +
                      " XDG_DATA_HOME=" + dir.path() + " ASAN_OPTIONS=detect_leaks=0:halt_on_error=1" +
                      (asanOptions.empty() ? "" : ":" + asanOptions) + " " + GameBinary() + " " + args +
                      " >" + dir.File("out") + " 2>" + dir.File("err");
    const char* argv[] = {"sh", "-c", cmd.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
        return {-1, "", ""};
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(dir.File("out")), Slurp(dir.File("err")),
            usage.ru_maxrss};
}

}  // namespace Gv::Tests
