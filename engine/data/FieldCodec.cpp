/*
 * Holds the checks and conversions that the field codecs share: numbers, references and colours.
 * Bad input ends in ctx.Fail, which throws, so code after a check can rely on it. Lists of numbers
 * go through Numbers, which passes its elements to Number one by one.
 */
#include "engine/data/FieldCodec.h"

#include <charconv>
#include <cmath>

#include "engine/data/Template.h"

namespace Gv::Codec {

float Number(const Json& v, ReadContext& ctx, const std::string& field) {
    if (!v.is_number()) ctx.Fail(field, "expected a number");
    double d = v.get<double>();
    // Parsed JSON text cannot hold NaN or infinity, but a Json value built in code can.
    if (!std::isfinite(d)) ctx.Fail(field, "expected a finite number");
    return static_cast<float>(d);
}

Json FloatToJson(float v) {
    // A float widened to double prints with up to 17 digits (0.1f -> 0.10000000149011612). Take the
    // float's own shortest form instead, as the double of that decimal, and keep it only if it reads
    // back to the same float; otherwise the widened value, which always does.
    if (!std::isfinite(v)) return static_cast<double>(v);
    char buf[32];
    // 0.1f prints as "0.1" with no terminating zero, so written.ptr tells from_chars where the
    // text ends. The double 0.1 narrows back to 0.1f and is kept.
    auto written = std::to_chars(buf, buf + sizeof buf, v);
    double shortest = 0;
    if (written.ec != std::errc() || std::from_chars(buf, written.ptr, shortest).ec != std::errc() ||
        static_cast<float>(shortest) != v)
        return static_cast<double>(v);
    return shortest;
}

void Numbers(const Json& v, float* out, size_t minCount, size_t maxCount, ReadContext& ctx,
             const std::string& field) {
    if (!v.is_array() || v.size() < minCount || v.size() > maxCount) {
        std::string want = minCount == maxCount
                               ? std::to_string(minCount)
                               : std::to_string(minCount) + " to " + std::to_string(maxCount);
        ctx.Fail(field, "expected a list of " + want + " numbers");
    }
    // Entries of `out` past the end of the list stay as they are, so a caller with an optional
    // last value fills it in first.
    for (size_t i = 0; i < v.size(); ++i) out[i] = Number(v[i], ctx, field);
}

SceneObject* ResolveReference(const Json& v, ReadContext& ctx, const std::string& field) {
    if (v.is_object()) {
        // Exactly one key is allowed, so a stray second key is an error and not silently ignored.
        if (v.size() != 1 || !v.contains("template") || !v["template"].is_string())
            ctx.Fail(field, "a reference object must be {\"template\": path}");
        if (!ctx.GetResources()) ctx.Fail(field, "no resource loader for template references");
        auto t = ctx.GetResources()->TryLoad<TemplateAsset>(v["template"].get<std::string>());
        if (!t) ctx.Fail(field, t.Error());
        return (*t)->Root();
    }
    std::string path = v.get<std::string>();
    // An unset resolver and a path that names nothing both give null and end in the same error.
    SceneObject* target = ctx.resolvePath ? ctx.resolvePath(path) : nullptr;
    if (!target) ctx.Fail(field, "broken reference: no object at '" + path + "'");
    return target;
}

}  // namespace Gv::Codec

namespace Gv {

void FieldCodec<Color>::Read(const Json& v, Color& out, ReadContext& ctx, const std::string& f) {
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        // Turns the two digits at `at` into 0..1: "80" makes x 8, then 8 * 16 + 0 = 128, and 128 /
        // 255 is about 0.502.
        auto hex = [&](size_t at) -> float {
            unsigned x = 0;
            for (size_t i = at; i < at + 2; ++i) {
                char c = s[i];
                x *= 16;
                if (c >= '0' && c <= '9')
                    x += static_cast<unsigned>(c - '0');
                else if (c >= 'a' && c <= 'f')
                    x += static_cast<unsigned>(c - 'a' + 10);
                else if (c >= 'A' && c <= 'F')
                    x += static_cast<unsigned>(c - 'A' + 10);
                else
                    ctx.Fail(f, "bad hex colour '" + s + "'");
            }
            return static_cast<float>(x) / 255.0f;
        };
        // The length comes first, so that s[0] and the last digit pair, at 7 and 8 in the long
        // form, exist.
        if (s.size() != 7 && s.size() != 9) ctx.Fail(f, "expected #RRGGBB or #RRGGBBAA");
        if (s[0] != '#') ctx.Fail(f, "expected #RRGGBB or #RRGGBBAA");
        out = {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
        return;
    }
    // Alpha starts at 1, so a list of three numbers gives an opaque colour.
    float n[4] = {0, 0, 0, 1};
    Codec::Numbers(v, n, 3, 4, ctx, f);
    out = {n[0], n[1], n[2], n[3]};
}

}  // namespace Gv
