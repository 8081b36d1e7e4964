#pragma once
// Runs the built game binary from a test, with its own state and data folders and no display.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/TestEngine.h"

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
};

inline std::string Slurp(const std::string& file) {
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline GameRun Game(const TempDir& dir, const std::string& args) {
    // No display: the screenshot path must work with SDL's offscreen driver alone. Mesa's JIT
    // leaves allocations the leak checker cannot name, so leak checking is off for the child.
    std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY XDG_STATE_HOME=" + dir.path() +
                      " XDG_DATA_HOME=" + dir.path() + " ASAN_OPTIONS=detect_leaks=0:halt_on_error=1 " +
                      GameBinary() + " " + args + " >" + dir.File("out") + " 2>" + dir.File("err");
    int status = std::system(cmd.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(dir.File("out")), Slurp(dir.File("err"))};
}

}  // namespace Gv::Tests
