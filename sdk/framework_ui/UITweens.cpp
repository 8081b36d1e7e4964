/*
 * Makes tweens on the tween manager of the engine that owns the target. Position and opacity go
 * through a getter and setter pair, scale and rotation through the manager's own calls. Nothing is
 * kept here: the caller sets the ease and inserts the result into a sequence.
 */
#include "sdk/framework_ui/UITweens.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace Quillfern::FrameworkUI::UITweens {

using namespace Gv;

Tween AnchorPos(UI::RectTransform* rect, Vector2 to, float duration) {
    if (!rect) return {};
    return TweenManager::Of(rect->GetEngine())
        .To(
            rect, [](UI::RectTransform& r) { return r.anchoredPosition; },
            [](UI::RectTransform& r, Vector2 v) { r.anchoredPosition = v; }, to, duration);
}

Tween Fade(UI::CanvasGroup* group, float to, float duration) {
    if (!group) return {};
    return TweenManager::Of(group->GetEngine())
        .To(
            group, [](UI::CanvasGroup& g) { return g.alpha; },
            [](UI::CanvasGroup& g, float a) { g.alpha = a; }, to, duration);
}

Tween Scale(SceneObject* object, Vector3 to, float duration) {
    // Unlike the components above, a scene object gives its engine as a pointer, so that is tested
    // too before it is dereferenced.
    if (!object || !object->GetEngine()) return {};
    return TweenManager::Of(*object->GetEngine()).LocalScale(object, to, duration);
}

Tween RotateFull(SceneObject* object, Vector3 to, float duration) {
    if (!object || !object->GetEngine()) return {};
    return TweenManager::Of(*object->GetEngine()).LocalRotate(object, to, duration, RotateMode::FullAngle);
}

Sequence NewSequence(Engine& engine) {
    return TweenManager::Of(engine).NewSequence();
}

}  // namespace Quillfern::FrameworkUI::UITweens
