/*
 * Hands accepted web addresses to an outside program and works out the screen area left beside
 * simulated strips. A started program's process id stays in a list until waitpid has collected it,
 * which OpenUrl, the destructor and WaitForOpeners all help to do. They share one count of
 * successes, which WaitForOpeners hands out and resets. The safe area is written into the Screen
 * given at construction.
 */
#include "engine/device/Platform.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/device/DeviceSettings.h"

extern char** environ;

namespace Gv {

namespace {

// An https address with a host, and nothing an opener could take for something else: no spaces or
// control characters.
bool IsHttpsAddress(std::string_view url, std::string& why) {
    constexpr std::string_view scheme = "https://";
    bool schemeOk = url.size() >= scheme.size() &&
                    std::equal(scheme.begin(), scheme.end(), url.begin(), [](char a, char b) {
                        return a == std::tolower(static_cast<unsigned char>(b));
                    });
    if (!schemeOk) {
        why = "only https addresses are opened";
        return false;
    }
    std::string_view rest = url.substr(scheme.size());
    if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#') {
        why = "the address has no host";
        return false;
    }
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) {
            why = "the address holds a space or a control character";
            return false;
        }
    return true;
}

}  // namespace

Platform::Platform(Log& log, Screen& screen, std::string opener)
    : log(log), screen(screen), opener(std::move(opener)) {}

Platform::Platform(Engine& engine) : log(engine.GetLog()), screen(engine.GetScreen()) {
    const DeviceSettings& settings = engine.Service<DeviceSettings>();
    opener = settings.urlOpener;
    if (settings.notchTop || settings.notchBottom) SimulateNotch(settings.notchTop, settings.notchBottom);
}

Platform::~Platform() {
    ReapFinished();
}

bool Platform::OpenUrl(std::string_view url) {
    ReapFinished();
    std::string why;
    if (!IsHttpsAddress(url, why)) {
        log.Warning("Not opening '" + std::string(url) + "': " + why);
        return false;
    }
    // The copy gives the argument list a writable, null-terminated string, which a string_view
    // does not promise.
    std::string address(url);
    char* argv[] = {opener.data(), address.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, opener.c_str(), nullptr, nullptr, argv, environ);
    // posix_spawnp returns its error code instead of setting errno, so the message is made from
    // rc.
    if (rc != 0) {
        log.Info("No web opener to show " + address + ": cannot run '" + opener + "' (" + std::strerror(rc) +
                 ")");
        return false;
    }
    openers.push_back(pid);
    log.Info("Opening " + address);
    return true;
}

void Platform::ReapFinished() {
    std::erase_if(openers, [this](pid_t pid) {
        int status = 0;
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) ++openersSucceeded;
        // Zero means the child is still running, so it stays listed. Its own pid means it was
        // collected, and -1 that there is nothing to wait for; both leave the list.
        return r != 0;
    });
}

int Platform::WaitForOpeners() {
    for (pid_t pid : openers) {
        int status = 0;
        pid_t r;
        // A signal can interrupt the wait; without the retry the child would be dropped from the
        // list uncollected.
        while ((r = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
        }
        if (r == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) ++openersSucceeded;
    }
    openers.clear();
    return std::exchange(openersSucceeded, 0);
}

int Platform::ScreenWidth() const {
    return screen.width;
}

int Platform::ScreenHeight() const {
    return screen.height;
}

Rect Platform::SafeArea() {
    if (notchTop || notchBottom) SimulateNotch(notchTop, notchBottom);  // follows a resize
    return screen.safeArea;
}

void Platform::SimulateNotch(int topPixels, int bottomPixels) {
    // The bottom strip gets at most what the top one leaves, so the height cannot go negative: on
    // a screen 100 high, 80 and 50 become 80 and 20, leaving 0.
    notchTop = std::clamp(topPixels, 0, screen.height);
    notchBottom = std::clamp(bottomPixels, 0, screen.height - notchTop);
    screen.safeArea = {0, static_cast<float>(notchBottom), static_cast<float>(screen.width),
                       static_cast<float>(screen.height - notchTop - notchBottom)};
}

}  // namespace Gv
