/*
 * Opens the lock file, asks the kernel for an exclusive lock without waiting, and ties that lock
 * to one descriptor, which the returned object owns until it is destroyed.
 */
#include "DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace Gv::App {

std::optional<DataFolderLock> DataFolderLock::Take(const std::filesystem::path& folder, std::string& error) {
    std::filesystem::path file = folder / "lock";
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot open " + file.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // close can change errno, so the reason is kept first.
        int why = errno;
        ::close(fd);
        error = why == EWOULDBLOCK
                    ? "the data folder " + folder.string() + " is in use by another copy of the game"
                    : "cannot lock " + file.string() + ": " + std::strerror(why);
        return std::nullopt;
    }
    return DataFolderLock(fd);
}

// The moved-from object is left with -1, so its destructor closes nothing and the lock outlives
// the move into the optional.
DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept : fd(std::exchange(other.fd, -1)) {}

DataFolderLock::~DataFolderLock() {
    if (fd >= 0) ::close(fd);  // closing drops the lock
}

}  // namespace Gv::App
