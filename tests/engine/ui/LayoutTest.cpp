// Rectangle layout, canvas scaling, screen-to-rectangle conversion and hit-testing order.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask.h"

namespace Gv::Tests {
namespace {

// A 400×200 panel, its lower-left corner at screen (100, 300), holds one child per case. Expected
// corners worked out by hand from anchors, pivot, anchored position and size.
struct LayoutCase {
    const char* what;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Vector2 worldMin, worldMax;
};

TEST(RectLayout, ChildCornersFollowAnchorsPivotAndOffsets) {
    const LayoutCase cases[] = {
        // Point anchor in the middle: the pivot sits at the panel's centre (300, 400) + position.
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, -20}, {50, 40}, {285, 360}, {335, 400}},
        // Pivot at the lower-left corner, anchored at the panel's lower-left corner.
        {"corner pivot", {0, 0}, {0, 0}, {0, 0}, {5, 6}, {30, 20}, {105, 306}, {135, 326}},
        // Top-right anchor, pivot top-right: hangs inside the corner (500, 500).
        {"top right", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {40, 30}, {450, 460}, {490, 490}},
        // Stretched over the whole panel, inset 10 on each side (sizeDelta -20, -20).
        {"stretched inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {110, 310}, {490, 490}},
        // Stretched horizontally over the right half, 50 tall, at the bottom edge.
        {"right half strip", {0.5f, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 50}, {300, 300}, {500, 350}},
        // Stretched with a lopsided pivot: the span is 400 wide, grown by 40; pivot 0.25 spreads the
        // growth 10 to the left and 30 to the right.
        {"lopsided pivot", {0, 0.5f}, {1, 0.5f}, {0.25f, 0.5f}, {0, 0}, {40, 10}, {90, 395}, {530, 405}},
    };
    for (const auto& c : cases) {
        UiFixture f;
        UI::Canvas* canvas = f.MakeCanvas();
        auto* panel = f.MakeRect(&canvas->Object(), "Panel", {0, 0}, {0, 0}, {100, 300}, {400, 200}, {0, 0});
        auto* r = f.MakeRect(&panel->Object(), "Child", c.anchorMin, c.anchorMax, c.anchoredPosition,
                             c.sizeDelta, c.pivot);
        Vector3 w[4];
        r->GetWorldCorners(w);
        EXPECT_TRUE(Near({w[0].x, w[0].y}, c.worldMin)) << c.what << ": " << w[0].x << "," << w[0].y;
        EXPECT_TRUE(Near({w[2].x, w[2].y}, c.worldMax)) << c.what << ": " << w[2].x << "," << w[2].y;
        EXPECT_TRUE(Near({w[1].x, w[1].y}, {c.worldMin.x, c.worldMax.y})) << c.what;
    }
}

TEST(RectLayout, OffsetsMoveOneCornerAndKeepTheOther) {
    UiFixture f;
    UI::Canvas* canvas = f.MakeCanvas();
    auto* r = f.MakeRect(&canvas->Object(), "Root", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    // Safe-area style insets: bottom 48, top 72 on a stretched rectangle.
    r->SetOffsetMin({0, 48});
    r->SetOffsetMax({0, -72});
    EXPECT_TRUE(Near(r->OffsetMin(), {0, 48}));
    EXPECT_TRUE(Near(r->OffsetMax(), {0, -72}));
    EXPECT_TRUE(Near(r->sizeDelta, {0, -120}));
    EXPECT_TRUE(Near(r->anchoredPosition, {0, -12}));
    Rect rect = r->GetRect();
    EXPECT_FLOAT_EQ(rect.height, 1920 - 120);
    Vector3 w[4];
    r->GetWorldCorners(w);
    EXPECT_TRUE(Near({w[0].x, w[0].y}, {0, 48}));
    EXPECT_TRUE(Near({w[2].x, w[2].y}, {1080, 1920 - 72}));

    // A point-anchored rectangle: moving the lower-left corner leaves the upper-right in place.
    auto* p = f.MakeRect(&canvas->Object(), "Box", {0, 0}, {0, 0}, {100, 100}, {50, 50}, {0.5f, 0.5f});
    Vector2 maxBefore = p->OffsetMax();
    p->SetOffsetMin({0, 0});
    EXPECT_TRUE(Near(p->OffsetMax(), maxBefore));
    EXPECT_TRUE(Near(p->OffsetMin(), {0, 0}));
}

TEST(RectLayout, CanvasScalerMapsReferenceUnitsToPixels) {
    // A 540×960 screen with the 1080×1920 reference: half a pixel per unit, so a rectangle
    // anchored at the top-right corner lands at the screen's top-right in pixels.
    UiFixture f;
    UI::Canvas* canvas = f.MakeCanvas(540, 960, {1080, 1920});
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 0.5f);
    auto* r = f.MakeRect(&canvas->Object(), "Corner", {1, 1}, {1, 1}, {0, 0}, {200, 100}, {1, 1});
    Vector3 w[4];
    r->GetWorldCorners(w);
    EXPECT_TRUE(Near({w[0].x, w[0].y}, {440, 910}));
    EXPECT_TRUE(Near({w[2].x, w[2].y}, {540, 960}));
    EXPECT_TRUE(Near(canvas->Object().GetComponent<UI::RectTransform>()->GetRect().Size(), {1080, 1920}));

    // Matching height on a wider screen follows the height; in between blends logarithmically.
    auto* scaler = canvas->Object().GetComponent<UI::CanvasScaler>();
    scaler->matchWidthOrHeight = 1;
    f.t.engine().GetScreen().SetSize(1080, 960);
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 0.5f);
    scaler->matchWidthOrHeight = 0.5f;
    EXPECT_NEAR(canvas->ScaleFactor(), std::sqrt(0.5f), 1e-5f);
}

