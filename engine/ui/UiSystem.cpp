/*
 * Runs the UI's two frame steps: one feeds queued input events to the pointer system, the other
 * draws the canvases. Drawing and hit-testing share one recursive Walk, so both see the same
 * layout, groups and clipping. Inherited state travels down the tree by value, while results leave
 * through member pointers that are set just for the duration of a pass. Passes therefore must not
 * be nested within one another.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

namespace Gv::UI {

namespace {
// A rectangle with both sizes zero means no clipping, so a real clip must keep some positive size.
bool HasClip(const Rect& r) {
    return r.width > 0 || r.height > 0;
}

// Only the first argument may mean no clipping. For spans 0 to 10 and 20 to 30 the overlap would
// be -10 wide; it becomes 1e-4 at 20, which still counts as a clip.
Rect Intersect(const Rect& a, const Rect& b) {
    if (!HasClip(a)) return b;
    float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    // An empty overlap still clips everything: keep a tiny positive size far outside nothing.
    return {x0, y0, std::max(x1 - x0, 1e-4f), std::max(y1 - y0, 1e-4f)};
}

bool InsideClip(const Rect& clip, Vector2 p) {
    return !HasClip(clip) ||
           (p.x >= clip.xMin() && p.x <= clip.xMax() && p.y >= clip.yMin() && p.y <= clip.yMax());
}
}  // namespace

UiSystem::UiSystem(Engine& e) : engine(e), pointer(e, *this) {
    // Run uses the owner without a check, so it is set before the engine learns of the steps.
    inputStep.owner = this;
    drawStep.owner = this;
    engine.AddSystem(SystemRank::UiInput, &inputStep);
    engine.AddSystem(SystemRank::UiDraw, &drawStep);
}

UiSystem::~UiSystem() {
    // The engine was given the addresses of these members, so they are taken out before they are
    // destroyed.
    engine.RemoveSystem(SystemRank::UiInput, &inputStep);
    engine.RemoveSystem(SystemRank::UiDraw, &drawStep);
}

UiSystem& UiSystem::Of(Engine& engine) {
    return engine.Service<UiSystem>();
}

void UiSystem::AddCanvas(Canvas* canvas) {
    canvases.push_back(canvas);
}

void UiSystem::RemoveCanvas(Canvas* canvas) {
    canvases.erase(std::remove(canvases.begin(), canvases.end(), canvas), canvases.end());
}

const std::vector<Canvas*>& UiSystem::SortedCanvases() {
    // Sort orders and parents may change at any time, so the order is rebuilt every call; the
    // vector keeps its capacity.
    sorted.clear();
    // Canvases that are not roots are left out here; Walk reaches them as descendants.
    for (Canvas* c : canvases)
        if (c->IsRootCanvas()) sorted.push_back(c);
    // std::sort does not keep the order of equals, so the activation stamp settles ties and the
    // later canvas lands in front. The result is a shared member, so calling this again while
    // looping over it breaks the loop.
    std::sort(sorted.begin(), sorted.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->ActivationStamp() < b->ActivationStamp();
    });
    return sorted;
}

// Visits a parent before its children, giving back-to-front order. The state is a copy, so changes
// made here reach this object and its descendants but not its siblings.
void UiSystem::Walk(SceneObject& object, const Rect& parentRect, WalkState state, Pass pass) {
    if (!object.ActiveInHierarchy()) return;
    RectTransform* rt = object.GetComponent<RectTransform>();
    // Layout is resolved before descending because the children are laid out against this
    // rectangle. An object without a RectTransform hands them an empty one.
    if (rt && &object != walkRoot) rt->ApplyLayout(parentRect);  // the root canvas fits itself
    Rect own = rt ? rt->GetRect() : Rect{};

    const auto& comps = object.Components();
    Graphic* graphic = nullptr;
    bool mask = false;
    for (const auto& c : comps) {
        if (!c->Enabled()) continue;
        if (auto* g = dynamic_cast<CanvasGroup*>(c.get())) {
            // Resetting first drops what the ancestors' groups passed down, so only this group and
            // those below it count.
            if (g->ignoreParentGroups) state.group = GroupState{};
            state.group.Apply(*g);
        } else if (auto* gr = dynamic_cast<Graphic*>(c.get()); gr && !graphic) {
            graphic = gr;
        } else if (dynamic_cast<RectMask*>(c.get())) {
            mask = true;
        }
    }
    // The clip is the axis-aligned box around the four transformed corners, so a 100 by 100 mask
    // turned by 45 degrees clips to about 141 by 141. It is applied before the graphic below, so
    // it also limits the mask object's own widget.
    if (mask && rt) {
        Vector3 w[4];
        Matrix4x4 m = object.LocalToWorldMatrix();
        w[0] = m.MultiplyPoint({own.xMin(), own.yMin(), 0});
        w[1] = m.MultiplyPoint({own.xMin(), own.yMax(), 0});
        w[2] = m.MultiplyPoint({own.xMax(), own.yMax(), 0});
        w[3] = m.MultiplyPoint({own.xMax(), own.yMin(), 0});
        float x0 = w[0].x, x1 = w[0].x, y0 = w[0].y, y1 = w[0].y;
        for (const Vector3& p : w) {
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
        state.clip = Intersect(state.clip, {x0, y0, std::max(x1 - x0, 1e-4f), std::max(y1 - y0, 1e-4f)});
    }

    if (graphic && rt) {
        if (pass == Pass::Draw) {
            DrawContext ctx{state.group.alpha, state.clip, state.scaleFactor};
            graphic->Populate(*drawOut, ctx);
        } else if (graphic->raycastTarget && state.group.blocksRaycasts && InsideClip(state.clip, rayPoint) &&
                   graphic->HitTest(rayPoint)) {
            rayOut->push_back(graphic);
        }
    }
    const auto& children = object.Children();
    for (size_t i = 0; i < children.size(); ++i) Walk(*children[i], own, state, pass);
}

void UiSystem::Draw(DrawQueue& queue) {
    drawOut = &queue.uiQuads;
    for (Canvas* c : SortedCanvases()) {
        // The root is fitted before the walk, since Walk does not lay it out.
        c->FitToScreen();
        WalkState s;
        s.scaleFactor = c->ScaleFactor();
        walkRoot = &c->Object();
        Walk(c->Object(), Rect{}, s, Pass::Draw);
    }
    drawOut = nullptr;
}

void UiSystem::RaycastAll(Vector2 screenPoint, std::vector<Graphic*>& hits) {
    hits.clear();
    rayPoint = screenPoint;
    rayOut = &hits;
    // Walk back to front, then reverse: later siblings and higher canvases come first.
    for (Canvas* c : SortedCanvases()) {
        // Layout is resolved here too, so a hit test does not depend on an earlier draw.
        c->FitToScreen();
        WalkState s;
        s.scaleFactor = c->ScaleFactor();
        walkRoot = &c->Object();
        Walk(c->Object(), Rect{}, s, Pass::Raycast);
    }
    // Widgets collected as parent, child, later sibling come out as later sibling, child, parent.
    std::reverse(hits.begin(), hits.end());
    rayOut = nullptr;
}

Graphic* UiSystem::Raycast(Vector2 screenPoint) {
    RaycastAll(screenPoint, hitScratch);
    return hitScratch.empty() ? nullptr : hitScratch.front();
}

void UiSystem::InputStep::Run(Engine& e) {
    auto& queue = e.Service<InputQueue>();
    owner->pointer.Process(queue.events);
    // Emptied after processing so that the next frame does not handle the same events again.
    queue.events.clear();
}

void UiSystem::DrawStep::Run(Engine& e) {
    owner->Draw(e.Service<DrawQueue>());
}

}  // namespace Gv::UI
