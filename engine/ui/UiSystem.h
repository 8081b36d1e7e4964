#pragma once
// The UI module's per-engine state and frame steps: the active canvases, the layout pass that
// resolves every rectangle, the draw pass that appends each widget's quads to the DrawQueue
// (LateUpdate phase), hit-testing, and the pointer system fed from the InputQueue (Input phase).
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/DrawQueue.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PointerSystem.h"

namespace Gv::UI {

class Canvas;
class Graphic;
class RectTransform;

class UiSystem {
public:
    explicit UiSystem(Engine& engine);
    ~UiSystem();
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    /// The engine's UI system, made (and its frame steps added) on first use.
    static UiSystem& Of(Engine& engine);

    PointerSystem& Pointer() { return pointer; }

    /// Canvases register while active.
    void AddCanvas(Canvas* canvas);
    void RemoveCanvas(Canvas* canvas);
    /// Active root canvases, back to front (sort order, then activation order).
    const std::vector<Canvas*>& SortedCanvases();

    /// Resolves the layout of every canvas and appends their quads to `queue`, back to front.
    void Draw(DrawQueue& queue);
    /// Every widget under `screenPoint` that the pointer can hit, front-most first.
    void RaycastAll(Vector2 screenPoint, std::vector<Graphic*>& hits);
    /// The front-most widget under `screenPoint`, or null.
    Graphic* Raycast(Vector2 screenPoint);

private:
    struct InputStep final : System {
        UiSystem* owner = nullptr;
        void Run(Engine& e) override;
    };
    struct DrawStep final : System {
        UiSystem* owner = nullptr;
        void Run(Engine& e) override;
    };
    struct WalkState {
        GroupState group;
        Rect clip{0, 0, 0, 0};
        float scaleFactor = 1;
    };
    enum class Pass { Draw, Raycast };
    void Walk(SceneObject& object, const Rect& parentRect, WalkState state, Pass pass);

    Engine& engine;
    PointerSystem pointer;
    InputStep inputStep;
    DrawStep drawStep;
    std::vector<Canvas*> canvases;
    std::vector<Canvas*> sorted;
    uint64_t nextStamp = 1;
    // Per-pass scratch, kept between frames.
    std::vector<UiQuad>* drawOut = nullptr;
    Vector2 rayPoint;
    SceneObject* walkRoot = nullptr;
    std::vector<Graphic*>* rayOut = nullptr;
    std::vector<Graphic*> hitScratch;

    friend class Canvas;
};

}  // namespace Gv::UI