TEST(CanvasScaler, ExpandKeepsTheWholeReferenceLayoutOnEveryScreenShape) {
    UI::CanvasScaler scaler;
    scaler.screenMatchMode = UI::CanvasScaler::ScreenMatchMode::Expand;
    scaler.matchWidthOrHeight = 0;  // ignored when expanding
    struct Case {
        Vector2 screen;
        float scale;  // the smaller of width ÷ 1080 and height ÷ 1920
    } cases[] = {{{540, 960}, 0.5f}, {{360, 1000}, 1.0f / 3}, {{900, 600}, 0.3125f}, {{1920, 1080}, 0.5625f}};
    for (const Case& c : cases) {
        float k = scaler.ComputeScaleFactor(c.screen);
        EXPECT_NEAR(k, c.scale, 1e-5f) << c.screen.x << "x" << c.screen.y;
        // The canvas covers the layout's 1080 × 1920 units on both sides.
        EXPECT_GE(c.screen.x / k, 1080 - 0.01f);
        EXPECT_GE(c.screen.y / k, 1920 - 0.01f);
    }
}

TEST(ScreenToRect, ConvertsIntoLocalSpaceAndFailsEdgeOn) {
    UiFixture f;
    UI::Canvas* canvas = f.MakeCanvas();
    auto* r = f.MakeRect(&canvas->Object(), "Box", {0, 0}, {0, 0}, {200, 300}, {100, 50}, {0.5f, 0.5f});
    struct Case {
        const char* what;
        Vector3 euler;
        Vector3 scale;
        Vector2 screen;
        bool ok;
        Vector2 local;
        bool inside;
    };
    const Case cases[] = {
        {"plain", {0, 0, 0}, {1, 1, 1}, {230, 310}, true, {30, 10}, true},
        {"outside", {0, 0, 0}, {1, 1, 1}, {260, 300}, true, {60, 0}, false},
        // Scaled by 2: screen offsets halve in local units.
        {"scaled", {0, 0, 0}, {2, 2, 1}, {260, 300}, true, {30, 0}, true},
        // Turned 90 degrees about Z: local +X points up the screen; the pivot stays at (200, 300).
        {"turned", {0, 0, 90}, {1, 1, 1}, {200, 340}, true, {40, 0}, true},
        // Tilted 60 degrees about X: screen heights stretch by 1 / cos 60.
        {"tilted", {60, 0, 0}, {1, 1, 1}, {200, 310}, true, {0, 20}, true},
        // Edge-on: no point of the screen maps onto it.
        {"edge-on", {0, 90, 0}, {1, 1, 1}, {200, 300}, false, {0, 0}, false},
    };
    for (const auto& c : cases) {
        r->Object().SetLocalEulerAngles(c.euler);
        r->Object().SetLocalScale(c.scale);
        Vector2 local{-1, -1};
        bool ok = UI::ScreenPointToLocalPointInRectangle(*r, c.screen, nullptr, local);
        EXPECT_EQ(ok, c.ok) << c.what;
        if (c.ok) {
            EXPECT_TRUE(Near(local, c.local, 1e-2f)) << c.what << ": " << local.x << "," << local.y;
        }
        EXPECT_EQ(UI::RectangleContainsScreenPoint(*r, c.screen), c.inside) << c.what;
    }
}

