#pragma once
// The game's command line: what each flag asks for, parsed with CLI11.
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace Gv::App {

/// This build's name and version, as --version prints it and replays carry it.
inline constexpr const char* BuildVersion = "gravelin 0.1.0";
/// The screen of screenshot and headless runs without --size: half the 1080 × 1920 design layout,
/// the window's size where there is no desktop to fit it to.
inline constexpr int OffscreenWidth = 540, OffscreenHeight = 960;

struct Options {
    bool headless = false;
    /// Frames to run before exiting; -1 runs until the window closes (or forever headless).
    int frames = -1;
    std::string screenshot;  // PNG file to write the last frame to, empty for none
    std::string dataDir;     // empty: $XDG_DATA_HOME/gravelin
    bool muteDevice = false;
    bool autoplay = false;
    int levels = 1;
    bool holdFire = false;
    /// With --autoplay: the level (from 1) the bot starts on; 0 keeps the saved one.
    int startLevel = 0;
    bool perfectBot = false;  // --bot perfect: the all-seeing bot instead of the person bot
    /// --balance: play every level with seeds 1..seeds and print the balance table.
    bool balance = false;
    int seeds = 20;
    int balanceLevels = 0;  // with --balance, the first N levels (--levels); 0 plays them all
    std::optional<uint64_t> seed;
    /// Window, offscreen or headless screen size in pixels; 0 × 0 fits the window to the desktop,
    /// and makes screenshot and headless runs OffscreenWidth × OffscreenHeight.
    int width = 0;
    int height = 0;
    /// A JSON file for where the buttons, cards, base bar and aim lie (LayoutDump.h).
    std::string layoutFile;
    bool stats = false;  // frame-time figures in the window and at exit
    /// --check-levels [DIR]: check the catalogue's levels (empty) or the level templates in DIR.
    std::optional<std::string> checkLevels;
    std::string recordFile;  // --record: write a replay of this run here
    std::string replayFile;  // --replay: play this replay back
};

/// Parses argv into `options`. Returns an exit code when the program should stop now: 0 after
/// --help or --version (printed to `out`), 2 for a bad command line (message and usage to `err`).
std::optional<int> ParseCommandLine(int argc, const char* const* argv, Options& options, std::ostream& out,
                                    std::ostream& err);

}  // namespace Gv::App
