#pragma once
// The engine log: info, warnings, errors and exceptions, kept for tests to read and written to sinks.
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Gv {

enum class LogLevel { Info, Warning, Error, Exception };

struct LogEntry {
    LogLevel level;
    std::string message;
};

class Log {
public:
    /// A log file is rotated when it reaches this size: "log" becomes "log.1", "log.1" becomes
    /// "log.2", and so on, keeping KeptFiles old ones.
    static constexpr long MaxFileBytes = 256 * 1024;
    static constexpr int KeptFiles = 3;

    /// Writes every entry to stderr (on by default) and, when set, to a file.
    void SetEcho(bool toStderr) { echo = toStderr; }
    /// Appends to the file at `path` (made owner-only), rotating it first when full.
    bool OpenFile(const std::string& path);
    ~Log();

    void Info(std::string_view message) { Write(LogLevel::Info, message); }
    void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    void Error(std::string_view message) { Write(LogLevel::Error, message); }
    void Exception(std::string_view message) { Write(LogLevel::Exception, message); }
    void Write(LogLevel level, std::string_view message);

    const std::vector<LogEntry>& Entries() const { return entries; }
    /// Entries of one level, in order.
    std::vector<std::string> Messages(LogLevel level) const;
    /// True when some entry of the level contains `text`.
    bool Contains(LogLevel level, std::string_view text) const;
    size_t Count(LogLevel level) const;
    void Clear() { entries.clear(); }

    static const char* LevelName(LogLevel level);

private:
    void Rotate();

    std::vector<LogEntry> entries;
    bool echo = true;
    std::FILE* file = nullptr;
    std::string filePath;
    long fileBytes = 0;
};

}  // namespace Gv
