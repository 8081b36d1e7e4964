/*
 * Checks progression events, keeps them in memory and also appends them as JSON lines while a file
 * path is known and writable. The path is fixed at construction, and the file is opened by the
 * first accepted event. A failed write ends file logging for the life of the object, while
 * recording in memory goes on.
 */
#include "engine/device/AnalyticsKit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/device/DataDirectory.h"
#include "engine/device/DeviceSettings.h"

namespace Gv {

namespace {

// The progression events tell when the player played: the file is the owner's alone.
void MakeOwnerOnly(const std::filesystem::path& file) {
    // O_NONBLOCK keeps the open from hanging on a FIFO, and O_NOFOLLOW makes it fail on a symbolic
    // link. The 0600 mode counts only when the file is created here.
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) return;
    struct stat st {};
    // An existing file keeps its old mode, so it is narrowed here: 0644 & 077 is 044, not zero,
    // and the mode becomes 0600.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077)) ::fchmod(fd, 0600);
    ::close(fd);
}

}  // namespace

const char* ProgressionStatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start:
            return "start";
        case ProgressionStatus::Fail:
            return "fail";
        case ProgressionStatus::Complete:
            return "complete";
    }
    return "unknown";
}

AnalyticsKit::AnalyticsKit(std::filesystem::path file, Log& log, const Clock& clock)
    : log(log), clock(clock), path(std::move(file)) {}

AnalyticsKit::AnalyticsKit(Engine& engine) : log(engine.GetLog()), clock(engine.GetClock()) {
    std::string error;
    std::filesystem::path dir = ResolveDataDirectory(engine.Service<DeviceSettings>().dataDir, &error);
    if (dir.empty())
        log.Warning("Analytics: events are kept in memory only: " + error);
    else
        path = dir / FileName;
}

void AnalyticsKit::Initialize() {
    if (initialized) {
        log.Warning("Analytics: already initialised");
        return;
    }
    initialized = true;
    log.Info("Analytics: initialised" +
             (path.empty() ? std::string(", in memory only") : ", logging to " + path.string()));
}

void AnalyticsKit::AddProgressionEvent(ProgressionStatus status, std::string_view progression01,
                                       std::string_view progression02, std::string_view progression03) {
    // Gaps are refused: ("12", "", "a") is dropped, while ("12", "", "") passes with one string.
    if (progression01.empty() || (progression02.empty() && !progression03.empty())) {
        log.Warning(
            "Analytics: progression event dropped: the progression strings must be given in order, the first "
            "one always");
        return;
    }
    // Only a warning, given once; the event is still recorded.
    if (!initialized && !warnedEarly) {
        warnedEarly = true;
        log.Warning("Analytics: events sent before Initialize");
    }
    ProgressionEvent e;
    e.status = status;
    for (std::string_view p : {progression01, progression02, progression03})
        if (!p.empty()) e.progression.emplace_back(p);
    e.time = clock.UnixNow();

    if (!path.empty() && !fileFailed) {
        if (!out.is_open()) {
            // Must run before the stream opens, because a file created by the stream would get the
            // default permissions.
            MakeOwnerOnly(path);
            out.open(path, std::ios::app | std::ios::binary);
        }
        nlohmann::ordered_json line = {{"event", "progression"},
                                       {"status", ProgressionStatusName(status)},
                                       {"progression", e.progression},
                                       {"time", e.time}};
        // The replace handler substitutes invalid UTF-8; the default one would throw.
        out << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
        // Flushing now brings a write error to light in the check below, for this very event.
        out.flush();
        if (!out) {
            fileFailed = true;
            log.Warning("Analytics: cannot write " + path.string() + "; events are kept in memory only");
        }
    }
    events.push_back(std::move(e));
}

}  // namespace Gv
