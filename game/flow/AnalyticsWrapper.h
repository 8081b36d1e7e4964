#pragma once
// The game's only route to the analytics kit: the set-up at boot and the three progression events
// of a level, each carrying the level number as its one progression string.
namespace Quillfern::Tools {

class AnalyticsWrapper {
public:
    /// Makes the publisher kit's set-up call, then initialises the analytics kit. Once, at boot.
    static void Initialize();
    /// A progression event with status start (fail, complete) and `level` in decimal.
    static void StartLevel(int level);
    static void FailLevel(int level);
    static void CompleteLevel(int level);
};

}  // namespace Quillfern::Tools
