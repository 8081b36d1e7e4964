#pragma once
// List helpers: an in-place shuffle and first-occurrence de-duplication.
#include <cstddef>
#include <random>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Quillfern::Tools {

class ListExt {
public:
    /// The generator every Shuffle draws from: made on first use, seeded from the clock. Tests may
    /// reseed it.
    static std::mt19937& Rng();

    /// Permutes `list` (any indexable list with size()) in place: from the end, swaps each item with
    /// a uniformly drawn one at or before it. Lists of fewer than two items draw nothing.
    template <typename List>
    static void Shuffle(List& list) {
        size_t n = list.size();
        while (n > 1) {
            std::uniform_int_distribution<size_t> pick(0, n - 1);
            size_t k = pick(Rng());
            --n;
            using std::swap;
            swap(list[k], list[n]);
        }
    }

    /// A new list of the items of `items` without repeats (by T's equality and std::hash), first
    /// occurrences in input order.
    template <typename T>
    static std::vector<T> RemoveDuplicates(const std::vector<T>& items) {
        std::vector<T> result;
        std::unordered_set<T> seen;
        for (size_t i = 0; i < items.size(); ++i)
            if (seen.insert(items[i]).second) result.push_back(items[i]);
        return result;
    }
};

}  // namespace Quillfern::Tools
