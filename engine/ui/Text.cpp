/*
 * Turns a string into one white image in screen pixels and places it as a single tinted quad.
 * TextImage and Populate both go through Rasterise, which compares the current settings with those
 * the cached image was made from and renders again only on a difference. SetText and SetFont just
 * raise the dirty flag, while the public fields are compared by value, so assigning them directly
 * is enough. The one cached image is shared by measuring and drawing, and a change of scale
 * replaces it.
 */
#include "engine/ui/Text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <cstring>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FontCache.h"
#include "engine/ui/RectTransform.h"

namespace Gv::UI {

namespace {

// The anchors are numbered row by row: MiddleRight is 5, so its column is 5 % 3 = 2 and its row 5
// / 3 = 1.
int Column(TextAnchor a) {
    return static_cast<int>(a) % 3;
}  // 0 left, 1 centre, 2 right
int Row(TextAnchor a) {
    return static_cast<int>(a) / 3;
}  // 0 upper, 1 middle, 2 lower

// Renders `text` white into a new image (bottom row first), or null when there is nothing to draw.
std::unique_ptr<Gv::Image> Render(TTF_Font* font, const std::string& text, int wrapPixels, TextAnchor align) {
    if (!font || text.empty()) return nullptr;
    int wrapAlign = Column(align) == 0
                        ? TTF_WRAPPED_ALIGN_LEFT
                        : (Column(align) == 1 ? TTF_WRAPPED_ALIGN_CENTER : TTF_WRAPPED_ALIGN_RIGHT);
    // Alignment is kept in the font object rather than passed to the render call, so it is set
    // before each render.
    TTF_SetFontWrappedAlign(font, wrapAlign);
    // Wrapped surfaces are as wide as the wrap width; text that fits on its line is rendered
    // unwrapped so the image is as wide as the text.
    int w = 0, h = 0;
    // TTF_SizeUTF8 measures a single line, so text with newlines skips this test. If measuring
    // fails, the wrap width stays.
    if (wrapPixels > 0 && text.find('\n') == std::string::npos &&
        TTF_SizeUTF8(font, text.c_str(), &w, &h) == 0 && w <= wrapPixels)
        wrapPixels = 0;
    // Wrapped rendering with width 0 breaks only at newlines.
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                    static_cast<Uint32>(std::max(0, wrapPixels)));
    if (!s) return nullptr;
    // RGBA32 fixes the byte order to R, G, B, A at four bytes a pixel, which the row copy below
    // relies on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) return nullptr;
    auto img = std::make_unique<Gv::Image>(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
        // SDL stores the top row first, so rows are flipped: with height 10, source row 0 lands in
        // row 9. The source steps by pitch because its rows may be padded.
        std::memcpy(&img->At(0, rgba->h - 1 - y), row, static_cast<size_t>(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    img->Touch();
    return img;
}

}  // namespace

void TextGraphic::SetText(std::string value) {
    if (value == text) return;
    text = std::move(value);
    dirty = true;
}

void TextGraphic::SetFont(std::string path) {
    if (path == font) return;
    font = std::move(path);
    dirty = true;
}

float TextGraphic::CanvasScale() const {
    auto* canvas = Object().GetComponentInParent<Canvas>();
    return canvas && canvas->IsActiveAndEnabled() ? canvas->ScaleFactor() : 1.0f;
}

void TextGraphic::Rasterise(float scale) {
    RectTransform* rt = GetRectTransform();
    Vector2 rectSize = rt ? rt->GetRect().Size() : Vector2{};
    bool needsRect = wordWrap || ShrinkLimit() > 0;
    // Without wrapping or shrinking the rectangle cannot affect the image, so its size is zeroed
    // and resizing causes no new render.
    if (!needsRect) rectSize = {};
    if (!dirty && madeFontSize == fontSize && madeScale == scale &&
        madeAlignment == static_cast<int>(alignment) && madeShrink == ShrinkLimit() &&
        madeRectSize == rectSize)
        return;
    // The settings are recorded before rendering, so a null result is also remembered and not
    // retried until something changes.
    dirty = false;
    madeFontSize = fontSize;
    madeScale = scale;
    madeAlignment = static_cast<int>(alignment);
    madeShrink = ShrinkLimit();
    madeRectSize = rectSize;
    image.reset();

    int wrap = wordWrap ? static_cast<int>(std::lround(rectSize.x * scale)) : 0;
    auto& fonts = GetEngine().Service<FontCache>();
    int size = std::max(1, fontSize);
    // Capping the limit at the font size means it never enlarges text. With no limit both are
    // equal and the loop ends after one render.
    int smallest = ShrinkLimit() > 0 ? std::min(size, ShrinkLimit()) : size;
    for (;;) {
        int px = std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * scale)));
        image = Render(fonts.Get(GetEngine(), font, px), text, wrap, alignment);
        // A null image counts as fitting, which ends the loop; the half pixel allows for rounding.
        bool fits = !image ||
                    (image->width <= rectSize.x * scale + 0.5f && image->height <= rectSize.y * scale + 0.5f);
        if (fits || size <= smallest) break;
        // Shrinks by a tenth, at least 1, and stops at the limit: 36, 33, 30, 27, 25 and so on.
        size = std::max(smallest, size - std::max(1, size / 10));
    }
}

const Gv::Image* TextGraphic::TextImage() {
    Rasterise(CanvasScale());
    return image.get();
}

Vector2 TextGraphic::PreferredSize() {
    float scale = CanvasScale();
    const Gv::Image* img = TextImage();
    if (!img) return {};
    // An image 300 pixels wide at scale 2 measures 150 units. Wrapped text is measured at the
    // rectangle's current width.
    return {static_cast<float>(img->width) / scale, static_cast<float>(img->height) / scale};
}

void TextGraphic::Populate(std::vector<UiQuad>& out, const DrawContext& ctx) {
    RectTransform* rt = GetRectTransform();
    if (!rt) return;
    Rasterise(ctx.scaleFactor > 0 ? ctx.scaleFactor : 1.0f);
    if (!image) return;
    Color tint = color;
    tint.a *= ctx.alpha;
    if (tint.a <= 0) return;
    // The image keeps its pixel size on screen: its extent in canvas units is pixels ÷ scale.
    float scale = ctx.scaleFactor > 0 ? ctx.scaleFactor : 1.0f;
    Vector2 size{static_cast<float>(image->width) / scale, static_cast<float>(image->height) / scale};
    Rect r = rt->GetRect();
    // The factors share out the space left over: an 80 wide text centred in 200 starts 60 in. Text
    // larger than the rectangle makes this negative and overhangs.
    float fx = Column(alignment) * 0.5f;      // 0, 0.5, 1 across
    float fy = 1.0f - Row(alignment) * 0.5f;  // 1, 0.5, 0 up
    float x = r.xMin() + (r.width - size.x) * fx;
    float y = r.yMin() + (r.height - size.y) * fy;
    out.push_back(MakeQuad(Object().LocalToWorldMatrix(), {x, y, size.x, size.y}, {0, 0}, {1, 1}, tint,
                           image.get(), ctx.clip));
}

}  // namespace Gv::UI
