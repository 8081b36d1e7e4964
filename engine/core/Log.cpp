#include "engine/core/Log.h"

namespace Gv {

Log::~Log() {
    if (file) std::fclose(file);
}

bool Log::OpenFile(const std::string& path) {
    if (file) std::fclose(file);
    file = std::fopen(path.c_str(), "a");
    return file != nullptr;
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
        std::fprintf(file, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()), message.data());
        std::fflush(file);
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