TEST(HitTest, FrontMostFirstAcrossSiblingsCanvasesAndGroups) {
    UiFixture f;
    UI::Canvas* back = f.MakeCanvas(1080, 1920, {}, 0);
    UI::Canvas* front = f.MakeCanvas(1080, 1920, {}, 5);
    // The front canvas is made second but this checks sort order, not creation: swap the orders.
    back->sortingOrder = 10;
    front->sortingOrder = 5;
    // Overlapping at (150, 150): A under B (later sibling), C a child of A, D on the other canvas.
    auto* a = f.MakeImage(&front->Object(), "A", {100, 100}, {200, 200});
    auto* c = f.MakeImage(&a->Object(), "C", {0, 0}, {100, 100});
    auto* b = f.MakeImage(&front->Object(), "B", {120, 120}, {100, 100});
    auto* d = f.MakeImage(&back->Object(), "D", {140, 140}, {20, 20});

    std::vector<UI::Graphic*> hits;
    f.ui().RaycastAll({150, 150}, hits);
    ASSERT_EQ(hits.size(), 4u);
    // The canvas with the higher order (10) is in front; then B (later sibling of A) over C over A.
    EXPECT_EQ(hits[0], d);
    EXPECT_EQ(hits[1], b);
    EXPECT_EQ(hits[2], c);
    EXPECT_EQ(hits[3], a);

    // Not a target, a group that lets hits through, or outside a mask: skipped.
    d->raycastTarget = false;
    b->Object().AddComponent<UI::CanvasGroup>()->blocksRaycasts = false;
    f.ui().RaycastAll({150, 150}, hits);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0], c);
    a->Object().AddComponent<UI::RectMask>();
    c->GetRectTransform()->anchoredPosition = {150, 150};  // C reaches past A's right edge
    EXPECT_EQ(f.ui().Raycast({290, 260}), c);
    EXPECT_EQ(f.ui().Raycast({310, 260}), nullptr);
    // A group deeper down that ignores its parents restores hits below it.
    auto* inner = c->Object().AddComponent<UI::CanvasGroup>();
    a->Object().AddComponent<UI::CanvasGroup>()->blocksRaycasts = false;
    EXPECT_EQ(f.ui().Raycast({290, 260}), nullptr);
    inner->ignoreParentGroups = true;
    EXPECT_EQ(f.ui().Raycast({290, 260}), c);
    // An inactive object is not hit.
    c->Object().SetActive(false);
    EXPECT_EQ(f.ui().Raycast({290, 260}), nullptr);
}

}  // namespace
}  // namespace Gv::Tests
