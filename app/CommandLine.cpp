#include "CommandLine.h"

#include <CLI/CLI.hpp>

namespace Gv::App {

std::optional<int> ParseCommandLine(int argc, const char* const* argv, Options& o, std::ostream& out,
                                    std::ostream& err) {
    CLI::App cli{"Gravelin: a one-finger 3D shooter.", "gravelin"};
    cli.set_version_flag("--version", "gravelin 0.1.0");
    cli.add_flag("--headless", o.headless,
                 "Run without a window or renderer, a fixed 1/60 s step as fast as possible");
    cli.add_option("--frames", o.frames, "Stop after this many frames")->check(CLI::PositiveNumber);
    cli.add_option("--screenshot", o.screenshot,
                   "Render offscreen and write the last frame to this PNG file (with --frames)");
    cli.add_option("--data-dir", o.dataDir,
                   "Folder for saves and preferences (default $XDG_DATA_HOME/gravelin)");
    cli.add_flag("--mute-device", o.muteDevice, "Open no sound device");
    cli.add_flag("--autoplay", o.autoplay, "Let the bot play (prints one line per level)");
    cli.add_option("--levels", o.levels, "With --autoplay: how many levels the bot plays")
        ->check(CLI::PositiveNumber);
    cli.add_flag("--hold-fire", o.holdFire, "With --autoplay: the bot does nothing, so the level is lost");
    cli.add_flag("--stats", o.stats,
                 "Show frame figures in the window's corner (F3 toggles them) and print them at exit: fps, "
                 "mean and worst frame time, draw calls, physics and navigation time, live objects");
    uint64_t seed = 0;
    CLI::Option* seedOption = cli.add_option("--seed", seed, "Seed of the random numbers");
    auto checkScreenshot = [&] {
        if (!o.screenshot.empty() && o.frames < 1)
            throw CLI::ValidationError("--screenshot", "needs --frames N");
        if (!o.screenshot.empty() && o.headless)
            throw CLI::ValidationError("--screenshot", "cannot be used with --headless");
    };
    try {
        cli.parse(argc, argv);
        checkScreenshot();
        if (seedOption->count()) o.seed = seed;
    } catch (const CLI::CallForHelp&) {
        out << cli.help();
        return 0;
    } catch (const CLI::CallForVersion&) {
        out << cli.version() << "\n";
        return 0;
    } catch (const CLI::ParseError& e) {
        err << "gravelin: " << e.what() << "\n\n" << cli.help();
        return 2;
    }
    return std::nullopt;
}

}  // namespace Gv::App
