/*
 * Checks how a load failure turns into one line of text, with empty parts dropped along with their
 * separators, and how Loaded carries either that failure or a value.
 */
#include <gtest/gtest.h>

#include "engine/data/Loaded.h"

namespace Gv::Tests {
namespace {

TEST(Loaded, FailurePrintsFilePathFieldAndMessageLeavingOutWhatIsEmpty) {
    struct Case {
        LoadFailure failure;
        const char* printed;
    };
    const Case cases[] = {
        {{"Prefabs/Bad.json", "/components/0", "health", "expected a number"},
         "Prefabs/Bad.json: /components/0: field 'health': expected a number"},
        {{"Scenes/Boot.json", "/", "", "malformed JSON"}, "Scenes/Boot.json: /: malformed JSON"},
        {{"Levels/Mine", "", "", "no such resource"}, "Levels/Mine: no such resource"},
        {{"replay.txt", "line 7", "", "bad step"}, "replay.txt: line 7: bad step"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.failure.Describe(), c.printed);
        // A failure converts straight into a Loaded that tests false and gives the same text; one
        // made from a value has an empty error.
        Loaded<int> failed = c.failure;
        EXPECT_FALSE(failed);
        EXPECT_EQ(failed.Error(), c.printed);
    }
    Loaded<int> ok = 3;
    ASSERT_TRUE(ok);
    EXPECT_EQ(*ok, 3);
    EXPECT_EQ(ok.Error(), "");
}

}  // namespace
}  // namespace Gv::Tests
