/*
 * Checks that lists survive a round trip through a JSON object holding them under "Items", and
 * that text of another shape is refused with an exception. Compact output is compared exactly,
 * while indented output only has to contain a line break and read back equal.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "sdk/tools/JsonHelper.h"

namespace {

TEST(JsonHelper, BareArraysTravelInsideItems) {
    EXPECT_EQ(JsonHelper::ToJson(std::vector<int>{}), R"({"Items":[]})");
    EXPECT_TRUE(JsonHelper::FromJson<int>(R"({"Items":[]})").empty());
    EXPECT_EQ(JsonHelper::ToJson(std::vector<int>{1, 2, 3}), R"({"Items":[1,2,3]})");
    EXPECT_EQ(JsonHelper::FromJson<int>(R"({"Items":[1,2,3]})"), (std::vector<int>{1, 2, 3}));
    const std::vector<std::string> words = {"a", "é \"quoted\""};
    EXPECT_EQ(JsonHelper::FromJson<std::string>(JsonHelper::ToJson(words)), words);
    std::string pretty = JsonHelper::ToJson(std::vector<float>{0.5f, -2}, true);
    EXPECT_NE(pretty.find('\n'), std::string::npos);
    EXPECT_EQ(JsonHelper::FromJson<float>(pretty), (std::vector<float>{0.5f, -2}));
    EXPECT_EQ(JsonHelper::FromJson<bool>(R"({"Items":[true,false,true]})"),
              (std::vector<bool>{true, false, true}));
}

TEST(JsonHelper, BadTextNamesWhatIsWrong) {
    // The key is case-sensitive, one element of the wrong type rejects the whole list, and nothing
    // may follow the closing brace.
    for (const char* bad :
         {"[1,2,3]", R"({"Items":[1,"x"]})", R"({"items":[1]})", R"({"Items":[1]} trailing)", "", "{"})
        EXPECT_THROW(JsonHelper::FromJson<int>(bad), std::invalid_argument) << bad;
    // If nothing were thrown this block would pass silently, but the loop above already requires
    // the exception for the same text.
    try {
        JsonHelper::FromJson<int>(R"({"Items":[1,"x"]})");
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("Items"), std::string::npos) << e.what();
    }
}

}  // namespace
