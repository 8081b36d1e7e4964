/*
 * Checks the services that tie the engine to a desktop system: where data is kept, which language
 * is used, how web addresses are opened, the safe screen area, Java calls and the two kits. Tests
 * that depend on the environment change it through a guard that undoes the change at the end of
 * each case. The others start a test engine, write the device settings and only then ask for the
 * service, so that it sees those settings. Results are judged by return values, by the engine's
 * log, and by files written to a temporary folder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "engine/device/AnalyticsKit.h"
#include "engine/device/DataDirectory.h"
#include "engine/device/DeviceSettings.h"
#include "engine/device/JavaBridge.h"
#include "engine/device/Platform.h"
#include "engine/device/PublisherKit.h"
#include "support/TestEngine.h"

namespace Gv {
namespace {

namespace fs = std::filesystem;

// Gives an empty string when the file can't be opened, so a missing file fails a comparison with
// expected text.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Sets environment variables for one scope and puts the old values back.
class EnvGuard {
public:
    // Null removes the variable, which is not the same as setting it to an empty string; the cases
    // below use both.
    void Set(const char* name, std::optional<std::string> value) {
        const char* old = std::getenv(name);
        // The old value is copied before the change, because the pointer from getenv may no longer
        // hold after setenv or unsetenv.
        saved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~EnvGuard() {
        // Undone newest first, so that a name set twice ends at its first value: from unset, Set
        // "1" and Set "2" save null and "1", and going backwards gives "1", then unset.
        for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }

private:
    // In order of the calls to Set; a null second member marks a variable that did not exist.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

// The order of choice is the override, then an absolute XDG_DATA_HOME, then the folder below HOME.
// The chosen folder must exist afterwards and be its owner's alone.
TEST(DataDirectory, ResolvesFromOverrideXdgOrHomeAndCreatesIt) {
    Tests::TempDir tmp;
    struct Case {
        const char* name;
        // Empty when no override is given.
        std::string overridePath;
        std::optional<std::string> xdg;
        std::string expected;
    };
    // The name "gravelin" is added below XDG_DATA_HOME and the home folder but not to an override,
    // which is used as given apart from tidying: "given/./dir/" becomes "given/dir".
    const Case cases[] = {
        {"override wins", tmp.File("given/dir"), tmp.File("xdg"), tmp.File("given/dir")},
        {"override with a trailing slash", tmp.File("given/./dir/"), std::nullopt, tmp.File("given/dir")},
        {"XDG_DATA_HOME", "", tmp.File("xdg"), tmp.File("xdg/gravelin")},
        {"relative XDG_DATA_HOME is ignored", "", "relative/xdg", tmp.File("home/.local/share/gravelin")},
        {"no XDG_DATA_HOME", "", std::nullopt, tmp.File("home/.local/share/gravelin")},
        {"empty XDG_DATA_HOME", "", "", tmp.File("home/.local/share/gravelin")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so that one case's variables don't reach the next.
        EnvGuard env;
        env.Set("HOME", tmp.File("home"));
        env.Set("XDG_DATA_HOME", c.xdg);
        std::string error;
        fs::path dir = ResolveDataDirectory(c.overridePath, &error);
        EXPECT_EQ(dir, fs::path(c.expected)) << error;
        EXPECT_TRUE(fs::is_directory(c.expected));
        struct stat st {};
        ASSERT_EQ(::stat(c.expected.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        // Three cases share the folder below home, so it is removed to make each of them create it
        // again. The override folder stays, and the second case therefore finds it already there.
        fs::remove_all(tmp.File("home"));
        fs::remove_all(tmp.File("xdg"));
    }

    // A plain file can't have a folder below it, so creation has to fail: the result is an empty
    // path and the error names the folder that was wanted.
    tmp.Write("file", "x");
    std::string error;
    EXPECT_TRUE(ResolveDataDirectory(tmp.File("file/sub"), &error).empty());
    EXPECT_NE(error.find(tmp.File("file/sub")), std::string::npos) << error;
}

TEST(SystemLanguage, ComesFromTheMessagesLocale) {
    struct Case {
        const char* locale;
        SystemLanguage language;
    };
    // Only the part before "_", "." or "@" counts, and its case doesn't matter. C and POSIX mean
    // English, while an unlisted language and an empty name both give Unknown.
    const Case cases[] = {
        {"ru_RU.UTF-8", SystemLanguage::Russian}, {"en_GB", SystemLanguage::English},
        {"de", SystemLanguage::German},           {"pt_BR.UTF-8@euro", SystemLanguage::Portuguese},
        {"TR_tr", SystemLanguage::Turkish},       {"C", SystemLanguage::English},
        {"C.UTF-8", SystemLanguage::English},     {"POSIX", SystemLanguage::English},
        {"xx_YY", SystemLanguage::Unknown},       {"", SystemLanguage::Unknown}};
    for (const Case& c : cases) EXPECT_EQ(SystemLanguageFromLocale(c.locale), c.language) << c.locale;
    EXPECT_STREQ(SystemLanguageName(SystemLanguage::Russian), "Russian");

    struct EnvCase {
        std::optional<std::string> all, messages, lang;
        SystemLanguage language;
    };
    // LC_ALL goes before LC_MESSAGES, and that before LANG; an empty variable is passed over like
    // an unset one. With none set the answer is English, although an empty locale name by itself
    // gives Unknown above.
    const EnvCase envCases[] = {
        {"it_IT", "ru_RU", "de_DE", SystemLanguage::Italian},
        {"", "ru_RU", "de_DE", SystemLanguage::Russian},
        {std::nullopt, std::nullopt, "de_DE.UTF-8", SystemLanguage::German},
        {std::nullopt, std::nullopt, std::nullopt, SystemLanguage::English},
    };
    // One engine serves all rows, so the language has to be read from the environment at each call
    // and not remembered from the first.
    Tests::TestEngine t;
    Platform& platform = t.engine().Service<Platform>();
    for (const EnvCase& c : envCases) {
        EnvGuard env;
        env.Set("LC_ALL", c.all);
        env.Set("LC_MESSAGES", c.messages);
        env.Set("LANG", c.lang);
        EXPECT_EQ(platform.GetSystemLanguage(), c.language) << c.lang.value_or("-");
    }
}

// Covers which addresses are refused and that an accepted one reaches the opener as a single,
// unchanged argument.
TEST(Platform, OpensOnlyHttpsAddressesThroughAnArgumentVector) {
    Tests::TempDir tmp;
    // A stand-in opener that records the arguments it was given.
    tmp.Write("opener", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" >> " + tmp.File("args") + "\n");
    // The script needs its execute bit to be started as a program.
    fs::permissions(tmp.File("opener"), fs::perms::owner_all);
    Tests::TestEngine t;
    t.engine().Service<DeviceSettings>().urlOpener = tmp.File("opener");
    Platform& platform = t.engine().Service<Platform>();

    // Besides other schemes, these include https addresses without a host and ones holding a space
    // or a line break.
    const char* rejected[] = {"http://example.com/terms/",
                              "ftp://example.com",
                              "javascript:alert(1)",
                              "https://",
                              "https:///path",
                              "https://exa mple.com",
                              "https://example.com/\nprivacy/",
                              "file:///etc/passwd",
                              ""};
    for (const char* url : rejected) EXPECT_FALSE(platform.OpenUrl(url)) << url;
    // Exactly one warning for each refused address.
    EXPECT_EQ(t.log().Count(LogLevel::Warning), std::size(rejected));

    // Full of shell syntax but without spaces, which would have it refused. If a shell ever
    // interpreted it, touch or the redirection would create the file "pwned".
    const std::string tricky = "https://example.com/privacy/?a=1&b=$(touch${IFS}" + tmp.File("pwned") +
                               ");`id`|x>" + tmp.File("pwned");
    // The scheme is matched without regard to case, and the address is passed on as written, not
    // lowered.
    EXPECT_TRUE(platform.OpenUrl("HTTPS://example.com/terms/"));
    EXPECT_EQ(platform.WaitForOpeners(), 1);  // one at a time: two openers would race to the file
    EXPECT_TRUE(platform.OpenUrl(tricky));
    EXPECT_EQ(platform.WaitForOpeners(), 1);
    // Each opening adds two lines, the argument count and the first argument; a count of 1 shows
    // the address was not split.
    EXPECT_EQ(ReadFile(tmp.File("args")), "1\nHTTPS://example.com/terms/\n1\n" + tricky + "\n");
    EXPECT_FALSE(fs::exists(tmp.File("pwned")));

    // Built directly with an opener that doesn't exist. Here the address is fine, so the failure
    // is logged as information and not as a warning.
    Platform none(t.log(), t.engine().GetScreen(), tmp.File("no-such-opener"));
    EXPECT_FALSE(none.OpenUrl("https://example.com/terms/"));
    EXPECT_TRUE(t.log().Contains(LogLevel::Info, "No web opener"));
}

// The safe area's y counts from the bottom edge, so the bottom notch moves the origin and both
// notches reduce the height: 2400 - 100 - 60 = 2240.
TEST(Platform, ScreenSizeAndSimulatedNotch) {
    Tests::TestEngine t;
    t.engine().GetScreen().SetSize(1080, 2400);
    t.engine().Service<DeviceSettings>().notchTop = 100;
    t.engine().Service<DeviceSettings>().notchBottom = 60;
    Platform& platform = t.engine().Service<Platform>();
    EXPECT_EQ(platform.ScreenWidth(), 1080);
    EXPECT_EQ(platform.ScreenHeight(), 2400);
    EXPECT_EQ(platform.SafeArea(), (Rect{0, 60, 1080, 2240}));
    EXPECT_EQ(t.engine().GetScreen().safeArea, (Rect{0, 60, 1080, 2240}));  // what the UI reads

    t.engine().GetScreen().SetSize(720, 1280);  // a resize keeps the notch
    // The same 160 are taken from the new height: 1280 - 160 = 1120.
    EXPECT_EQ(platform.SafeArea(), (Rect{0, 60, 720, 1120}));
    platform.SimulateNotch(5000, 10);  // clamped to the screen
    // The top notch is cut to the full 1280 and leaves nothing for the bottom one, so y is 0 as
    // well as the height.
    EXPECT_EQ(platform.SafeArea(), (Rect{0, 0, 720, 0}));
    platform.SimulateNotch(0, 0);
    EXPECT_EQ(platform.SafeArea(), (Rect{0, 0, 720, 1280}));
}

// On the desktop a Java call must come back as a failed result without a value, its error naming
// class and field joined by a dot, and leave one error in the log.
TEST(JavaBridge, IsAClearErrorOnTheDesktop) {
    Tests::TestEngine t;
    JavaResult<int> r =
        t.engine().Service<JavaBridge>().GetStaticIntField("android.os.Build$VERSION", "SDK_INT");
    EXPECT_FALSE(r);
    EXPECT_FALSE(r.value);
    EXPECT_NE(r.error.find("android.os.Build$VERSION.SDK_INT"), std::string::npos) << r.error;
    EXPECT_EQ(t.log().Count(LogLevel::Error), 1u);
    EXPECT_TRUE(t.log().Contains(LogLevel::Error, "no Java VM"));
}

TEST(Kits, PublisherSetUpIsOneLoggedCall) {
    Tests::TestEngine t;
    PublisherKit& kit = t.engine().Service<PublisherKit>();
    EXPECT_FALSE(kit.IsInitialized());
    kit.Initialize();
    EXPECT_TRUE(kit.IsInitialized());
    EXPECT_TRUE(t.log().Contains(LogLevel::Info, "Publisher kit: set up"));
    // A second call changes nothing the test can see except for one warning.
    kit.Initialize();
    EXPECT_EQ(t.log().Count(LogLevel::Warning), 1u);
}

// Events go two ways, into a list in memory and as one JSON line each into a file; the list starts
// afresh with each run while the file grows.
TEST(Kits, AnalyticsKeepsProgressionEventsAndAppendsThemAsJsonLines) {
    Tests::TempDir dir;
    // Times ending in .5 are exact in binary, so the expected text has no rounding digits.
    const std::string expectedLines =
        R"({"event":"progression","status":"start","progression":["12"],"time":1700000000.5})"
        "\n"
        R"({"event":"progression","status":"fail","progression":["12","boss"],"time":1700000001.5})"
        "\n"
        R"({"event":"progression","status":"complete","progression":["12","boss","b"],"time":1700000002.5})"
        "\n";
    {
        Tests::TestEngine t;
        t.engine().Service<DeviceSettings>().dataDir = dir.path();
        // A fixed clock moves only through Advance, which makes the three times 1700000000.5,
        // 1700000001.5 and 1700000002.5.
        t.engine().GetClock().SetFixed(1700000000.5);
        AnalyticsKit& kit = t.engine().Service<AnalyticsKit>();
        kit.Initialize();
        EXPECT_TRUE(kit.IsInitialized());
        kit.AddProgressionEvent(ProgressionStatus::Start, "12");
        t.engine().GetClock().Advance(1);
        kit.AddProgressionEvent(ProgressionStatus::Fail, "12", "boss");
        t.engine().GetClock().Advance(1);
        kit.AddProgressionEvent(ProgressionStatus::Complete, "12", "boss", "b");
        // The first part may not be empty, and neither may a part that has another after it; each
        // refusal logs a warning and reaches neither the list nor the file.
        kit.AddProgressionEvent(ProgressionStatus::Start, "");            // dropped
        kit.AddProgressionEvent(ProgressionStatus::Start, "1", "", "3");  // dropped
        EXPECT_EQ(t.log().Count(LogLevel::Warning), 2u);

        ASSERT_EQ(kit.Events().size(), 3u);
        EXPECT_EQ(kit.Events()[0].status, ProgressionStatus::Start);
        EXPECT_EQ(kit.Events()[0].progression, std::vector<std::string>{"12"});
        EXPECT_EQ(kit.Events()[2].status, ProgressionStatus::Complete);
        EXPECT_EQ(kit.Events()[2].progression, (std::vector<std::string>{"12", "boss", "b"}));
        EXPECT_EQ(kit.FilePath(), fs::path(dir.path()) / AnalyticsKit::FileName);
        // Read while the kit still exists, so lines must not wait for shutdown to be written.
        EXPECT_EQ(ReadFile(kit.FilePath()), expectedLines);
    }
    // The next run appends; an event before Initialize is kept, with a warning.
    Tests::TestEngine t;
    t.engine().Service<DeviceSettings>().dataDir = dir.path();
    // A whole number of seconds is still written with a decimal, as 1700000003.0.
    t.engine().GetClock().SetFixed(1700000003);
    AnalyticsKit& kit = t.engine().Service<AnalyticsKit>();
    kit.AddProgressionEvent(ProgressionStatus::Start, "13");
    // Only this run's event: the three lines already in the file are not loaded back into the
    // list.
    EXPECT_EQ(kit.Events().size(), 1u);
    EXPECT_TRUE(t.log().Contains(LogLevel::Warning, "before Initialize"));
    EXPECT_EQ(ReadFile(kit.FilePath()),
              expectedLines +
                  R"({"event":"progression","status":"start","progression":["13"],"time":1700000003.0})"
                  "\n");
}

}  // namespace
}  // namespace Gv
