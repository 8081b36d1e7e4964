/*
 * Pins down the results of small numeric, text, colour and time helpers, mostly through tables of
 * inputs and expected values. Helpers that need a running engine reach it through Host, which a
 * test must bind first and unbind before its engine is destroyed. Delayed actions are started as
 * routines on a component and advanced by stepping frames, so their timing is checked frame by
 * frame.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/DrawQueue.h"
#include "sdk/tools/Formatting.h"
#include "sdk/tools/Helpers.h"
#include "sdk/tools/Host.h"
#include "support/TestEngine.h"

namespace Quillfern::Tools {
namespace {

TEST(Helpers, RemapIsLinearUnclampedAndFollowsReversedRanges) {
    struct Case {
        float v, minFrom, maxFrom, minTo, maxTo, expected;
    };
    // The value's fraction of the source range is applied to the target range: 150 in 300..0 is
    // (150 - 300) / (0 - 300) = 0.5. Nothing is clamped, so 2 in 0..1 maps to 20 in 0..10.
    for (Case c :
         {Case{1.5f, 0, 3, 0, 1, 0.5f}, Case{150, 300, 0, 0, 1, 0.5f}, Case{-400, -400, 400, 10, 20, 10},
          Case{0.5f, 0, 1, 0, 10, 5}, Case{2, 0, 1, 0, 10, 20}, Case{300, 300, 0, 0, 1, 0},
          Case{0, 300, 0, 0, 1, 1}, Case{2.9f, 0, 3, 0, 1, 2.9f * 100.0f / 3.0f / 100.0f}})
        EXPECT_FLOAT_EQ(Helpers::ToAnotherSystemValue(c.v, c.minFrom, c.maxFrom, c.minTo, c.maxTo),
                        c.expected)
            << c.v << " in " << c.minFrom << ".." << c.maxFrom;
    // A source range of zero width divides by zero in floating point, giving infinity for 1 / 0
    // and NaN for 0 / 0 rather than an exception.
    EXPECT_TRUE(std::isinf(Helpers::ToAnotherSystemValue(1, 0, 0, 0, 1)));
    EXPECT_TRUE(std::isnan(Helpers::ToAnotherSystemValue(0, 0, 0, 0, 1)));
}

TEST(Helpers, PluralFormsClampAndPlanarDistances) {
    const std::string one = "one", few = "few", many = "many";
    struct Case {
        int n;
        const std::string* form;
    };
    // The last digit picks the form, except that 11, 12 and 14 take the third one even inside 111
    // and 114. The sign is ignored, so -2 reads like 2.
    for (Case c : {Case{1, &one}, Case{21, &one}, Case{101, &one}, Case{2, &few}, Case{4, &few},
                   Case{22, &few}, Case{-2, &few}, Case{0, &many}, Case{5, &many}, Case{11, &many},
                   Case{12, &many}, Case{14, &many}, Case{20, &many}, Case{111, &many}, Case{114, &many}})
        EXPECT_EQ(Helpers::PluralForm(c.n, one, few, many), *c.form) << c.n;
    // The chosen word outlives the temporaries it was chosen from.
    const std::string& word =
        Helpers::PluralForm(3, std::string(16, 'a'), std::string(16, 'b'), std::string(16, 'c'));
    EXPECT_EQ(word, std::string(16, 'b'));
    EXPECT_EQ(Helpers::Clamp(5, 1, 3), 3);
    EXPECT_EQ(Helpers::Clamp(0, 1, 3), 1);
    // With the bounds crossed, the last argument wins: 2 is above 1, so the result is 1, not 3.
    EXPECT_EQ(Helpers::Clamp(2, 3, 1), 1);
    // The distances are squared: 3² + 4² = 25, with the 9 on the unused axis ignored.
    EXPECT_FLOAT_EQ(Helpers::DistanceXY({3, 4, 9}, {0, 0, 0}), 25);
    EXPECT_FLOAT_EQ(Helpers::DistanceXZ({3, 9, 4}, {0, 0, 0}), 25);
}

class HostedTest : public ::testing::Test {
protected:
    HostedTest() { Host::Bind(&t.engine()); }
    // The destructor body runs before the member engine is destroyed, so Host never keeps a
    // pointer to a dead engine.
    ~HostedTest() override { Host::Bind(nullptr); }
    Gv::Tests::TestEngine t;
};

// Adds nothing of its own; it exists so that routines have a component to run on.
class Runner : public Gv::Component {
    GRAVELIN_COMPONENT(Runner)
};

TEST_F(HostedTest, DelayedActionsRunOnLaterResumptionsAndDieWithTheirComponent) {
    auto* r = t.Create("R")->AddComponent<Runner>();
    int ran = 0;
    r->StartRoutine(Helpers::ActionAfterDelay(0, [&] { ++ran; }));
    EXPECT_EQ(ran, 0);  // not at once
    t.Step();
    EXPECT_EQ(ran, 1);

    r->StartRoutine(Helpers::ActionAfterDelay(1, [&] { ran += 10; }));
    t.Step(0.1f, 5);
    // Only about 0.5 s of the 1 s delay has passed here. The ten frames that follow would go
    // beyond it, so a surviving routine would make ran 11.
    t.engine().Destroy(&r->Object());
    t.Step(0.1f, 10);
    EXPECT_EQ(ran, 1);

    auto* r2 = t.Create("R2")->AddComponent<Runner>();
    bool endOfFrame = false;
    r2->StartRoutine(Helpers::ActionAfterEndFrame([&] { endOfFrame = true; }));
    EXPECT_FALSE(endOfFrame);
    t.Step();
    EXPECT_TRUE(endOfFrame);
}

TEST_F(HostedTest, RectangleOutlineDrawsFourEdgesInOrder) {
    Helpers::DrawRectangle({1, 2, 3, 4}, Gv::Color::Red());
    auto& lines = t.engine().Service<Gv::DrawQueue>().lines;
    // Stops the test on a wrong count, since the checks below index up to lines[3].
    ASSERT_EQ(lines.size(), 4u);
    // The rectangle is x, y, width, height, so its right side is at 1 + 3 = 4 and its top at 2 + 4
    // = 6.
    EXPECT_EQ(lines[0].from, (Gv::Vector3{1, 2, 0}));
    EXPECT_EQ(lines[0].to, (Gv::Vector3{4, 2, 0}));
    EXPECT_EQ(lines[1].from, (Gv::Vector3{1, 6, 0}));
    EXPECT_EQ(lines[2].from, (Gv::Vector3{4, 2, 0}));
    EXPECT_EQ(lines[2].to, (Gv::Vector3{4, 6, 0}));
    EXPECT_EQ(lines[3].to, (Gv::Vector3{1, 6, 0}));
}

TEST(Formatting, ClockTexts) {
    EXPECT_EQ(TimeHelper::FormatTimeWithMinutes(75), "01:15");
    EXPECT_EQ(TimeHelper::FormatTimeWithMinutes(59.9f), "00:59");
    // Whole hours are dropped, not added to the minutes: 3661 s is 61 min 1 s and shows 01:01.
    EXPECT_EQ(TimeHelper::FormatTimeWithMinutes(3661), "01:01");
    EXPECT_EQ(TimeHelper::FormatTimeWithMinutes(3600), "00:00");
    EXPECT_EQ(TimeHelper::FormatTimeWithHours(3661.0f), "01:01:01");
    // Hours neither wrap at 24 nor stop at two digits: 360000 / 3600 = 100.
    EXPECT_EQ(TimeHelper::FormatTimeWithHours(360000.0), "100:00:00");
    EXPECT_EQ(TimeHelper::FormatTimeWithHours(0.0f), "00:00:00");
    EXPECT_EQ(TimeHelper::FormatMMSS(125.5), "02:05");
}

TEST(Formatting, DatesAndTimestamps) {
    Gv::DateTime d{1970, 1, 1, 0, 1, 30, 900};
    // The 900 ms are cut off, not rounded up to 91.
    EXPECT_EQ(DateTimeExt::TotalSeconds(d), 90);
    EXPECT_EQ(DateTimeExt::ChangeTime({2024, 2, 29, 1, 2, 3, 4}, 23, 59, 58, 999),
              (Gv::DateTime{2024, 2, 29, 23, 59, 58, 999}));
    EXPECT_THROW(DateTimeExt::ChangeTime(d, 24, 0, 0, 0), std::invalid_argument);
    Gv::Tests::TestEngine t;
    // This test has no fixture, so it binds Host by hand and has to unbind it before t goes out of
    // scope.
    Host::Bind(&t.engine());
    t.engine().GetClock().SetFixed(1000.5);
    EXPECT_DOUBLE_EQ(TimeHelper::GetUnixTimestamp(), 1000.5);
    EXPECT_DOUBLE_EQ(TimeHelper::GetMillisecondsTimestamp(), 1000500.0);
    Host::Bind(nullptr);
}

TEST(Formatting, DateTimesKeepTheirKind) {
    using Gv::DateTimeKind;
    for (DateTimeKind kind : {DateTimeKind::Utc, DateTimeKind::Local, DateTimeKind::Unspecified}) {
        const Gv::DateTime d{2024, 2, 29, 1, 2, 3, 4, kind};
        EXPECT_EQ(DateTimeExt::ChangeTime(d, 23, 0, 0, 0).kind, kind);
        // The clock reading is used unchanged, whatever the kind.
        EXPECT_EQ(DateTimeExt::TotalSeconds(d), 1709168523);
    }
    Gv::Clock clock;
    clock.SetFixed(90);
    EXPECT_EQ(clock.UtcNow(), (Gv::DateTime{1970, 1, 1, 0, 1, 30, 0, DateTimeKind::Utc}));
}

TEST(Formatting, HexColourLengthsCountCharactersNotBytes) {
    struct Case {
        const char* hex;
        Gv::Color32 rgb, rgba;
    };
    const Gv::Color32 black{0, 0, 0, 255};
    // A character that is not a hex digit counts as 0, so the pair "ÄB" gives 0 * 16 + 11 = 11. A
    // text of the wrong length gives opaque black. The last literal is split because a \x escape
    // would otherwise take in the hex digits after it.
    const Case cases[] = {
        {"#\u00c4BCDEF", {11, 205, 239, 255}, black},   // 7 characters in 8 bytes
        {"#\u00c4BCDEF12", black, {11, 205, 239, 18}},  // 9 characters in 10 bytes
        {"#\u20acBCDEF", {11, 205, 239, 255}, black},   // a three-byte character
        {"#FFBCDE\xc4", black, black},                  // a stray lead byte is one character
        {"\xfe"
         "00FF00FF",
         black,
         {0, 255, 0, 255}},  // so is a byte that starts nothing
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ColorUtility::RGBToColor(c.hex), c.rgb) << c.hex;
        EXPECT_EQ(ColorUtility::RGBAToColor(c.hex), c.rgba) << c.hex;
    }
}

TEST(Formatting, HexColours) {
    EXPECT_EQ(ColorUtility::ColorToRGB({255, 128, 0, 64}), "#FF8000");
    EXPECT_EQ(ColorUtility::ColorToRGBA({255, 128, 0, 64}), "#FF800040");
    EXPECT_EQ(ColorUtility::ColorToRGB({10, 11, 12, 255}), "#0A0B0C");
    EXPECT_EQ(ColorUtility::RGBToColor("#FF8000"), (Gv::Color32{255, 128, 0, 255}));
    // Lower-case digits are not recognised and count as 0, so "ff" gives red 0 instead of 255.
    EXPECT_EQ(ColorUtility::RGBToColor("#ff8000"), (Gv::Color32{0, 128, 0, 255}));
    EXPECT_EQ(ColorUtility::RGBToColor("xFF8000"), (Gv::Color32{255, 128, 0, 255}));  // first char unchecked
    // Seven characters are too few for the RGBA form, which needs nine, so the result is opaque
    // black.
    EXPECT_EQ(ColorUtility::RGBAToColor("#FF8000"), (Gv::Color32{0, 0, 0, 255}));
    EXPECT_EQ(ColorUtility::RGBAToColor("#FF800040"), (Gv::Color32{255, 128, 0, 64}));
    EXPECT_EQ(ColorUtility::ConvertHexCharToInt('f'), 0);
    EXPECT_EQ(ColorUtility::ConvertHexCharToInt('F'), 15);
}

}  // namespace
}  // namespace Quillfern::Tools
