/*
 * Declares the program's flags, fills Options from the arguments and tells the caller whether to
 * go on: no value means go on, otherwise the value is the exit code, 0 after help or version and 2
 * after a bad command line. Callbacks check the form of single values while CLI11 parses, then
 * checkScreenshot checks how the flags combine. Values that depend on whether a flag was given at
 * all are copied into Options last, once both checks have passed.
 */
#include "CommandLine.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <limits>

namespace Gv::App {

namespace {

// A whole decimal number in [least, most], all of `text` (no sign, blanks, fraction or exponent).
template <typename T>
std::optional<T> WholeNumber(const std::string& text, T least, T most) {
    T value{};
    const char* end = text.data() + text.size();
    // from_chars skips no blanks and reports overflow through `ec`. It stops at the first
    // character that does not belong, so "12x" and "1.5" leave `stop` short of `end`. It accepts a
    // minus for signed types, hence the separate test for signs.
    auto [stop, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || text[0] == '-' || text[0] == '+' || ec != std::errc() || stop != end) return {};
    if (value < least || value > most) return {};
    return value;
}

// Numeric flags take whole numbers only, and say so with the range they accept.
template <typename T>
CLI::Option* AddWholeNumber(CLI::App& cli, const std::string& name, T& target, T least, T most,
                            const std::string& help) {
    // The type's own maximum counts as no upper limit: 1 with the largest int reads "a whole
    // number >= 1", while 1 with 10000 reads "a whole number from 1 to 10000".
    std::string rule = "a whole number";
    if (most == std::numeric_limits<T>::max())
        rule += " >= " + std::to_string(least);
    else
        rule += " from " + std::to_string(least) + " to " + std::to_string(most);
    // The callback runs inside cli.parse, after this function has returned, so it holds copies of
    // the name, rule and limits. `target` is held by reference and must outlive the parse; a
    // refused value leaves it as it was.
    return cli
        .add_option_function<std::string>(
            name,
            [&target, name, rule, least, most](const std::string& text) {
                auto value = WholeNumber<T>(text, least, most);
                if (!value) throw CLI::ValidationError(name, "must be " + rule + ", not \"" + text + "\"");
                target = *value;
            },
            help)
        ->type_name(least == 0 ? "N>=0" : "N>=" + std::to_string(least));
}

// "WxH" with both sides whole numbers from 64 to 16384.
bool ParseSize(const std::string& text, int& w, int& h) {
    // Splits at the first x, so "900x600" gives 900 and 600, while "900x600x2" leaves "600x2" for
    // the height and is refused. Both sides are checked before either is stored, so a bad size
    // changes neither.
    auto x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    auto a = WholeNumber<int>(text.substr(0, x), 64, 16384);
    auto b = WholeNumber<int>(text.substr(x + 1), 64, 16384);
    if (!a || !b) return false;
    w = *a, h = *b;
    return true;
}

}  // namespace

// Options are written as the flags are processed, so after exit code 2 `o` may hold part of the
// command line.
std::optional<int> ParseCommandLine(int argc, const char* const* argv, Options& o, std::ostream& out,
                                    std::ostream& err) {
    CLI::App cli{"Gravelin: a one-finger 3D shooter.", "gravelin"};
    cli.set_version_flag("--version", BuildVersion);
    cli.add_flag("--headless", o.headless,
                 "Run without a window or renderer, a fixed 1/60 s step as fast as possible");
    constexpr int most = std::numeric_limits<int>::max();
    AddWholeNumber(cli, "--frames", o.frames, 1, most, "Stop after this many frames");
    cli.add_option("--screenshot", o.screenshot,
                   "Render offscreen in fixed 1/60 s steps and write the last frame to this PNG file "
                   "(with --frames)");
    cli.add_option_function<std::string>(
           "--size",
           [&o](const std::string& text) {
               if (!ParseSize(text, o.width, o.height))
                   throw CLI::ValidationError(
                       "--size",
                       "must be WIDTHxHEIGHT, whole numbers from 64 to 16384, not \"" + text + "\"");
           },
           "Window, screenshot or headless screen size in pixels, e.g. 900x600 (default: the window "
           "fitted to the desktop; screenshots and headless runs 540x960)")
        ->type_name("WxH");
    cli.add_option(
        "--dump-layout", o.layoutFile,
        "Write where the buttons, cards, base bar and aim lie (JSON, screen pixels from the "
        "bottom left) to this file: on the last frame of --screenshot, twice a second in the window");
    cli.add_option("--data-dir", o.dataDir,
                   "Folder for saves and preferences (default $XDG_DATA_HOME/gravelin)");
    cli.add_flag("--mute-device", o.muteDevice, "Open no sound device");
    cli.add_flag("--autoplay", o.autoplay, "Let the bot play (prints one line per level)");
    // The option is kept so that its count can later tell a given --levels from the default in
    // o.levels.
    CLI::Option* levelsOption = AddWholeNumber(
        cli, "--levels", o.levels, 1, most,
        "With --autoplay: how many levels the bot plays; with --balance: the first N levels (default all)");
    AddWholeNumber(cli, "--level", o.startLevel, 1, most,
                   "With --autoplay: the level (from 1) to start on instead of the saved one");
    cli.add_option_function<std::string>(
           "--bot",
           [&o](const std::string& text) {
               if (text != "person" && text != "perfect")
                   throw CLI::ValidationError("--bot", "must be person or perfect, not \"" + text + "\"");
               o.perfectBot = text == "perfect";
           },
           "With --autoplay or --balance: person (default) plays with a person's reaction, finger speed "
           "and view; perfect sees every enemy and aims at once")
        ->type_name("person|perfect");
    cli.add_flag("--balance", o.balance,
                 "With --headless: play every level with seeds 1..N (--seeds) and print the balance table");
    AddWholeNumber(cli, "--seeds", o.seeds, 1, 10000,
                   "With --balance: how many seeds per level (default 20)");
    cli.add_flag("--hold-fire", o.holdFire, "With --autoplay: the bot does nothing, so the level is lost");
    cli.add_flag("--stats", o.stats,
                 "Show frame figures in the window's corner (F3 toggles them) and print them at exit: fps, "
                 "mean and worst frame time, draw calls, physics and navigation time, live objects");
    // Held in a local until the parse is over: 0 is a valid seed, so the number alone could not
    // show whether --seed was given.
    uint64_t seed = 0;
    CLI::Option* seedOption = AddWholeNumber<uint64_t>(
        cli, "--seed", seed, 0, std::numeric_limits<uint64_t>::max(), "Seed of the random numbers");
    // The folder may be left out. The flag still counts as given then, which is why the count and
    // not this string decides whether the levels are checked.
    std::string levelsFolder;
    CLI::Option* checkLevelsOption =
        cli.add_option("--check-levels", levelsFolder,
                       "Check every level of the catalogue (or the level templates in DIR) and exit: one "
                       "line per finding, exit code 1 if any")
            ->expected(0, 1)
            ->type_name("[DIR]");
    cli.add_option("--record", o.recordFile,
                   "Write a replay of this run to FILE (JSON Lines: the seed, the build, every pointer event "
                   "and every frame's time step)")
        ->type_name("FILE");
    cli.add_option("--replay", o.replayFile,
                   "Play back a replay written by --record, headless or in the window, and print its level "
                   "lines")
        ->type_name("FILE");
    // Rules between flags, of which a callback for a single value sees only one side. They need
    // the complete Options, so this runs after the parse; the first broken rule throws and is the
    // one reported.
    auto checkScreenshot = [&] {
        if (!o.recordFile.empty() && !o.replayFile.empty())
            throw CLI::ValidationError("--record", "cannot be used with --replay");
        // Names the flag that was used. The test above has already refused the two together, so an
        // empty recordFile here means --replay was given.
        if ((!o.recordFile.empty() || !o.replayFile.empty()) && (!o.screenshot.empty() || o.balance))
            throw CLI::ValidationError(o.recordFile.empty() ? "--replay" : "--record",
                                       "cannot be used with --screenshot or --balance");
        // A replay brings its own seed and pointer events, which a bot or a second seed would
        // contradict.
        if (!o.replayFile.empty() && (o.autoplay || seedOption->count()))
            throw CLI::ValidationError("--replay", "cannot be used with --autoplay or --seed");
        // --frames takes nothing below 1, so a smaller value here means it was not given.
        if (!o.screenshot.empty() && o.frames < 1)
            throw CLI::ValidationError("--screenshot", "needs --frames N");
        if (!o.screenshot.empty() && o.headless)
            throw CLI::ValidationError("--screenshot", "cannot be used with --headless");
        if (!o.layoutFile.empty() && o.headless)
            throw CLI::ValidationError("--dump-layout", "cannot be used with --headless");
        if (o.balance && !o.headless) throw CLI::ValidationError("--balance", "needs --headless");
    };
    try {
        cli.parse(argc, argv);
        // Must stay inside the try: its ValidationError is a ParseError, and the last handler
        // turns it into a message and exit code 2.
        checkScreenshot();
        if (seedOption->count()) o.seed = seed;
        // With --balance the number given means the first N levels of the catalogue. Without
        // --levels, balanceLevels keeps its default, which the help describes as all levels.
        if (o.balance && levelsOption->count()) o.balanceLevels = o.levels;
        if (checkLevelsOption->count()) o.checkLevels = levelsFolder;
    } catch (const CLI::CallForHelp&) {
        // CLI11 reports help and version by throwing types derived from ParseError. Their handlers
        // have to come before the general one, or asking for help would end as an error with code
        // 2.
        out << cli.help();
        return 0;
    } catch (const CLI::CallForVersion&) {
        out << cli.version() << "\n";
        return 0;
    } catch (const CLI::ParseError& e) {
        // The message and the help go to `err`, which leaves `out` for what was asked for.
        err << "gravelin: " << e.what() << "\n\n" << cli.help();
        return 2;
    }
    return std::nullopt;
}

}  // namespace Gv::App
