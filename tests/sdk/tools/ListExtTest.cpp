/*
 * Tests in-place shuffling and order-preserving removal of duplicates. The shuffles draw from one
 * generator that callers can reach through Rng, so a test can seed it for repeatable results or
 * compare its state to see whether anything was drawn.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "sdk/tools/ListExt.h"

namespace Quillfern::Tools {
namespace {

TEST(ListExt, ShuffleReachesEveryPermutationAndKeepsTheItems) {
    ListExt::Rng().seed(7);
    std::set<std::vector<int>> seen;
    for (int i = 0; i < 600; ++i) {
        // The list is rebuilt each round, so every recorded order is one shuffle away from 1, 2, 3
        // and not the sum of earlier ones.
        std::vector<int> list = {1, 2, 3};
        ListExt::Shuffle(list);
        seen.insert(list);
    }
    EXPECT_EQ(seen.size(), 6u);  // a shuffle that never leaves an item in place would give 2
    std::vector<std::string> words = {"a", "b", "c", "d", "e", "f", "g"};
    auto shuffled = words;
    ListExt::Shuffle(shuffled);
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, words);
}

TEST(ListExt, ShortListsDrawNothing) {
    std::vector<int> empty, one = {5};
    // This copies the generator's state; a reference would follow later draws and compare equal to
    // itself.
    const std::mt19937 before = ListExt::Rng();
    ListExt::Shuffle(empty);
    ListExt::Shuffle(one);
    EXPECT_TRUE(ListExt::Rng() == before);
    EXPECT_EQ(one, std::vector<int>{5});
    std::vector<int> two = {1, 2};
    ListExt::Shuffle(two);
    EXPECT_FALSE(ListExt::Rng() == before);
}

TEST(ListExt, RemoveDuplicatesKeepsFirstOccurrencesInOrder) {
    const std::vector<int> items = {3, 1, 3, 2, 1};
    EXPECT_EQ(ListExt::RemoveDuplicates(items), (std::vector<int>{3, 1, 2}));
    // The result is a new list, so the input keeps its five items.
    EXPECT_EQ(items, (std::vector<int>{3, 1, 3, 2, 1}));
    EXPECT_EQ(ListExt::RemoveDuplicates(std::vector<std::string>{"b", "a", "b", ""}),
              (std::vector<std::string>{"b", "a", ""}));
    EXPECT_TRUE(ListExt::RemoveDuplicates(std::vector<int>{}).empty());
}

}  // namespace
}  // namespace Quillfern::Tools
