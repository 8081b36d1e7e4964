/*
 * Walks the fields of a reflected type to read, write or copy an object, and tracks where in the
 * JSON the reader is. Push and Pop keep that place for error messages, and Fail throws it as a
 * LoadError. Work queued with Defer waits until RunDeferred is called.
 */
#include "engine/data/Reflection.h"

#include <map>

namespace Gv {

LoadError::LoadError(LoadFailure f) : std::runtime_error(f.Describe()), failure(std::move(f)) {}

// Remembers the old length so Pop can cut back to it: "/children" has length 9, Push(2) makes
// "/children/2", and Pop resizes to 9. An empty segment still leaves a mark, which keeps the pairs
// balanced.
void ReadContext::Push(std::string_view segment) {
    marks.push_back(path.size());
    if (segment.empty()) return;
    if (segment.front() != '/') path += '/';
    path += segment;
}

void ReadContext::Push(size_t index) {
    Push(std::to_string(index));
}

void ReadContext::Pop() {
    if (marks.empty()) return;
    path.resize(marks.back());
    marks.pop_back();
}

void ReadContext::Fail(std::string_view field, const std::string& what) const {
    throw LoadError({file, path.empty() ? "/" : path, std::string(field), what});
}

void ReadContext::Defer(std::function<void(ReadContext&)> fixup) {
    deferred.push_back(std::move(fixup));
}

void ReadContext::RunDeferred() {
    // Fix-ups may queue more (nested records): run until none are left.
    for (size_t i = 0; i < deferred.size(); ++i) {
        // Moved out before the call, because a fix-up that queues another may make the vector
        // reallocate under the running function.
        auto f = std::move(deferred[i]);
        std::string saved = path;
        auto savedMarks = marks;
        // The fix-up starts from an empty path, so the full path it pushes is not appended to the
        // current one.
        path.clear();
        marks.clear();
        f(*this);
        path = saved;
        marks = savedMarks;
    }
    deferred.clear();
}

const FieldBase* TypeInfo::FindField(std::string_view fieldName) const {
    for (const auto& f : fields)
        if (f->name == fieldName) return f.get();
    return nullptr;
}

// Driven by the keys of the JSON, so absent fields keep their values. Keys in `skip` are passed
// over, also when the type has no such field.
void TypeInfo::ReadAll(void* object, const Json& json, ReadContext& ctx,
                       std::initializer_list<std::string_view> skip) const {
    if (!json.is_object()) ctx.Fail("", "expected an object of type " + name);
    for (auto it = json.begin(); it != json.end(); ++it) {
        bool skipped = false;
        for (auto s : skip) skipped |= it.key() == s;
        if (skipped) continue;
        const FieldBase* f = FindField(it.key());
        if (!f) ctx.Fail(it.key(), "unknown field of " + name);
        f->Read(object, it.value(), ctx);
    }
}

Json TypeInfo::WriteAll(const void* object) const {
    Json out = Json::object();
    for (const auto& f : fields) out[f->name] = f->Write(object);
    return out;
}

void TypeInfo::CopyAll(const void* source, void* target, const CopyContext& ctx) const {
    for (const auto& f : fields) f->Copy(source, target, ctx);
}

namespace {
std::map<std::string, const TypeInfo*, std::less<>>& Registry() {
    // Created on first use, so types may register during static initialisation in any order.
    static std::map<std::string, const TypeInfo*, std::less<>> r;
    return r;
}
}  // namespace

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    auto& r = Registry();
    auto it = r.find(name);
    return it == r.end() ? nullptr : it->second;
}

void TypeRegistry::Add(const TypeInfo* info) {
    // Stores the pointer only, so `info` must outlive its use here; a second type of the same name
    // replaces the first.
    Registry()[info->name] = info;
}

}  // namespace Gv
