#pragma once
// Platform services of the desktop: opening a web address, the system language, and the screen's
// size and safe area (with a simulated notch for trying tall-phone layouts).
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "engine/core/Math.h"
#include "engine/device/SystemLanguage.h"

namespace Gv {

class Engine;
class Log;
struct Screen;

class Platform {
public:
    /// `log` and `screen` must outlive the platform; `opener` is the program given web addresses.
    Platform(Log& log, Screen& screen, std::string opener = "xdg-open");
    /// Uses the engine's log and screen and the opener and notch of its DeviceSettings.
    explicit Platform(Engine& engine);
    /// Reaps openers that have finished; does not wait for running ones.
    ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    /// Hands an https address to the desktop's opener (as an argument, never through a shell) and
    /// returns at once. False, with a log line, for any other address or when no opener can be run.
    bool OpenUrl(std::string_view url);
    /// Waits for every opener started so far; returns how many exited with status 0 since the last call.
    int WaitForOpeners();

    SystemLanguage GetSystemLanguage() const { return SystemLanguageFromEnvironment(); }

    /// Screen size in pixels.
    int ScreenWidth() const;
    int ScreenHeight() const;
    /// The part of the screen clear of the (simulated) notch, in pixels from the bottom left.
    Rect SafeArea();
    /// Simulates strips of `topPixels` and `bottomPixels` outside the safe area; 0, 0 for none. The
    /// engine's screen shows it at once and keeps it after a resize (through SafeArea()).
    void SimulateNotch(int topPixels, int bottomPixels);

private:
    void ReapFinished();

    Log& log;
    Screen& screen;
    std::string opener;
    int notchTop = 0, notchBottom = 0;
    std::vector<pid_t> openers;  // still to be reaped
    int openersSucceeded = 0;
};

}  // namespace Gv
