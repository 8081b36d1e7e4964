#pragma once
// The analytics kit: progression events (a status and up to three progression strings), kept in
// memory and appended as JSON lines to a local file. Nothing leaves the machine.
//
//   {"event":"progression","status":"start","progression":["12"],"time":1718000000.5}
#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace Gv {

class Clock;
class Engine;
class Log;

enum class ProgressionStatus { Start, Fail, Complete };

/// "start", "fail" or "complete".
const char* ProgressionStatusName(ProgressionStatus status);

struct ProgressionEvent {
    ProgressionStatus status = ProgressionStatus::Start;
    /// The progression strings given, one to three.
    std::vector<std::string> progression;
    /// Unix seconds when it was sent.
    double time = 0;
};

class AnalyticsKit {
public:
    static constexpr const char* FileName = "analytics.jsonl";

    /// Appends to `file` (no file when empty); `log` and `clock` must outlive the kit.
    AnalyticsKit(std::filesystem::path file, Log& log, const Clock& clock);
    /// Appends to analytics.jsonl in the data directory of the engine's DeviceSettings.
    explicit AnalyticsKit(Engine& engine);

    /// Starts the kit; a second call is a warning and changes nothing.
    void Initialize();
    bool IsInitialized() const { return initialized; }

    /// Records a progression event. `progression01` is required; the later strings may be empty
    /// (left out), but not a later one after an empty one. A bad event is a warning and is dropped.
    void AddProgressionEvent(ProgressionStatus status, std::string_view progression01,
                             std::string_view progression02 = {}, std::string_view progression03 = {});

    /// Every event recorded this run, in order.
    const std::vector<ProgressionEvent>& Events() const { return events; }
    const std::filesystem::path& FilePath() const { return path; }

private:
    Log& log;
    const Clock& clock;
    std::filesystem::path path;
    std::ofstream out;
    bool initialized = false;
    bool warnedEarly = false;
    bool fileFailed = false;
    std::vector<ProgressionEvent> events;
};

}  // namespace Gv
