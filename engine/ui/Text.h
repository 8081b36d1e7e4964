#pragma once
// Text widgets. The text is rasterised (SDL2_ttf, white, anti-aliased) into a CPU image only when
// the text, font, size or wrapping width changes; colour and opacity tint the quad, so changing
// them costs nothing. The image is placed in the rectangle by the alignment.
#include <algorithm>
#include <memory>
#include <string>

#include "engine/render/Image.h"
#include "engine/ui/Graphic.h"

namespace Gv::UI {

/// Where the text block sits inside the rectangle (and how its lines align).
enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class TextGraphic : public Graphic {
public:
    /// Font size in canvas units.
    int fontSize = 36;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    /// Breaks lines at the rectangle's width (explicit newlines always break).
    bool wordWrap = false;

    const std::string& Text() const { return text; }
    /// Sets the text (UTF-8); rasterised again at the next draw.
    void SetText(std::string value);
    /// The font's resource path without extension, such as "Fonts/DejaVuSans-Bold".
    const std::string& Font() const { return font; }
    void SetFont(std::string path);

    /// The rasterised text for the current settings (rasterising it now if they changed), or null
    /// when there is nothing to show or the font cannot be opened. Owned by the widget; valid until
    /// the next change.
    const Gv::Image* TextImage();
    /// The text block's size in canvas units (the image's pixels ÷ the canvas scale).
    Vector2 PreferredSize();

    void Populate(std::vector<UiQuad>& out, const DrawContext& context) override;

protected:
    /// The smallest size the font may shrink to so the text fits its rectangle; 0 never shrinks.
    virtual int ShrinkLimit() const { return 0; }

    template <typename C>
    static void ReflectText(TypeBuilder<C>& t) {
        ReflectGraphic(t);
        t.Field("text", &TextGraphic::text)
            .Field("font", &TextGraphic::font)
            .Field("fontSize", &TextGraphic::fontSize)
            .Field("alignment", &TextGraphic::alignment)
            .Field("wordWrap", &TextGraphic::wordWrap);
    }

private:
    void Rasterise(float scaleFactor);
    float CanvasScale() const;

    std::string text;
    std::string font = "Fonts/DejaVuSans";
    // What the current image was made from.
    std::unique_ptr<Gv::Image> image;
    bool dirty = true;
    int madeAlignment = -1;
    int madeFontSize = -1;
    int madeShrink = -1;
    Vector2 madeRectSize;
    float madeScale = 0;
};

/// The plain text widget.
class Text : public TextGraphic {
    GRAVELIN_COMPONENT(Text)
public:
    static void Reflect(TypeBuilder<Text>& t) { ReflectText(t); }
};

/// The text label: wraps by default and can shrink its font to fit its rectangle.
class TextLabel : public TextGraphic {
    GRAVELIN_COMPONENT(TextLabel)
public:
    TextLabel() { wordWrap = true; }
    /// Shrinks the font (down to `fontSizeMin`) until the text fits the rectangle.
    bool enableAutoSizing = false;
    int fontSizeMin = 12;

    static void Reflect(TypeBuilder<TextLabel>& t) {
        ReflectText(t);
        t.Field("enableAutoSizing", &TextLabel::enableAutoSizing)
            .Field("fontSizeMin", &TextLabel::fontSizeMin);
    }

protected:
    int ShrinkLimit() const override { return enableAutoSizing ? std::max(1, fontSizeMin) : 0; }
};

}  // namespace Gv::UI
