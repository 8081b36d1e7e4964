/*
 * Picks a codec by the field's type at compile time, with Read, Write and Copy as static
 * functions. Lists and records call the codecs of their elements and fields, so nested data is
 * handled by recursion. Read reports bad input through ctx.Fail, which throws and may leave the
 * target partly written. Object references are finished in a second step: Read only queues the
 * lookup, and the handle stays empty until the context runs its deferred fix-ups. Until then the
 * memory being read into must not move.
 */
#pragma once
// How each field type is read from JSON, written back and copied on instantiation.
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Reflection.h"
#include "engine/data/Resources.h"

namespace Gv {

namespace Codec {
// Reads one finite number and narrows it to float; anything else fails under the name `field`.
float Number(const Json& v, ReadContext& ctx, const std::string& field);
/// Reads a fixed-size array of numbers; `minCount` of them at least.
void Numbers(const Json& v, float* out, size_t minCount, size_t maxCount, ReadContext& ctx,
             const std::string& field);
/// Finds the object a reference names: a path inside the hierarchy being read, or {"template": path}.
SceneObject* ResolveReference(const Json& v, ReadContext& ctx, const std::string& field);
/// A float as the shortest decimal that reads back to the same float (0.1f writes as 0.1).
Json FloatToJson(float v);
}  // namespace Codec

// Takes only the JSON words true and false; 0, 1 and "true" are refused.
template <>
struct FieldCodec<bool> {
    static void Read(const Json& v, bool& out, ReadContext& ctx, const std::string& f) {
        if (!v.is_boolean()) ctx.Fail(f, "expected true or false");
        out = v.get<bool>();
    }
    static Json Write(bool v) { return v; }
    static void Copy(bool s, bool& d, const CopyContext&) { d = s; }
};

// Whole numbers of any width except bool. The value is read at 64 bits and compared with the
// limits of T before it is narrowed, so an oversized number is an error and does not wrap. A
// literal such as 3.0 counts as a fraction and is refused.
template <typename T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void Read(const Json& v, T& out, ReadContext& ctx, const std::string& f) {
        if (!v.is_number_integer()) ctx.Fail(f, "expected a whole number");
        if constexpr (std::is_signed_v<T>) {
            auto x = v.get<int64_t>();
            // For int8_t the limits are -128 and 127, so 200 fails here.
            if (x < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
                x > static_cast<int64_t>(std::numeric_limits<T>::max()))
                ctx.Fail(f, "number out of range");
            out = static_cast<T>(x);
        } else {
            // The sign must be tested before the unsigned read below: -1 would turn into
            // 18446744073709551615, which the range check cannot catch when T is uint64_t.
            if (v.is_number_unsigned() == false && v.get<int64_t>() < 0)
                ctx.Fail(f, "expected a number of 0 or more");
            auto x = v.get<uint64_t>();
            // For uint8_t the limit is 255, so 300 fails here instead of becoming 44.
            if (x > static_cast<uint64_t>(std::numeric_limits<T>::max())) ctx.Fail(f, "number out of range");
            out = static_cast<T>(x);
        }
    }
    static Json Write(T v) { return v; }
    static void Copy(T s, T& d, const CopyContext&) { d = s; }
};

template <typename T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void Read(const Json& v, T& out, ReadContext& ctx, const std::string& f) {
        // For a double this call serves as the check; its result has been through float and lost
        // digits, so the next line reads the value again in full.
        out = static_cast<T>(Codec::Number(v, ctx, f));
        if constexpr (std::is_same_v<T, double>) out = v.get<double>();
    }
    static Json Write(T v) {
        // Only float needs the shortest form; a double is stored as it is.
        if constexpr (std::is_same_v<T, float>)
            return Codec::FloatToJson(v);
        else
            return v;
    }
    static void Copy(T s, T& d, const CopyContext&) { d = s; }
};

