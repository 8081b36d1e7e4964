#pragma once
// The framework's button: a click (press and release on it) raises onClick while it is enabled.
// Press feedback, if any, is a UIButtonTransition on the same object; it answers the pointer's
// press and release itself and ignores the enable flag.
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/data/Reflection.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace Quillfern::FrameworkUI {

class UIButtonTransition;

class UIButton : public Gv::Component, public Gv::UI::IPointerClickHandler {
    GRAVELIN_COMPONENT(UIButton)
public:
    /// The click event; listeners are bound by whoever sets up the screen.
    using ButtonClickedEvent = Gv::Event<>;
    ButtonClickedEvent onClick;

    /// Finds and initialises the feedback on this object and the own rectangle; only the first
    /// call does anything. Runs when the button is created and again from the manager.
    void Initialize();
    /// Whether clicks raise onClick.
    void SetEnable(bool enable) { isEnable = enable; }
    bool IsEnable() const { return isEnable; }
    bool IsInit() const { return isInit; }

    Gv::UI::RectTransform* RectTr() const { return rectTr.Get(); }
    UIButtonTransition* ButtonTransition() const;

    /// Raises onClick when enabled (the pointer system calls it on a click).
    void OnPointerClick(Gv::UI::PointerEventData& e) override;

protected:
    void OnCreate() override { Initialize(); }

private:
    bool isInit = false;
    bool isEnable = true;
    Gv::Handle<Gv::UI::RectTransform> rectTr;
    Gv::Handle<UIButtonTransition> buttonTransition;
};

}  // namespace Quillfern::FrameworkUI
