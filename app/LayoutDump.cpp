/*
 * Walks the object trees of the persistent scene and then the active one, parents before children,
 * gathering matching objects into one JSON array that is written together with the screen size.
 */
#include "LayoutDump.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/data/Reflection.h"
#include "engine/ui/RectTransform.h"
#include "game/combat/Weapon.h"
#include "game/screens/UIGameplayView.h"
#include "sdk/framework_ui/UIButton.h"

namespace Gv::App {

namespace {

// Takes the extremes of all four corners, so a rotated or mirrored rectangle still gives its
// enclosing box with no negative width or height.
Json ScreenRect(UI::RectTransform& r) {
    Vector3 c[4];
    r.GetWorldCorners(c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vector3& p : c) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return Json::array({x0, y0, x1 - x0, y1 - y0});
}

void Walk(SceneObject& o, Json& items) {
    // Returning here skips the whole subtree, as nothing below an inactive object is active
    // either.
    if (!o.ActiveInHierarchy()) return;
    auto* rect = o.GetComponent<UI::RectTransform>();
    auto add = [&](const char* kind) {
        if (rect) items.push_back({{"name", o.Name()}, {"kind", kind}, {"rect", ScreenRect(*rect)}});
    };
    if (o.GetComponent<Quillfern::FrameworkUI::UIButton>())
        add("button");
    else if (o.Name() == "BaseBar")
        add("bar");
    // The aim marker is found through the view, not by name, and is left out while there is none
    // or it is hidden.
    if (auto* view = o.GetComponent<Quillfern::Gravelin::UIGameplayView>())
        if (UI::Image* aim = view->CurrentAim(); aim && aim->Object().ActiveInHierarchy())
            if (auto* r = aim->Object().GetComponent<UI::RectTransform>())
                items.push_back({{"name", aim->Object().Name()}, {"kind", "aim"}, {"rect", ScreenRect(*r)}});
    for (SceneObject* child : o.Children()) Walk(*child, items);
}

}  // namespace

void WriteLayout(Engine& engine, std::ostream& out) {
    Json items = Json::array();
    for (Scene* scene : {&engine.PersistentScene(), &engine.ActiveScene()})
        for (SceneObject* root : scene->RootObjects()) Walk(*root, items);
    const Screen& s = engine.GetScreen();
    out << Json{{"screen", {s.width, s.height}}, {"items", items}}.dump(1) << "\n";
}

}  // namespace Gv::App