/// Enums are stored as their number.
template <typename T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static void Read(const Json& v, T& out, ReadContext& ctx, const std::string& f) {
        if (!v.is_number_integer()) ctx.Fail(f, "expected a whole number");
        // The stored number is the enumerator's value, so renumbering an enum changes the meaning
        // of data already written.
        out = static_cast<T>(v.get<int64_t>());
    }
    static Json Write(T v) { return static_cast<int64_t>(v); }
    static void Copy(T s, T& d, const CopyContext&) { d = s; }
};

template <>
struct FieldCodec<std::string> {
    static void Read(const Json& v, std::string& out, ReadContext& ctx, const std::string& f) {
        if (!v.is_string()) ctx.Fail(f, "expected a text");
        out = v.get<std::string>();
    }
    static Json Write(const std::string& v) { return v; }
    static void Copy(const std::string& s, std::string& d, const CopyContext&) { d = s; }
};

template <>
struct FieldCodec<Vector2> {
    static void Read(const Json& v, Vector2& out, ReadContext& ctx, const std::string& f) {
        // Fills the members as an array starting at x, so x and y must stay adjacent floats in
        // this order. The same holds for the larger vectors and Rect below.
        Codec::Numbers(v, &out.x, 2, 2, ctx, f);
    }
    static Json Write(Vector2 v) { return Json::array({v.x, v.y}); }
    static void Copy(Vector2 s, Vector2& d, const CopyContext&) { d = s; }
};

template <>
struct FieldCodec<Vector3> {
    static void Read(const Json& v, Vector3& out, ReadContext& ctx, const std::string& f) {
        Codec::Numbers(v, &out.x, 3, 3, ctx, f);
    }
    static Json Write(Vector3 v) { return Json::array({v.x, v.y, v.z}); }
    static void Copy(Vector3 s, Vector3& d, const CopyContext&) { d = s; }
};

template <>
struct FieldCodec<Vector4> {
    static void Read(const Json& v, Vector4& out, ReadContext& ctx, const std::string& f) {
        Codec::Numbers(v, &out.x, 4, 4, ctx, f);
    }
    static Json Write(Vector4 v) { return Json::array({v.x, v.y, v.z, v.w}); }
    static void Copy(Vector4 s, Vector4& d, const CopyContext&) { d = s; }
};

/// Rotations: [x, y, z] Euler degrees, or [x, y, z, w] as a quaternion.
template <>
struct FieldCodec<Quaternion> {
    static void Read(const Json& v, Quaternion& out, ReadContext& ctx, const std::string& f) {
        // The fourth entry is only a filler for the three-number form, which does not use it.
        float n[4] = {0, 0, 0, 1};
        Codec::Numbers(v, n, 3, 4, ctx, f);
        // The length of the list picks the form: three numbers are angles, four are the
        // quaternion's own components.
        out = v.size() == 3 ? Quaternion::Euler(n[0], n[1], n[2])
                            : Quaternion{n[0], n[1], n[2], n[3]}.Normalized();
    }
    // The quaternion form is written even for a rotation that was read as angles, so [0, 90, 0]
    // comes back as four numbers.
    static Json Write(Quaternion q) { return Json::array({q.x, q.y, q.z, q.w}); }
    static void Copy(Quaternion s, Quaternion& d, const CopyContext&) { d = s; }
};

/// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<Color> {
    static void Read(const Json& v, Color& out, ReadContext& ctx, const std::string& f);
    // Written as four numbers whichever form was read: "#FF0000" comes back as [1, 0, 0, 1].
    static Json Write(Color c) { return Json::array({c.r, c.g, c.b, c.a}); }
    static void Copy(Color s, Color& d, const CopyContext&) { d = s; }
};

template <>
struct FieldCodec<Color32> {
    // Goes through Color, so the same lists and hex texts are accepted and the conversion to
    // Color32 happens in one place.
    static void Read(const Json& v, Color32& out, ReadContext& ctx, const std::string& f) {
        Color c;
        FieldCodec<Color>::Read(v, c, ctx, f);
        out = Color32(c);
    }
    static Json Write(Color32 c) { return FieldCodec<Color>::Write(Color(c)); }
    static void Copy(Color32 s, Color32& d, const CopyContext&) { d = s; }
};

