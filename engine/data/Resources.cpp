/*
 * Turns resource paths into file bytes, text assets and reflected records, and picks the folder
 * they are read from. Text and record loads both go through ReadFile, which refuses empty paths,
 * absolute paths and paths containing "..". Failures come back as LoadFailure values; inside the
 * record reader they are LoadError exceptions until its catch turns them back.
 */
#include "engine/data/Resources.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"

namespace Gv {

Resources::Resources(std::string r, Log& l) : root(std::move(r)), log(l) {}

std::string Resources::FullPath(const std::string& relative) const {
    return root + "/" + relative;
}

bool Resources::Exists(const std::string& relative) const {
    std::error_code ec;
    // The error_code overload answers false on a file system error instead of throwing. A folder
    // also gives false.
    return std::filesystem::is_regular_file(FullPath(relative), ec);
}

Loaded<std::string> Resources::ReadFile(const std::string& relative) const {
    // Resource paths are names inside the root: no absolute paths, no climbing out of it.
    if (relative.empty() || relative.front() == '/' || relative.find("..") != std::string::npos)
        return LoadFailure{relative, "", "", "not a resource path"};
    std::ifstream in(FullPath(relative), std::ios::binary);
    if (!in) return LoadFailure{relative, "", "", "no such resource under " + root};
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void Resources::LogError(const std::string& message) const {
    log.Error(message);
}

// Works on void* and TypeInfo so that LoadRecord shares one body for its record types. On failure
// `object` may be partly filled; LoadRecord then drops it.
Loaded<void*> Resources::ReadRecordFile(const std::string& path, const TypeInfo& type, void* object) {
    auto text = ReadFile(path + ".json");
    if (!text) return text.Failure();
    Json json = Json::parse(*text, nullptr, false);
    ReadContext ctx(path + ".json", this);
    try {
        // Parsing ran with exceptions off, so bad text arrives as a discarded value. The check
        // sits inside the try because Fail throws.
        if (json.is_discarded()) ctx.Fail("", "malformed JSON");
        if (!json.is_object()) ctx.Fail("", "expected an object of type " + type.name);
        if (json.contains("type") && json["type"] != type.name)
            ctx.Fail("type", "expected type " + type.name + ", found " + json["type"].dump());
        type.ReadAll(object, json, ctx, {"type"});
        ctx.RunDeferred();
    } catch (const LoadError& e) {
        return e.failure;
    }
    return object;
}

Loaded<std::shared_ptr<TextAsset>> TextAsset::LoadAsset(Resources& r, const std::string& path) {
    std::string file = path.find('.') == std::string::npos ? path + ".txt" : path;
    auto text = r.ReadFile(file);
    if (!text) return text.Failure();
    auto t = std::make_shared<TextAsset>();
    t->text = std::move(*text);
    return t;
}

std::string DefaultAssetRoot() {
    if (const char* env = std::getenv("GRAVELIN_ASSETS"); env && *env) return env;
    // An installed game keeps its assets in <prefix>/share/gravelin beside <prefix>/bin.
    std::error_code ec;
    // For a program at /usr/bin/game the folder tried is /usr/share/gravelin. Without
    // Scenes/Boot.json there, the compiled-in folder is used.
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        std::filesystem::path installed = exe.parent_path().parent_path() / "share" / "gravelin";
        if (std::filesystem::is_regular_file(installed / "Scenes" / "Boot.json", ec))
            return installed.string();
    }
    return GRAVELIN_ASSETS_DIR;
}

}  // namespace Gv
