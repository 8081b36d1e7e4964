// What the widgets hand the renderer: image quads (simple, sliced, filled), opacity, and text
// rasterised only when it changes.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/render/DrawQueue.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

namespace Gv::Tests {
namespace {

// Area of a quad (corners in order), by the shoelace formula; degenerate triangles count right.
float Area(const UiQuad& q) {
    float a = 0;
    for (int i = 0; i < 4; ++i) {
        Vector2 p = q.corners[i], n = q.corners[(i + 1) % 4];
        a += p.x * n.y - n.x * p.y;
    }
    return std::fabs(a) * 0.5f;
}

struct DrawFixture : UiFixture {
    std::vector<UiQuad>& Quads() {
        auto& q = t.engine().Service<DrawQueue>();
        q.Clear();
        ui().Draw(q);
        return q.uiQuads;
    }
};

TEST(ImageDraw, FillAmountCoversThatShareOfTheRectangle) {
    using FM = UI::Image::FillMethod;
    struct Case {
        FM method;
        int origin;
        bool clockwise;
        float amount;
    };
    const Case cases[] = {
        {FM::Horizontal, 0, true, 0.5f}, {FM::Horizontal, 1, true, 0.25f}, {FM::Vertical, 0, true, 0.7f},
        {FM::Radial90, 0, true, 0.3f},   {FM::Radial90, 2, false, 0.8f},   {FM::Radial180, 1, true, 0.5f},
        {FM::Radial180, 3, false, 0.9f}, {FM::Radial360, 0, true, 0.125f}, {FM::Radial360, 2, false, 0.6f},
        {FM::Radial360, 1, true, 1.0f},
    };
    for (const auto& c : cases) {
        DrawFixture f;
        UI::Canvas* canvas = f.MakeCanvas();
        // A square, so equal angles sweep equal areas where the sweep is symmetric.
        auto* img = f.MakeImage(&canvas->Object(), "Fill", {100, 100}, {200, 200});
        img->type = UI::Image::Type::Filled;
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->fillClockwise = c.clockwise;
        img->fillAmount = c.amount;
        float area = 0;
        for (const UiQuad& q : f.Quads()) {
            area += Area(q);
            for (const Vector2& p : q.corners) {
                EXPECT_GE(p.x, 100 - 1e-3f);
                EXPECT_LE(p.x, 300 + 1e-3f);
            }
        }
        // Worked by hand on the 200×200 square. Straight fills, and sweeps that end on an
        // eighth-turn from an edge's middle, cover the amount exactly; otherwise add or take away
        // the right triangle between the last ray and the edge it crosses.
        float expected = 40000 * c.amount;
        if (c.method == FM::Radial90) {  // swept about a corner, from one edge
            float a = 90 * c.amount * Deg2Rad;
            expected = a <= Pi / 4 ? 0.5f * 200 * 200 * std::tan(a)
                                   : 40000 - 0.5f * 200 * 200 * std::tan(Pi / 2 - a);
        } else if (c.method == FM::Radial180 && c.amount == 0.9f) {  // 18 degrees short of the edge
            expected = 40000 - 0.5f * 100 * 100 * std::tan(18 * Deg2Rad);
        } else if (c.method == FM::Radial360 && c.amount == 0.6f) {  // half a turn, then 36 degrees
            expected = 20000 + 0.5f * 100 * 100 * std::tan(36 * Deg2Rad);
        }
        EXPECT_NEAR(area, expected, 1.0f)
            << static_cast<int>(c.method) << " origin " << c.origin << " amount " << c.amount;
    }
}

TEST(ImageDraw, SlicedKeepsBordersAndGroupsFadeInDrawingOrder) {
    DrawFixture f;
    UI::Canvas* canvas = f.MakeCanvas();
    auto sprite = std::make_shared<Sprite>();
    sprite->image = std::make_shared<Gv::Image>(64, 32, Color32{255, 255, 255, 255});
    sprite->rect = {0, 0, 64, 32};
    sprite->border = {8, 4, 8, 4};
    auto* panel = f.MakeImage(&canvas->Object(), "Panel", {0, 0}, {300, 100});
    panel->sprite = sprite;
    panel->type = UI::Image::Type::Sliced;
    auto* icon = f.MakeImage(&canvas->Object(), "Icon", {10, 10}, {20, 20});
    icon->color = {1, 0, 0, 0.5f};
    canvas->Object().AddComponent<UI::CanvasGroup>()->alpha = 0.5f;

    auto& quads = f.Quads();
    ASSERT_EQ(quads.size(), 10u);  // nine slices, then the icon on top
    // Bottom-left slice: 8×4 units, texture from (0,0) to (8/64, 4/32).
    EXPECT_TRUE(Near(quads[0].corners[2], {8, 4}));
    EXPECT_TRUE(Near(quads[0].uv[2], {0.125f, 0.125f}));
    // Centre slice stretches between the borders.
    EXPECT_TRUE(Near(quads[4].corners[0], {8, 4}));
    EXPECT_TRUE(Near(quads[4].corners[2], {292, 96}));
    EXPECT_EQ(quads[4].image, sprite->image.get());
    EXPECT_FLOAT_EQ(quads[0].color.a, 0.5f);
    EXPECT_EQ(quads[9].image, nullptr);
    EXPECT_FLOAT_EQ(quads[9].color.a, 0.25f);
    EXPECT_TRUE(Near(quads[9].corners[0], {10, 10}));

    // Hidden groups and switched-off objects draw nothing.
    icon->Object().SetActive(false);
    canvas->Object().GetComponent<UI::CanvasGroup>()->alpha = 0;
    EXPECT_TRUE(f.Quads().empty());
}

TEST(ImageDraw, PreserveAspectFitsTheSpriteAboutThePivot) {
    DrawFixture f;
    UI::Canvas* canvas = f.MakeCanvas();
    auto sprite = std::make_shared<Sprite>();
    sprite->image = std::make_shared<Gv::Image>(100, 50);
    auto* img = f.MakeImage(&canvas->Object(), "Pic", {0, 0}, {200, 200});
    img->sprite = sprite;
    img->preserveAspect = true;
    Rect r = img->DrawnRect();  // pivot at the lower-left: the 2:1 picture sits at the bottom
    EXPECT_EQ(r, (Rect{0, 0, 200, 100}));
    img->GetRectTransform()->pivot = {0.5f, 0.5f};
    EXPECT_EQ(img->DrawnRect(), (Rect{-100, -50, 200, 100}));
}

TEST(TextDraw, LabelRasterisesOnlyWhenItsTextOrSizeChanges) {
    DrawFixture f;
    UI::Canvas* canvas = f.MakeCanvas(540, 960, {1080, 1920});  // half a pixel per unit
    auto* rt = f.MakeRect(&canvas->Object(), "Title", {0, 0}, {0, 0}, {540, 960}, {1000, 200});
    auto* label = rt->Object().AddComponent<UI::TextLabel>();
    EXPECT_EQ(label->TextImage(), nullptr);  // nothing to show yet
    label->SetText("LEVEL  1");
    const Gv::Image* img = label->TextImage();
    ASSERT_NE(img, nullptr);
    EXPECT_GT(img->width, 0);
    // Some pixels are ink, some are clear.
    int ink = 0;
    for (const Color32& p : img->pixels) ink += p.a > 128;
    EXPECT_GT(ink, 20);
    EXPECT_LT(ink, img->width * img->height);
    // Rasterised at 36 units × 0.5 = 18 pixels: the image is about one line of that size.
    EXPECT_GT(img->height, 14);
    EXPECT_LT(img->height, 30);
    int shortWidth = img->width, shortHeight = img->height;
    uint32_t version = img->version;

    // Same settings again, and a colour change: the same image.
    label->color = Color::Red();
    EXPECT_EQ(label->TextImage(), img);
    EXPECT_EQ(img->version, version);

    label->SetText("LEVEL  1000");
    EXPECT_GT(label->TextImage()->width, shortWidth);
    label->fontSize = 72;
    EXPECT_GT(label->TextImage()->height, shortHeight * 3 / 2);

    // Drawn as one tinted quad of the image's size in pixels, centred in the rectangle.
    auto& quads = f.Quads();
    ASSERT_EQ(quads.size(), 1u);
    const UiQuad& q = quads[0];
    EXPECT_EQ(q.image, label->TextImage());
    EXPECT_EQ(q.color, Color::Red());
    float w = q.corners[2].x - q.corners[0].x, h = q.corners[2].y - q.corners[0].y;
    EXPECT_NEAR(w, static_cast<float>(q.image->width), 0.01f);
    EXPECT_NEAR(h, static_cast<float>(q.image->height), 0.01f);
    EXPECT_NEAR((q.corners[0].x + q.corners[2].x) / 2, 270, 0.5f);
    EXPECT_NEAR((q.corners[0].y + q.corners[2].y) / 2, 480, 0.5f);
}

TEST(TextDraw, WrapsAtTheRectangleAndShrinksToFit) {
    DrawFixture f;
    UI::Canvas* canvas = f.MakeCanvas();
    auto* rt = f.MakeRect(&canvas->Object(), "Box", {0, 0}, {0, 0}, {0, 0}, {300, 400});
    auto* label = rt->Object().AddComponent<UI::TextLabel>();
    label->SetText("Drag your finger across the screen to aim, release to fire");
    const Gv::Image* img = label->TextImage();
    ASSERT_NE(img, nullptr);
    EXPECT_LE(img->width, 300);
    EXPECT_GT(img->height, 36 * 2);  // several lines
    int wrappedHeight = img->height;
    // Autosizing shrinks the font until the block fits a shorter box.
    rt->sizeDelta = {300, 60};
    label->enableAutoSizing = true;
    img = label->TextImage();
    ASSERT_NE(img, nullptr);
    EXPECT_LE(img->height, 60);
    EXPECT_LT(img->height, wrappedHeight);
}

TEST(TextDraw, MissingFontIsReportedOnceAndDrawsNothing) {
    DrawFixture f;
    UI::Canvas* canvas = f.MakeCanvas();
    auto* rt = f.MakeRect(&canvas->Object(), "Box", {0, 0}, {0, 0}, {0, 0}, {300, 100});
    auto* text = rt->Object().AddComponent<UI::Text>();
    text->SetFont("Fonts/NoSuchFont");
    text->SetText("hello");
    EXPECT_TRUE(f.Quads().empty());
    text->SetText("hello again");
    EXPECT_TRUE(f.Quads().empty());
    int errors = 0;
    for (const auto& e : f.t.log().Entries())
        if (e.message.find("Fonts/NoSuchFont") != std::string::npos) ++errors;
    EXPECT_EQ(errors, 1);
}

}  // namespace
}  // namespace Gv::Tests
