#pragma once
// Tweens of the UI properties the framework animates, made through the engine's tween manager.
// Each tween is bound to its target and ends quietly when the target is destroyed; a null target
// gives an empty tween (which a sequence ignores).
#include "engine/core/Math.h"
#include "engine/tween/TweenManager.h"

namespace Gv::UI {
class CanvasGroup;
class RectTransform;
}  // namespace Gv::UI

namespace Quillfern::FrameworkUI::UITweens {

/// The rectangle's anchored position to `to` (canvas units) over `duration` seconds, not snapped.
Gv::Tween AnchorPos(Gv::UI::RectTransform* rect, Gv::Vector2 to, float duration);
/// The opacity group's alpha to `to` (0..1) over `duration` seconds.
Gv::Tween Fade(Gv::UI::CanvasGroup* group, float to, float duration);
/// The object's local scale to `to` over `duration` seconds.
Gv::Tween Scale(Gv::SceneObject* object, Gv::Vector3 to, float duration);
/// The object's local rotation to the Euler angles `to` (degrees), turning through the full angles
/// given rather than the shortest way.
Gv::Tween RotateFull(Gv::SceneObject* object, Gv::Vector3 to, float duration);
/// A new, empty, playing sequence on the engine's tween manager.
Gv::Sequence NewSequence(Gv::Engine& engine);

}  // namespace Quillfern::FrameworkUI::UITweens
