#pragma once
// Archive operations, kept as placeholders: nothing in the game or the SDK packs or unpacks archives.
#include <optional>
#include <string>
#include <vector>

class ZipUtil {
public:
    /// Does nothing.
    static void Unzip(const std::string& zipFilePath, const std::string& location) {}
    /// Does nothing.
    static void Zip(const std::string& zipFileName, const std::vector<std::string>& files) {}
    /// Always nothing.
    static std::optional<std::vector<std::string>> ZipDirectoryContents(const std::string& zipFileName,
                                                                        const std::string& directoryPath) {
        return std::nullopt;
    }
};
