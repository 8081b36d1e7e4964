/*
 * Turns an image's sprite, colour and fill settings into coloured, textured quads appended to the
 * caller's list. Populate fades the tint, then takes texture coordinates from UvOf and the target
 * area from DrawnRect, and branches into one whole quad, a grid of up to nine cells, a cropped
 * bar, or a fan of triangles from RadialFill. The pieces are worked out in fractions of the unit
 * square, and LerpUv maps the same fractions into the sprite, so picture and geometry stay
 * aligned.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace Gv::UI {

namespace {

struct SpriteUv {
    Vector2 min{0, 0}, max{1, 1};
    const Gv::Image* image = nullptr;
    Vector2 pixelSize;  // the sprite's size in pixels
};

SpriteUv UvOf(const Sprite* s) {
    SpriteUv u;
    if (!s || !s->image || s->image->width <= 0 || s->image->height <= 0) return u;
    float w = static_cast<float>(s->image->width), h = static_cast<float>(s->image->height);
    Rect r = s->rect.width > 0 && s->rect.height > 0 ? s->rect : Rect{0, 0, w, h};
    u.min = {r.xMin() / w, r.yMin() / h};
    u.max = {r.xMax() / w, r.yMax() / h};
    u.image = s->image.get();
    u.pixelSize = {r.width, r.height};
    return u;
}

Vector2 LerpUv(const SpriteUv& u, Vector2 t) {
    return {u.min.x + (u.max.x - u.min.x) * t.x, u.min.y + (u.max.y - u.min.y) * t.y};
}

// A triangle as a quad whose last two corners coincide.
UiQuad Triangle(const Matrix4x4& m, const Rect& r, const SpriteUv& u, const Vector2 (&n)[3], Color tint,
                const Rect& clip) {
    UiQuad q;
    for (int i = 0; i < 4; ++i) {
        // Indices 2 and 3 both read the third point, which closes the quad into a triangle.
        Vector2 t = n[std::min(i, 2)];
        Vector3 p = m.MultiplyPoint({r.xMin() + r.width * t.x, r.yMin() + r.height * t.y, 0});
        q.corners[i] = {p.x, p.y};
        q.uv[i] = LerpUv(u, t);
    }
    q.color = tint;
    q.image = u.image;
    q.clip = clip;
    return q;
}

// Where a ray from `c` (inside the unit square) at `degrees` leaves the square.
Vector2 ExitPoint(Vector2 c, float degrees) {
    float a = degrees * Deg2Rad;
    Vector2 d{std::cos(a), std::sin(a)};
    float t = 1e9f;
    // Near-zero components are skipped, not just exact zeros. For 90 degrees from (0, 0) the float
    // cosine can come out slightly negative, and dividing by it would give t = 0 and collapse the
    // point onto the centre.
    if (d.x > 1e-6f) t = std::min(t, (1 - c.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, -c.x / d.x);
    if (d.y > 1e-6f) t = std::min(t, (1 - c.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, -c.y / d.y);
    Vector2 p = c + d * t;
    return {Mathf::Clamp01(p.x), Mathf::Clamp01(p.y)};
}

// The part of the unit square swept from `start` through `sweep` degrees about `c`, as a fan of
// triangles split at the square's corners (so each piece has both outer points on one edge).
void RadialFill(std::vector<UiQuad>& out, const Matrix4x4& m, const Rect& r, const SpriteUv& u, Vector2 c,
                float start, float sweep, Color tint, const Rect& clip) {
    // Six entries are the maximum: the start, four corners and the end, giving at most five
    // triangles.
    std::array<float, 6> angles{};
    int n = 0;
    angles[n++] = 0;
    const Vector2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (Vector2 k : corners) {
        Vector2 d = k - c;
        // A centre lying on a corner has no direction to that corner, so it makes no split.
        if (d.SqrMagnitude() < 1e-10f) continue;
        float a = std::atan2(d.y, d.x) * Rad2Deg - start;  // relative to the start, in sweep direction
        if (sweep < 0) a = -a;
        a = std::fmod(a, 360.0f);
        if (a < 0) a += 360.0f;
        // Corners at either end of the sweep are dropped, since they would add slivers without
        // area. A clockwise quarter turn from the bottom centre direction has corners at 45, 135,
        // 225 and 315; with a sweep of 90 just 45 is kept, giving two triangles.
        if (a > 1e-4f && a < std::fabs(sweep) - 1e-4f) angles[n++] = a;
    }
    angles[n++] = std::fabs(sweep);
    // Corners were visited in a fixed order, not in sweep order. The first and last entries are
    // already in place and stay out of the sort.
    std::sort(angles.begin() + 1, angles.begin() + n - 1);
    float dir = sweep < 0 ? -1.0f : 1.0f;
    for (int i = 0; i + 1 < n; ++i) {
        Vector2 tri[3] = {c, ExitPoint(c, start + dir * angles[i]),
                          ExitPoint(c, start + dir * angles[i + 1])};
        out.push_back(Triangle(m, r, u, tri, tint, clip));
    }
}

}  // namespace

// The spare space is split by the pivot, so the pivot keeps its relative place in the narrowed
// rectangle. A square sprite in a 200x100 rectangle with pivot 0.5 becomes 100 wide and moves 50
// to the right. Sliced images skip this because their middle stretches to fit.
Rect Image::DrawnRect() const {
    RectTransform* rt = GetRectTransform();
    if (!rt) return {};
    Rect r = rt->GetRect();
    if (!preserveAspect || type == Type::Sliced) return r;
    SpriteUv u = UvOf(sprite.get());
    if (u.pixelSize.x <= 0 || u.pixelSize.y <= 0 || r.width <= 0 || r.height <= 0) return r;
    float spriteAspect = u.pixelSize.x / u.pixelSize.y;
    Vector2 pv = rt->pivot;
    if (r.width / r.height > spriteAspect) {
        float w = r.height * spriteAspect;
        return {r.x + (r.width - w) * pv.x, r.y, w, r.height};
    }
    float h = r.width / spriteAspect;
    return {r.x, r.y + (r.height - h) * pv.y, r.width, h};
}

void Image::Populate(std::vector<UiQuad>& out, const DrawContext& ctx) {
    RectTransform* rt = GetRectTransform();
    if (!rt) return;
    Color tint = color;
    tint.a *= ctx.alpha;
    if (tint.a <= 0) return;
    Matrix4x4 m = Object().LocalToWorldMatrix();
    SpriteUv u = UvOf(sprite.get());
    Rect r = DrawnRect();

    // A sliced image without a sprite or borders has nothing to slice and is drawn whole. Past
    // this test, the sliced branch can rely on a non-null sprite.
    if (type == Type::Simple || (type == Type::Sliced && (!sprite || sprite->border == Vector4{}))) {
        out.push_back(MakeQuad(m, r, u.min, u.max, tint, u.image, ctx.clip));
        return;
    }

    if (type == Type::Sliced) {
        // Borders are sprite pixels; at 100 pixels per unit one pixel is one canvas unit. Borders wider
        // than the rectangle shrink together.
        float k = 100.0f / (sprite->pixelsPerUnit > 0 ? sprite->pixelsPerUnit : 100.0f);
        Vector4 b = sprite->border;  // left, bottom, right, top
        float l = b.x * k, bo = b.y * k, ri = b.z * k, t = b.w * k;
        // With borders of 30 and 30 in a width of 40, both scale by 40/60 to 20 and the middle
        // column vanishes. The texture coordinates below still use the full border, so the border
        // art is squeezed, not cropped.
        if (l + ri > r.width && l + ri > 0) {
            float s = r.width / (l + ri);
            l *= s;
            ri *= s;
        }
        if (bo + t > r.height && bo + t > 0) {
            float s = r.height / (bo + t);
            bo *= s;
            t *= s;
        }
        const float xs[4] = {r.xMin(), r.xMin() + l, r.xMax() - ri, r.xMax()};
        const float ys[4] = {r.yMin(), r.yMin() + bo, r.yMax() - t, r.yMax()};
        Vector2 px = u.pixelSize;
        // Border widths as fractions of the sprite: 16 pixel borders on a 64 pixel sprite give 0,
        // 0.25, 0.75, 1.
        const float us[4] = {0, px.x > 0 ? b.x / px.x : 0, px.x > 0 ? 1 - b.z / px.x : 1, 1};
        const float vs[4] = {0, px.y > 0 ? b.y / px.y : 0, px.y > 0 ? 1 - b.w / px.y : 1, 1};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                if (i == 1 && j == 1 && !fillCenter) continue;
                Rect cell{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
                // A missing border, or a middle used up by the borders, leaves cells without area.
                if (cell.width <= 0 || cell.height <= 0) continue;
                out.push_back(MakeQuad(m, cell, LerpUv(u, {us[i], vs[j]}), LerpUv(u, {us[i + 1], vs[j + 1]}),
                                       tint, u.image, ctx.clip));
            }
        return;
    }

    // Filled.
    float f = Mathf::Clamp01(fillAmount);
    if (f <= 0) return;
    switch (fillMethod) {
        case FillMethod::Horizontal:
        case FillMethod::Vertical: {
            bool horiz = fillMethod == FillMethod::Horizontal;
            bool fromMax = fillOrigin == 1;
            Vector2 t0{0, 0}, t1{1, 1};
            // The references pick the axis to shorten; the other axis keeps its full 0..1 span.
            // Since t0 and t1 crop both rectangle and texture, the bar uncovers the picture
            // instead of squeezing it. At 0.25 from the maximum side, lo becomes 0.75 and the last
            // quarter shows.
            float& lo = horiz ? t0.x : t0.y;
            float& hi = horiz ? t1.x : t1.y;
            if (fromMax)
                lo = 1 - f;
            else
                hi = f;
            Rect part{r.x + r.width * t0.x, r.y + r.height * t0.y, r.width * (t1.x - t0.x),
                      r.height * (t1.y - t0.y)};
            out.push_back(MakeQuad(m, part, LerpUv(u, t0), LerpUv(u, t1), tint, u.image, ctx.clip));
            return;
        }
        case FillMethod::Radial90: {
            static const Vector2 centres[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            // The double modulo wraps negative origins too: -1 becomes 3.
            int k = ((fillOrigin % 4) + 4) % 4;
            // The start is the square's edge that leads the 90 degree turn into the inside. For
            // the bottom-left corner, clockwise starts at 90 (up) and counter-clockwise at 0
            // (right).
            float start = fillClockwise ? 90.0f - 90.0f * k : -90.0f * k;
            RadialFill(out, m, r, u, centres[k], start, (fillClockwise ? -90.0f : 90.0f) * f, tint, ctx.clip);
            return;
        }
        case FillMethod::Radial180: {
            static const Vector2 centres[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
            int k = ((fillOrigin % 4) + 4) % 4;
            // Each start lies along the edge holding the centre, so the half turn passes through
            // the inside. At the bottom edge, clockwise goes from 180 over the top to 0.
            float start = fillClockwise ? 180.0f - 90.0f * k : -90.0f * k;
            RadialFill(out, m, r, u, centres[k], start, (fillClockwise ? -180.0f : 180.0f) * f, tint,
                       ctx.clip);
            return;
        }
        case FillMethod::Radial360: {
            int k = ((fillOrigin % 4) + 4) % 4;
            // The direction does not affect the start here, because a full turn can leave from it
            // either way.
            float start = -90.0f + 90.0f * k;
            RadialFill(out, m, r, u, {0.5f, 0.5f}, start, (fillClockwise ? -360.0f : 360.0f) * f, tint,
                       ctx.clip);
            return;
        }
    }
}

}  // namespace Gv::UI
