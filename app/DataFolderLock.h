#pragma once
// One game per data folder: an advisory lock on "<data folder>/lock", held for the whole run. The
// kernel drops it with the process, so a game that was killed never blocks the next start.
#include <filesystem>
#include <optional>
#include <string>

namespace Gv::App {

class DataFolderLock {
public:
    /// Takes the lock of `folder` (made if missing). Empty, with `error` set, when another process
    /// holds it or the lock file cannot be opened.
    static std::optional<DataFolderLock> Take(const std::filesystem::path& folder, std::string& error);
    ~DataFolderLock();
    DataFolderLock(DataFolderLock&& other) noexcept;
    DataFolderLock& operator=(DataFolderLock&&) = delete;
    DataFolderLock(const DataFolderLock&) = delete;

private:
    explicit DataFolderLock(int fd) : fd(fd) {}
    int fd = -1;
};

}  // namespace Gv::App
