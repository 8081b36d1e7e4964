#pragma once
// The resource loader: assets under the resource root, loaded by path without extension
// ("Prefabs/Levels/Level01") and cached. An asset type T offers
//   static Loaded<std::shared_ptr<T>> LoadAsset(Resources&, const std::string& path);
// plain reflected records load from "<path>.json" without that.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>

#include "engine/data/Reflection.h"

namespace Gv {

class Log;

/// A text resource ("<path>.txt", or any file given with its extension).
struct TextAsset {
    std::string text;
    static Loaded<std::shared_ptr<TextAsset>> LoadAsset(class Resources& r, const std::string& path);
};

class Resources {
public:
    /// `root` is the resource folder; `log` receives load failures.
    Resources(std::string root, Log& log);

    const std::string& Root() const { return root; }
    Log& GetLog() const { return log; }
    /// The file's full path under the root.
    std::string FullPath(const std::string& relative) const;
    /// The file's bytes, or why they cannot be read. Safe on any thread.
    Loaded<std::string> ReadFile(const std::string& relative) const;
    bool Exists(const std::string& relative) const;

    /// Loads (or finds in the cache) the asset of type T at `path`: the asset, or why it did not
    /// load (the failure is logged too).
    template <typename T>
    Loaded<std::shared_ptr<T>> TryLoad(const std::string& path) {
        auto key = std::make_pair(std::type_index(typeid(T)), path);
        if (auto it = cache.find(key); it != cache.end()) return std::static_pointer_cast<T>(it->second);
        if (loading.count(key)) return Fail<T>({path, "", "", "refers to itself through its own references"});
        loading[key] = true;
        Loaded<std::shared_ptr<T>> asset = LoadNew<T>(path);
        loading.erase(key);
        if (!asset) return Fail<T>(asset.Failure());
        cache[key] = *asset;
        return asset;
    }
    /// The same, null when the asset does not load.
    template <typename T>
    std::shared_ptr<T> Load(const std::string& path) {
        auto asset = TryLoad<T>(path);
        return asset ? std::move(*asset) : nullptr;
    }

    /// A reflected record from "<path>.json": {"type": "Name", fields...}.
    template <typename T>
    Loaded<std::shared_ptr<T>> LoadRecord(const std::string& path) {
        auto obj = std::make_shared<T>();
        auto read = ReadRecordFile(path, TypeOf<T>(), obj.get());
        if (!read) return read.Failure();
        return obj;
    }

    /// Drops every cached asset.
    void ClearCache() { cache.clear(); }

private:
    template <typename T>
    Loaded<std::shared_ptr<T>> Fail(LoadFailure failure) {
        LogError(failure.Describe());
        return failure;
    }
    template <typename T>
    Loaded<std::shared_ptr<T>> LoadNew(const std::string& path) {
        if constexpr (requires(Resources & r, const std::string& p) { T::LoadAsset(r, p); }) {
            return T::LoadAsset(*this, path);
        } else {
            static_assert(Reflected<T>, "asset type needs LoadAsset or Reflect");
            return LoadRecord<T>(path);
        }
    }
    void LogError(const std::string& message) const;
    /// Reads "<path>.json" into `object`; gives `object` back.
    Loaded<void*> ReadRecordFile(const std::string& path, const TypeInfo& type, void* object);

    std::string root;
    Log& log;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache;
    std::map<std::pair<std::type_index, std::string>, bool> loading;
};

template <typename T>
Loaded<std::shared_ptr<T>> LoadResource(Resources* resources, const std::string& path) {
    return resources->TryLoad<T>(path);
}

/// The resource root: $GRAVELIN_ASSETS when set, else share/gravelin beside the program's bin/ folder
/// when the game is installed, else the assets/ folder of the source tree.
std::string DefaultAssetRoot();

}  // namespace Gv