template <>
struct FieldCodec<Rect> {
    static void Read(const Json& v, Rect& out, ReadContext& ctx, const std::string& f) {
        // The order is x, y, width, height, as in Write.
        Codec::Numbers(v, &out.x, 4, 4, ctx, f);
    }
    static Json Write(Rect r) { return Json::array({r.x, r.y, r.width, r.height}); }
    static void Copy(Rect s, Rect& d, const CopyContext&) { d = s; }
};

template <typename T>
struct FieldCodec<std::vector<T>> {
    static void Read(const Json& v, std::vector<T>& out, ReadContext& ctx, const std::string& f) {
        if (!v.is_array()) ctx.Fail(f, "expected a list");
        out.clear();
        // The list gets its full size before any element is read. Handle elements keep a pointer
        // to their slot for the deferred lookup, and growing the list step by step would move
        // those slots.
        out.resize(v.size());
        for (size_t i = 0; i < v.size(); ++i) {
            if constexpr (std::is_same_v<T, bool>) {  // vector<bool> hands out proxies, not references
                bool b = false;
                FieldCodec<bool>::Read(v[i], b, ctx, f + "[" + std::to_string(i) + "]");
                out[i] = b;
            } else {
                // The index joins the field name, so an error in the third entry of `items` names
                // `items[2]`.
                FieldCodec<T>::Read(v[i], out[i], ctx, f + "[" + std::to_string(i) + "]");
            }
        }
    }
    static Json Write(const std::vector<T>& v) {
        Json a = Json::array();
        for (const auto& e : v) a.push_back(FieldCodec<T>::Write(e));
        return a;
    }
    static void Copy(const std::vector<T>& s, std::vector<T>& d, const CopyContext& ctx) {
        // The elements of vector<bool> cannot bind to bool&, and they hold no references to remap,
        // so the list is assigned whole.
        if constexpr (std::is_same_v<T, bool>) {
            d = s;
        } else {
            d.resize(s.size());
            // Copied one by one so that handles, also those inside records, go through ctx and do
            // not simply repeat the source's targets.
            for (size_t i = 0; i < s.size(); ++i) FieldCodec<T>::Copy(s[i], d[i], ctx);
        }
    }
};

/// References: a path inside the hierarchy ("Body/Head", "" for the root of a template), or
/// {"template": "Prefabs/Enemy"} for the root of another template, or null. A component reference
/// takes that object's first component of the type.
template <typename T>
struct FieldCodec<Handle<T>> {
    static void Read(const Json& v, Handle<T>& out, ReadContext& ctx, const std::string& f) {
        // Cleared first, so null gives an empty handle and an old target does not linger until the
        // fix-up runs.
        out.Reset();
        if (v.is_null()) return;
        if (!v.is_string() && !v.is_object())
            ctx.Fail(f, "expected a reference path, {\"template\": path} or null");
        // The fix-up writes through this raw pointer, so the handle must still be at the same
        // address when the deferred work runs.
        Handle<T>* slot = &out;
        // The path has to be saved now: the context clears its own before it runs a fix-up.
        std::string at = ctx.Path();
        // Queued because the target may come later in the data than the reference to it. The JSON
        // value is captured by copy, so the fix-up does not depend on the parsed document still
        // being there.
        ctx.Defer([slot, copy = v, f, at](ReadContext& c) {
            c.Push(at);  // report errors where the reference was written
            SceneObject* target = Codec::ResolveReference(copy, c, f);
            if constexpr (std::is_same_v<T, SceneObject>) {
                *slot = target;
            } else {
                T* comp = target->GetComponent<T>();
                if (!comp) c.Fail(f, "'" + target->Name() + "' has no component of the referenced type");
                *slot = comp;
            }
            c.Pop();
        });
    }
    // Written as the target's full path, its outermost root's name first ("Runner/Skeleton/Hips").
    static Json Write(const Handle<T>& h) {
        // An empty handle becomes null, which Read turns back into an empty handle.
        if (!h) return nullptr;
        // A component is written as the path of its object; its type is not stored, because T
        // supplies it on reading.
        if constexpr (std::is_same_v<T, SceneObject>)
            return h->PathFrom(nullptr);
        else
            return h->Object().PathFrom(nullptr);
    }
    static void Copy(const Handle<T>& s, Handle<T>& d, const CopyContext& ctx) {
        T* src = s.Get();
        // ctx.Remap decides what the copy points at. An empty source skips it and empties the
        // target too.
        d = src ? static_cast<T*>(ctx.Remap(src)) : nullptr;
    }
};

