/*
 * Tests a label that counts from one number to another over several frames, and the placeholder
 * formatter that produces its text. Counting runs as the engine steps, so the tests advance frames
 * of a fixed length and compare the text after each one or at the end. Numbers on the way are
 * inserted as plain text and only the end number goes through the number format. The formatter
 * tests therefore cover both kinds of argument.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Text.h"
#include "sdk/tools/CompositeFormat.h"
#include "sdk/tools/TextLabelExt.h"
#include "support/TestEngine.h"

namespace Quillfern::Tools {
namespace {

// Creates a fresh engine and label per test. The text "init" shows whether counting has written
// anything yet.
class RouletteTest : public ::testing::Test {
protected:
    RouletteTest() {
        label = t.Create("Counter")->AddComponent<Gv::UI::TextLabel>();
        label->SetText("init");
    }
    // The label's text after each of `frames` frames of `dt`.
    std::vector<std::string> Texts(int frames, float dt) {
        std::vector<std::string> out;
        for (int i = 0; i < frames; ++i) {
            t.Step(dt);
            out.push_back(Shown());
        }
        return out;
    }
    std::string Shown() const { return static_cast<const Gv::UI::TextGraphic*>(label)->Text(); }

    Gv::Tests::TestEngine t;
    Gv::UI::TextLabel* label = nullptr;
};

TEST_F(RouletteTest, CountsOneNumberPerFrameAndEndsOnTheEndNumber) {
    // The callback copies the label's text, which proves that the end number is already shown when
    // it runs.
    int calls = 0;
    std::string atCallback;
    TextLabelExt::RouletteTextFilling(
        *label, 0, 80, 1, 0.25f,
        [&] {
            ++calls;
            atCallback = Shown();
        },
        "x{0}");
    EXPECT_EQ(Shown(), "init");  // waits for the delay first
    // Frame 2 ends the delay and shows the start; frame 3 shows it again (t = 0); the frame in which
    // the elapsed time reaches the duration shows 70 and then, at once, the end number.
    std::vector<std::string> expected = {"init", "x0",  "x0",  "x10", "x20", "x30",
                                         "x40",  "x50", "x60", "x80", "x80"};
    EXPECT_EQ(Texts(11, 0.125f), expected);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(atCallback, "x80");
}

TEST_F(RouletteTest, RoundsDownCountsDownAndFinishesAtOnceWithoutDuration) {
    struct Case {
        float start, end, duration;
        std::vector<std::string> texts;  // after frames of 0.25 s
    };
    // Values are rounded towards minus infinity, so -0.5 ends as -1. In the first row the third
    // frame is a third of the way: 10.9 - 11.4 / 3 = 7.1, shown as 7. A duration of zero or less
    // goes to the end number in the first frame.
    const Case cases[] = {
        {10.9f, -0.5f, 0.75f, {"10", "10", "7", "-1"}},
        {40, 0, 1, {"40", "40", "30", "20", "0"}},
        {7.5f, 3, 0, {"3", "3"}},
        {5, 9, -1, {"9"}},
    };
    for (const Case& c : cases) {
        label->SetText("init");
        int calls = 0;
        TextLabelExt::RouletteTextFilling(*label, c.start, c.end, c.duration, 0, [&] { ++calls; });
        EXPECT_EQ(Texts(static_cast<int>(c.texts.size()), 0.25f), c.texts) << c.start << " to " << c.end;
        EXPECT_EQ(calls, 1) << c.start << " to " << c.end;
    }
}

TEST_F(RouletteTest, NumberFormatAppliesToTheEndNumberOnly) {
    for (const char* format : {"{0:#,0} pts", "{0:N0} pts"}) {
        TextLabelExt::RouletteTextFilling(*label, 1234000, 1234567, 1, 0, nullptr, format);
        // A quarter of the 567 between the numbers is 141.75, so the third frame shows 1234141,
        // without separators because the format is not applied yet. The null callback is accepted.
        EXPECT_EQ(Texts(4, 0.25f),
                  (std::vector<std::string>{"1234000 pts", "1234000 pts", "1234141 pts", "1234283 pts"}))
            << format;
        t.Step(0.25f);
        EXPECT_EQ(Shown(), "1,234,567 pts") << format;
    }
}

TEST_F(RouletteTest, DeactivatingTheLabelStopsItWithoutCallingBack) {
    int calls = 0;
    TextLabelExt::RouletteTextFilling(*label, 0, 100, 1, 0, [&] { ++calls; });
    t.Step(0.25f, 2);
    std::string stoppedAt = Shown();
    label->Object().SetActive(false);
    // These 2 s are longer than the whole count, and so are the 2 s after reactivation, so a
    // paused or resumed count would have finished and called back.
    t.Step(0.25f, 8);
    label->Object().SetActive(true);
    t.Step(0.25f, 8);
    EXPECT_EQ(Shown(), stoppedAt);
    EXPECT_EQ(calls, 0);
}

TEST(CompositeFormat, FillsTheOnePlaceholder) {
    struct Case {
        const char* format;
        int64_t n;
        const char* number;  // with the number's format applied
        const char* text;    // with the decimal text of the number
    };
    // A text argument ignores the number format but still obeys the alignment: positive widths pad
    // on the left, negative ones on the right. Doubled braces stand for literal ones, so "{{{0}}}"
    // puts 5 inside a pair. A negative number in hex shows its two's complement, eight digits for
    // -1.
    const Case cases[] = {
        {"{0}", -42, "-42", "-42"},
        {"x{0} / {0}", 7, "x7 / 7", "x7 / 7"},
        {"{{{0}}}", 5, "{5}", "{5}"},
        {"{0:N0}", 1234567, "1,234,567", "1234567"},
        {"{0:N}", -1234, "-1,234.00", "-1234"},
        {"{0:n1}", 999, "999.0", "999"},
        {"{0:D5}", -42, "-00042", "-42"},
        {"{0:F1}", 3, "3.0", "3"},
        {"{0:X}", 255, "FF", "255"},
        {"{0:x4}", -1, "ffffffff", "-1"},
        {"{0:G}", 12, "12", "12"},
        {"{0:#,##0}", 1000, "1,000", "1000"},
        {"{0:#,0}", 999, "999", "999"},
        {"{0:#,0}", -1234567, "-1,234,567", "-1234567"},
        {"{0:000}", 7, "007", "7"},
        {"{0:#}", 0, "", "0"},
        {"{0:0.00}", 12, "12.00", "12"},
        {"{0:#,0 'pts'}", 2500, "2,500 pts", "2500"},
        {"{0:\\#0}", 3, "#3", "3"},
        {"[{0,5}]", 42, "[   42]", "[   42]"},
        {"[{0,-5:D3}]", 4, "[004  ]", "[4    ]"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompositeFormat::Format(c.format, c.n), c.number) << c.format;
        EXPECT_EQ(CompositeFormat::Format(c.format, std::to_string(c.n)), c.text) << c.format;
    }
    for (const char* bad : {"{1}", "{0", "}", "{x}", "{0,a}"})
        EXPECT_THROW(CompositeFormat::Format(bad, 1), std::invalid_argument) << bad;
    EXPECT_THROW(CompositeFormat::Format("{0:Q}", 1), std::invalid_argument);
}

TEST(CompositeFormat, StandardNumberFormats) {
    struct Case {
        const char* format;
        int64_t n;
        const char* shown;
    };
    // The case of E and G carries over to the exponent letter. E writes at least three exponent
    // digits and G two. Rounding can raise the exponent: 96 with no decimals is 9.6E+001, which
    // becomes 1E+002. P multiplies by 100 first.
    const Case cases[] = {
        {"{0:C}", 1234, "\u00A41,234.00"},
        {"{0:c0}", -5, "(\u00A45)"},
        {"{0:E}", 12345, "1.234500E+004"},
        {"{0:e2}", -12345, "-1.23e+004"},
        {"{0:E0}", 96, "1E+002"},
        {"{0:E2}", 0, "0.00E+000"},
        {"{0:P}", 5, "500.00 %"},
        {"{0:p0}", -1, "-100 %"},
        {"{0:R}", -42, "-42"},
        {"{0:G3}", 12345, "1.23E+04"},
        {"{0:G2}", 999, "1E+03"},
        {"{0:g2}", 99, "99"},
        {"{0:X}", 4294967296, "100000000"},
        {"[{0,10:C0}]", 5, "[        \u00A45]"},  // alignment counts characters
    };
    for (const Case& c : cases) EXPECT_EQ(CompositeFormat::Format(c.format, c.n), c.shown) << c.format;
}

TEST(CompositeFormat, CustomNumberFormats) {
    struct Case {
        const char* format;
        int64_t n;
        const char* shown;
    };
    // Sections split by ';' serve positive, negative and zero values, and a negative section of
    // its own drops the automatic sign. The section is chosen again after rounding: 4 under "#,"
    // is 0.004, which rounds to zero and takes the third. A single letter such as E is a standard
    // format, while "Ex" is custom text with no digit places.
    const Case cases[] = {
        {"{0:#;(#)}", -5, "(5)"},
        {"{0:#;(#)}", 5, "5"},
        {"{0:#;}", -5, "-5"},  // an empty negative section: the first, with the sign
        {"{0:#;minus #;zero}", 0, "zero"},
        {"{0:#;minus #;zero}", -3, "minus 3"},
        {"{0:0%}", 5, "500%"},
        {"{0:0.0%}", -3, "-300.0%"},
        {"{0:0\u2030}", 2, "2000\u2030"},
        {"{0:0.0e+0}", 5, "5.0e+0"},
        {"{0:0.0E+0}", 12345, "1.2E+4"},
        {"{0:00.0E+0}", 12345, "12.3E+3"},
        {"{0:0.00E-00}", 12345, "1.23E04"},
        {"{0:0.0E+0}", 99999, "1.0E+5"},  // rounding up carries into the exponent
        {"{0:0.0E+0}", 0, "0.0E+0"},
        {"{0:#,}", 1234567, "1235"},  // a trailing comma divides by a thousand
        {"{0:#,##0,,}", 1234567890, "1,235"},
        {"{0:0,}", -4, "0"},             // rounds to zero: no sign
        {"{0:#,;neg;zero}", 4, "zero"},  // rounds to zero: the zero section
        {"{0:(###) ###-####}", 5551234567, "(555) 123-4567"},
        {"{0:#.##}", 5, "5"},
        {"{0:#0#}", 5, "05"},
        {"{0:'#'0\"!\"}", 3, "#3!"},
        {"{0:a\\;b0}", 3, "a;b3"},
        {"{0:E}", 7, "7.000000E+000"},
        {"{0:Ex}", 7, "Ex"},
    };
    for (const Case& c : cases) EXPECT_EQ(CompositeFormat::Format(c.format, c.n), c.shown) << c.format;
}

TEST(CompositeFormat, FormatsNotUnderstoodAreRefusedNamingWhatAndWhere) {
    struct Case {
        const char* format;
        const char* error;
    };
    const Case cases[] = {
        {"{0:Q}", "unknown standard number format 'Q' at character 4"},
        {"{0:X100}", "a precision above 99"},
        {"{0:'abc}", "unterminated '"},
        {"{0:0\\}", "'\\' escapes nothing"},
        {"{0:#;#;#;#}", "more than three sections"},
        {"{0,2000}", "an alignment wider than 1000"},
        {"{0:{}", "'{' inside a format item"},
        {"ab{1}", "an argument other than {0} at character 4"},
    };
    for (const Case& c : cases) {
        // The text argument is tried too, because a bad number format must be refused even where
        // it would not be used.
        for (bool text : {false, true}) {
            try {
                text ? CompositeFormat::Format(c.format, "1") : CompositeFormat::Format(c.format, 1);
                ADD_FAILURE() << c.format << " was accepted";
            } catch (const std::invalid_argument& e) {
                // The message has to give the reason and quote the whole format. Positions count
                // from 1, so the Q in "{0:Q}" is character 4.
                EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
                EXPECT_NE(std::string(e.what()).find(c.format), std::string::npos) << e.what();
            }
        }
        EXPECT_THROW(CompositeFormat::Check(c.format), std::invalid_argument) << c.format;
    }
}

TEST_F(RouletteTest, EveryStandardFormatEndsOnTheEndNumberAndCallsBack) {
    for (const char* format : {"{0:C}", "{0:E2}", "{0:P0}", "{0:R}", "{0:#;(#)}"}) {
        int calls = 0;
        TextLabelExt::RouletteTextFilling(
            *label, 0, -1234, 0.5f, 0, [&] { ++calls; }, format);
        // Six frames are more than enough: the start shows in the first, the count begins in the
        // second and ends in the third, when 0.5 s is reached.
        t.Step(0.25f, 6);
        EXPECT_EQ(Shown(), CompositeFormat::Format(format, int64_t{-1234})) << format;
        EXPECT_EQ(calls, 1) << format;
    }
    label->SetText("before");
    // The exception comes from the call itself, not from a later frame.
    EXPECT_THROW(TextLabelExt::RouletteTextFilling(*label, 0, 10, 0.5f, 0, nullptr, "{0:Q}"),
                 std::invalid_argument);
    t.Step(0.25f, 4);
    EXPECT_EQ(Shown(), "before");  // refused before anything started
}

}  // namespace
}  // namespace Quillfern::Tools
