#pragma once
// An opacity group: fades, disables or lets pointer hits pass through a whole UI sub-tree.
#include "engine/data/Reflection.h"

namespace Gv::UI {

class CanvasGroup : public Component {
    GRAVELIN_COMPONENT(CanvasGroup)
public:
    /// Multiplies the opacity of every widget below (and of nested groups).
    float alpha = 1;
    /// Buttons and other controls below react to the pointer.
    bool interactable = true;
    /// Widgets below can be hit by the pointer.
    bool blocksRaycasts = true;
    /// Stops the walk up: groups above this one do not apply below it.
    bool ignoreParentGroups = false;

    static void Reflect(TypeBuilder<CanvasGroup>& t) {
        t.Field("alpha", &CanvasGroup::alpha)
            .Field("interactable", &CanvasGroup::interactable)
            .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
            .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
    }
};

/// The combined state of the groups over an object (itself included), walking up until a group
/// that ignores its parents or the canvas.
struct GroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    /// Applies one group's settings; returns false when the walk should stop above it.
    bool Apply(const CanvasGroup& g) {
        alpha *= g.alpha;
        interactable = interactable && g.interactable;
        blocksRaycasts = blocksRaycasts && g.blocksRaycasts;
        return !g.ignoreParentGroups;
    }
    /// The groups over `object` (enabled groups on it and its ancestors).
    static GroupState Of(const SceneObject& object);
};

}  // namespace Gv::UI
