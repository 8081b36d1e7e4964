/*
 * Checks that records turn into JSON text and back through the fields their Reflect lists. Writing
 * has a fixed member order and number form, so whole texts can be compared. Reading comes in two
 * kinds: FromJson takes a complete, exact match or leaves the target alone, while FromJsonTolerant
 * keeps what it can and lists missing, bad and unknown members. SavedState is the flat example;
 * Tuning adds a float, text, a list, a vector and a nested record.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/data/RecordJson.h"

namespace Gv {
namespace {

struct SavedState {
    GRAVELIN_RECORD(SavedState)
    int currentLevel = 0;
    int gems = 0;
    // Starts true so that a false read from JSON shows up as a change.
    bool needToShowTutorial = true;
    static void Reflect(TypeBuilder<SavedState>& t) {
        t.Field("currentLevel", &SavedState::currentLevel)
            .Field("gems", &SavedState::gems)
            .Field("needToShowTutorial", &SavedState::needToShowTutorial);
    }
};

struct Tuning {
    GRAVELIN_RECORD(Tuning)
    float speed = 0;
    std::string name;
    std::vector<int> waves;
    Vector3 offset;
    SavedState nested;
    static void Reflect(TypeBuilder<Tuning>& t) {
        t.Field("speed", &Tuning::speed)
            .Field("name", &Tuning::name)
            .Field("waves", &Tuning::waves)
            .Field("offset", &Tuning::offset)
            .Field("nested", &Tuning::nested);
    }
};

TEST(RecordJson, WritesMembersInDeclarationOrderWithoutWhitespace) {
    SavedState s;
    s.currentLevel = 3;
    s.needToShowTutorial = false;
    // gems was left at its default and is written all the same; the strict read below needs it
    // there.
    EXPECT_EQ(ToJson(s), R"({"currentLevel":3,"gems":0,"needToShowTutorial":false})");
    EXPECT_EQ(ToJson(s, JsonStyle::Indented),
              "{\n    \"currentLevel\": 3,\n    \"gems\": 0,\n    \"needToShowTutorial\": false\n}");

    SavedState back;
    std::string error;
    ASSERT_TRUE(FromJson(ToJson(s), back, &error)) << error;
    EXPECT_EQ(back.currentLevel, 3);
    EXPECT_EQ(back.gems, 0);
    EXPECT_FALSE(back.needToShowTutorial);
}

TEST(RecordJson, NestedRecordsListsAndTextRoundTrip) {
    Tuning t;
    t.speed = 2.5f;
    t.name = "Wave \"one\"\n\xC3\xA9";
    t.waves = {3, 1, 2};
    t.offset = {1, -2, 0.5f};
    t.nested.gems = 7;
    std::string text = ToJson(t);
    // The bytes C3 A9 are one UTF-8 character and go out unescaped, while the quotes and the
    // newline are escaped. The expected text is pieced together because a raw string doesn't turn
    // \x into bytes.
    EXPECT_EQ(
        text,
        R"({"speed":2.5,"name":"Wave \"one\"\n)"
        "\xC3\xA9"
        R"(","waves":[3,1,2],"offset":[1.0,-2.0,0.5],"nested":{"currentLevel":0,"gems":7,"needToShowTutorial":true}})");
    Tuning back;
    std::string error;
    ASSERT_TRUE(FromJson(text, back, &error)) << error;
    EXPECT_EQ(back.name, t.name);
    EXPECT_EQ(back.waves, t.waves);
    EXPECT_EQ(back.offset, t.offset);
    EXPECT_EQ(back.nested.gems, 7);
    EXPECT_EQ(ToJson(back), text);
}

TEST(RecordJson, FloatsReadBackExactlyInTheirShortestForm) {
    struct Case {
        float value;
        const char* text;  // null: only the exact round trip is checked
    };
    // 16777217 has no float of its own: the literal rounds to 16777216, which is 2^24, and whole
    // values get a ".0". The nextafter row is 1 + 2^-23, about 1.00000012, and eight digits are
    // enough to tell it from 1.
    const Case cases[] = {{0.1f, "0.1"},
                          {0.3f, "0.3"},
                          {1.0f / 3.0f, "0.33333334"},
                          {-1e-7f, "-1e-07"},
                          {16777217.0f, "16777216.0"},
                          {std::numeric_limits<float>::max(), nullptr},
                          {std::numeric_limits<float>::denorm_min(), nullptr},
                          {std::nextafter(1.0f, 2.0f), "1.0000001"}};
    for (const Case& c : cases) {
        Tuning t;
        t.speed = c.value;
        std::string text = ToJson(t);
        if (c.text) {
            // The key before and the comma after pin down the whole number, so "0.1" can't match a
            // longer form such as 0.10000000149.
            EXPECT_NE(text.find(std::string("\"speed\":") + c.text + ","), std::string::npos) << text;
        }
        Tuning back;
        ASSERT_TRUE(FromJson(text, back)) << text;
        EXPECT_EQ(back.speed, c.value) << text;
    }
}

TEST(RecordJson, StrictReadFailsClearlyAndChangesNothing) {
    struct Case {
        const char* text;
        const char* errorPart;
    };
    // Two numbers are too big in different ways: 1e999 fails while the text is parsed, but
    // 4294967296 (2^32) is valid JSON and fails only when it has to fit the int member.
    const Case cases[] = {
        {"", "malformed JSON"},
        {R"({"currentLevel":3,"gems":0,)", "malformed JSON"},
        {R"({"currentLevel":1e999,"gems":0,"needToShowTutorial":true})", "malformed JSON"},
        {"[1,2,3]", "expected a JSON object, found array"},
        {"null", "expected a JSON object, found null"},
        {R"({"currentLevel":3,"needToShowTutorial":false})", "missing member 'gems'"},
        {R"({"currentLevel":"3","gems":0,"needToShowTutorial":false})",
         "field 'currentLevel': expected a whole number"},
        {R"({"currentLevel":3.5,"gems":0,"needToShowTutorial":false})",
         "field 'currentLevel': expected a whole number"},
        {R"({"currentLevel":3,"gems":0,"needToShowTutorial":1})",
         "field 'needToShowTutorial': expected true or false"},
        {R"({"currentLevel":4294967296,"gems":0,"needToShowTutorial":true})",
         "field 'currentLevel': number out of range"},
        {R"({"currentLevel":3,"gems":0,"needToShowTutorial":true,"coins":1})", "unknown member 'coins'"},
    };
    for (const Case& c : cases) {
        SavedState s;
        // 9 and 5 appear in none of the texts for these members, so a currentLevel of 3 copied
        // before gems is found missing would show.
        s.currentLevel = 9;
        s.gems = 5;
        std::string error;
        EXPECT_FALSE(FromJson(c.text, s, &error)) << c.text;
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.text << " -> " << error;
        EXPECT_NE(error.find("SavedState"), std::string::npos) << error;
        EXPECT_EQ(s.currentLevel, 9);
        EXPECT_EQ(s.gems, 5);
        EXPECT_TRUE(s.needToShowTutorial);
    }
}

TEST(RecordJson, TolerantReadKeepsWhatParsesAndReportsTheRest) {
    SavedState s;
    s.gems = 5;
    // Each member meets a different fate: currentLevel is read, gems is absent and keeps 5,
    // needToShowTutorial has the wrong type and keeps true, and extra matches nothing.
    RecordReadReport r = FromJsonTolerant(R"({"currentLevel":3,"needToShowTutorial":"no","extra":[]})", s);
    EXPECT_TRUE(r.parsed);
    EXPECT_FALSE(r.Complete());
    EXPECT_EQ(s.currentLevel, 3);
    EXPECT_EQ(s.gems, 5);
    EXPECT_TRUE(s.needToShowTutorial);
    EXPECT_EQ(r.missing, std::vector<std::string>{"gems"});
    ASSERT_EQ(r.bad.size(), 1u);
    EXPECT_EQ(r.bad[0].member, "needToShowTutorial");
    EXPECT_NE(r.bad[0].error.find("expected true or false"), std::string::npos);
    EXPECT_EQ(r.unknown, std::vector<std::string>{"extra"});

    // A list that fails half-way is put back as it was, not left half-read.
    Tuning t;
    t.waves = {1, 2};
    // 7 and 8 would parse before "x" fails. That failure doesn't stop speed from being read, and
    // the whole number 4 is fine for a float.
    r = FromJsonTolerant(R"({"waves":[7,8,"x"],"speed":4})", t);
    EXPECT_EQ(t.waves, (std::vector<int>{1, 2}));
    EXPECT_EQ(t.speed, 4.0f);
    ASSERT_EQ(r.bad.size(), 1u);
    EXPECT_EQ(r.bad[0].member, "waves");

    SavedState untouched;
    untouched.currentLevel = 2;
    r = FromJsonTolerant("{not json", untouched);
    EXPECT_FALSE(r.parsed);
    EXPECT_NE(r.error.find("malformed JSON"), std::string::npos);
    EXPECT_EQ(untouched.currentLevel, 2);

    // Each member is present with the right type and nothing is left over, so the report is
    // complete.
    r = FromJsonTolerant(R"({"currentLevel":1,"gems":2,"needToShowTutorial":false})", untouched);
    EXPECT_TRUE(r.Complete());
}

}  // namespace
}  // namespace Gv
