/*
 * Works out where the data directory is, makes it absolute and creates it. An override comes
 * first, then the XDG location, then the home directory. Failure comes back as an empty path with
 * a reason, so callers must test for empty before joining a file name to it.
 */
#include "engine/device/DataDirectory.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace Gv {

namespace {

// An unset or empty HOME falls back to the user's entry in the password database; the result is
// empty when both fail.
std::filesystem::path HomeDirectory() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return {};
}

std::filesystem::path DefaultLocation() {
    // Relative values of XDG_DATA_HOME are to be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return std::filesystem::path(xdg) / "gravelin";
    std::filesystem::path home = HomeDirectory();
    if (home.empty()) return {};
    return home / ".local" / "share" / "gravelin";
}

}  // namespace

std::filesystem::path ResolveDataDirectory(std::string_view overridePath, std::string* error) {
    namespace fs = std::filesystem;
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return fs::path();
    };
    fs::path dir = overridePath.empty() ? DefaultLocation() : fs::path(overridePath);
    if (dir.empty()) return fail("no data directory: neither XDG_DATA_HOME nor a home directory is known");
    std::error_code ec;
    // With /home/u as the working directory, "x/../data/" becomes "/home/u/data/", and the step
    // below drops the final slash.
    dir = fs::absolute(dir, ec).lexically_normal();
    if (ec) return fail("data directory '" + std::string(overridePath) + "': " + ec.message());
    if (!dir.has_filename()) dir = dir.parent_path();  // "dir/" names the same folder as "dir"
    std::string why;
    if (!CreatePrivateDirectories(dir, &why)) return fail("cannot create data directory: " + why);
    // CreatePrivateDirectories accepts any name that exists, even a plain file, so the kind is
    // checked here.
    if (!fs::is_directory(dir, ec)) return fail("data directory '" + dir.string() + "' is not a directory");
    if (error) error->clear();
    return dir;
}

bool CreatePrivateDirectories(const std::filesystem::path& dir, std::string* error) {
    namespace fs = std::filesystem;
    fs::path path;
    // For "/a/b" the parts are "/", "a" and "b": the root is skipped, then /a and /a/b are made in
    // turn, parents first.
    for (const fs::path& part : dir.lexically_normal()) {
        path /= part;
        if (part.empty() || part == path.root_path()) continue;
        // The umask may narrow 0700 further, never widen it.
        if (::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST) continue;
        if (error) *error = "'" + path.string() + "': " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace Gv
