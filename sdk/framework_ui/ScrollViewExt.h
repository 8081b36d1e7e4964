#pragma once
// A scroll view that hands drags it cannot scroll to the scroll views (and any other drag
// receivers) above it, so an outer list can be dragged from inside an inner strip that scrolls the
// other way. Who owns a drag is decided once, from its first movement, and holds until it ends.
#include "engine/ui/ScrollRect.h"

namespace Quillfern::FrameworkUI {

class ScrollViewExt : public Gv::UI::ScrollRect {
    GRAVELIN_COMPONENT(ScrollViewExt)
public:
    static void Reflect(Gv::TypeBuilder<ScrollViewExt>& t) {
        using S = Gv::UI::ScrollRect;
        t.Field("content", &S::content)
            .Field("viewport", &S::viewport)
            .Field("horizontal", &S::horizontal)
            .Field("vertical", &S::vertical)
            .Field("movementType", &S::movementType)
            .Field("elasticity", &S::elasticity)
            .Field("inertia", &S::inertia)
            .Field("decelerationRate", &S::decelerationRate);
    }

    /// Runs `action(receiver)` for every component implementing I on every ancestor of this
    /// object (not on this object), from the parent up to the root, in component order.
    template <typename I, typename F>
    void DoForParents(F action) {
        for (Gv::SceneObject* o = Object().Parent(); o; o = o->Parent()) {
            const auto& comps = o->Components();
            for (size_t i = 0; i < comps.size(); ++i)
                if (auto* r = dynamic_cast<I*>(comps[i].get())) action(*r);
        }
    }

    /// Whether the current drag is being forwarded to the ancestors.
    bool RouteToParent() const { return routeToParent; }

    /// Forwarded to the ancestors on every press, then handled as usual.
    void OnInitializePotentialDrag(Gv::UI::PointerEventData& e) override;
    /// Forwards the drag when its first movement runs along an axis this view does not scroll.
    void OnBeginDrag(Gv::UI::PointerEventData& e) override;
    void OnDrag(Gv::UI::PointerEventData& e) override;
    void OnEndDrag(Gv::UI::PointerEventData& e) override;

private:
    bool routeToParent = false;
};

}  // namespace Quillfern::FrameworkUI
