/*
 * Sums the per-weapon counters afresh on each call, so the totals and the accuracy follow any
 * change to the arrays.
 */
#include "game/flow/LevelStats.h"

#include <algorithm>
#include <numeric>

namespace Quillfern::Gravelin {

int LevelStats::TotalShots() const {
    return std::accumulate(shots.begin(), shots.end(), 0);
}

int LevelStats::TotalHits() const {
    return std::accumulate(hits.begin(), hits.end(), 0);
}

float LevelStats::Accuracy() const {
    const int fired = TotalShots();
    if (fired <= 0) return 0;
    // The casts keep the fraction: 3 hits from 4 shots give 0.75, where integer division would
    // give 0.
    return std::clamp(static_cast<float>(TotalHits()) / static_cast<float>(fired), 0.0f, 1.0f);
}

}  // namespace Quillfern::Gravelin
