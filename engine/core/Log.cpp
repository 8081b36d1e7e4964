/*
 * Keeps each entry in memory and copies it to stderr and to a size-limited file when those are on.
 * Opening and rotating both go through one helper that also reports the file's length, and Write
 * adds to that length to know when to rotate. A file that cannot be opened leaves the file sink
 * off while the other two go on.
 */
#include "engine/core/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace Gv {

namespace {

// Opens `path` for appending, owner-only, narrowing an existing file's permissions; `size` gets
// its length.
std::FILE* OpenPrivate(const std::string& path, long& size) {
    // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link.
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return nullptr;
    struct stat st {};
    // Checks the opened descriptor, not the path, so the answer is about this very file; pipes and
    // devices are refused.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    // The mode given to open counts only for a new file.
    if (st.st_mode & 077) ::fchmod(fd, 0600);
    size = static_cast<long>(st.st_size);
    std::FILE* f = ::fdopen(fd, "a");
    // On success the stream owns the descriptor and fclose closes it.
    if (!f) ::close(fd);
    return f;
}

}  // namespace

Log::~Log() {
    if (file) std::fclose(file);
}

bool Log::OpenFile(const std::string& path) {
    if (file) std::fclose(file);
    filePath = path;
    file = OpenPrivate(path, fileBytes);
    if (file && fileBytes >= MaxFileBytes) Rotate();
    return file != nullptr;
}

// Needs an open file. Works from the oldest down so no rename overwrites a log still to be moved:
// log.3 goes, log.2 becomes log.3, log.1 becomes log.2, then log becomes log.1.
void Log::Rotate() {
    std::fclose(file);
    file = nullptr;
    auto numbered = [&](int n) { return filePath + "." + std::to_string(n); };
    std::remove(numbered(KeptFiles).c_str());
    for (int n = KeptFiles - 1; n >= 1; --n) std::rename(numbered(n).c_str(), numbered(n + 1).c_str());
    std::rename(filePath.c_str(), numbered(1).c_str());
    file = OpenPrivate(filePath, fileBytes);
}

const char* Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
        case LogLevel::Exception:
            return "exception";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string_view message) {
    entries.push_back({level, std::string(message)});
    if (echo)
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()),
                     message.data());
    if (file) {
        // Checked before writing, so the last message may carry a file past the limit.
        if (fileBytes >= MaxFileBytes) Rotate();
        if (!file) return;
        int n = std::fprintf(file, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()),
                             message.data());
        // Flushed per entry so that the last lines survive a crash.
        std::fflush(file);
        if (n > 0) fileBytes += n;
    }
}

std::vector<std::string> Log::Messages(LogLevel level) const {
    std::vector<std::string> out;
    for (const auto& e : entries)
        if (e.level == level) out.push_back(e.message);
    return out;
}

bool Log::Contains(LogLevel level, std::string_view text) const {
    for (const auto& e : entries)
        if (e.level == level && e.message.find(text) != std::string::npos) return true;
    return false;
}

size_t Log::Count(LogLevel level) const {
    size_t n = 0;
    for (const auto& e : entries) n += e.level == level;
    return n;
}

}  // namespace Gv
