#pragma once
// The folder of saves, preferences and the local analytics log.
#include <filesystem>
#include <string>
#include <string_view>

namespace Gv {

/// Resolves and creates (owner-only, 0700) the data directory: `overridePath` when not empty, else
/// $XDG_DATA_HOME/gravelin (when that is an absolute path), else $HOME/.local/share/gravelin. Returns
/// the absolute path, or an empty path with `error` saying why it could not be made.
std::filesystem::path ResolveDataDirectory(std::string_view overridePath, std::string* error = nullptr);

/// Creates `dir` and any missing parents, each owner-only (0700); folders that exist keep the
/// permissions their owner chose. False with `error` set when one cannot be made.
bool CreatePrivateDirectories(const std::filesystem::path& dir, std::string* error = nullptr);

}  // namespace Gv