/// A resource by path, loaded with the file that names it.
template <typename T>
struct FieldCodec<AssetRef<T>> {
    static void Read(const Json& v, AssetRef<T>& out, ReadContext& ctx, const std::string& f) {
        // Cleared before the null check, so null leaves neither an old path nor an old asset
        // behind.
        out = {};
        if (v.is_null()) return;
        if (!v.is_string()) ctx.Fail(f, "expected a resource path or null");
        // Tested after null, so data whose resource fields are all null can be read without a
        // loader.
        if (!ctx.GetResources()) ctx.Fail(f, "no resource loader to load '" + v.get<std::string>() + "'");
        out.path = v.get<std::string>();
        auto asset = LoadResource<T>(ctx.GetResources(), out.path);
        if (!asset) ctx.Fail(f, asset.Error());
        out.asset = std::move(*asset);
    }
    // Only the path is stored. An empty one becomes null, since Read would try to load "" as a
    // resource.
    static Json Write(const AssetRef<T>& r) { return r.path.empty() ? Json(nullptr) : Json(r.path); }
    static void Copy(const AssetRef<T>& s, AssetRef<T>& d, const CopyContext&) { d = s; }
};

/// A shared resource held directly (for example an image widget's sprite): read by path like an
/// AssetRef; written back as the path the asset keeps in its `name`.
template <typename T>
    struct FieldCodec < std::shared_ptr<T>,
    std::enable_if_t < std::is_class_v<T>&& requires(T& t) {
    // Limits this codec to classes with a `name` member, which Write depends on.
    t.name;
} >> {static void Read(const Json& v, std::shared_ptr<T>& out, ReadContext& ctx,
                       const std::string& f){out.reset();
if (v.is_null()) return;
if (!v.is_string()) ctx.Fail(f, "expected a resource path or null");
if (!ctx.GetResources()) ctx.Fail(f, "no resource loader to load '" + v.get<std::string>() + "'");
auto asset = LoadResource<T>(ctx.GetResources(), v.get<std::string>());
if (!asset) ctx.Fail(f, asset.Error());
out = std::move(*asset);
}  // namespace Gv
static Json Write(const std::shared_ptr<T>& r) {
    // Reading this back works only while `name` is a path the loader accepts.
    return r ? Json(r->name) : Json(nullptr);
}
static void Copy(const std::shared_ptr<T>& s, std::shared_ptr<T>& d, const CopyContext&) {
    d = s;
}
}
;

/// Plain records with their own Reflect, as JSON objects.
template <typename T>
struct FieldCodec<T, std::enable_if_t<Reflected<T> && !std::is_base_of_v<Component, T>>> {
    static void Read(const Json& v, T& out, ReadContext& ctx, const std::string& f) {
        if (!v.is_object()) ctx.Fail(f, "expected an object");
        // Adds the record's field name to the error path: a bad `speed` inside `stats` is reported
        // at "/stats" with the field `speed`.
        ctx.Push(f);
        // Fields absent from the JSON keep the value `out` already had; an unknown key fails.
        TypeOf<T>().ReadAll(&out, v, ctx);
        ctx.Pop();
    }
    static Json Write(const T& v) { return TypeOf<T>().WriteAll(&v); }
    // Passes ctx on, so handles inside the record are remapped as well.
    static void Copy(const T& s, T& d, const CopyContext& ctx) { TypeOf<T>().CopyAll(&s, &d, ctx); }
};

}  // namespace Gv
