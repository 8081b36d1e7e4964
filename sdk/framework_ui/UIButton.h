#pragma once
// The framework's button: a click (press and release on it) raises onClick while it is enabled and
// then makes the calls the UI data lists for it, so a template says which handler a button calls:
//   {"type": "UIButton", "onClick": [{"target": "Settings", "component": "UISettingsView",
//                                     "handler": "ClickSoundButtonHandler"}]}
// Handlers are registered by name (RegisterHandler). Press feedback, if any, is a
// UIButtonTransition on the same object; it answers the pointer's press and release itself and
// ignores the enable flag.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/data/Reflection.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace Quillfern::FrameworkUI {

class UIButtonTransition;

/// One call of a button's click, as the UI data writes it: the handler `handler` of the component of
/// type `component` on the object `target`.
struct UIButtonCall {
    GRAVELIN_RECORD(UIButtonCall)
    Gv::Handle<Gv::SceneObject> target;
    std::string component;
    std::string handler;
    static void Reflect(Gv::TypeBuilder<UIButtonCall>& t) {
        t.Field("target", &UIButtonCall::target)
            .Field("component", &UIButtonCall::component)
            .Field("handler", &UIButtonCall::handler);
    }
};

class UIButton : public Gv::Component, public Gv::UI::IPointerClickHandler {
    GRAVELIN_COMPONENT(UIButton)
public:
    static void Reflect(Gv::TypeBuilder<UIButton>& t) { t.Field("onClick", &UIButton::onClickCalls); }

    /// The click event for listeners in code (raised before the calls of the UI data).
    using ButtonClickedEvent = Gv::Event<>;
    ButtonClickedEvent onClick;

    /// Lets UI data name `Method` (a member of a component type, no arguments) as the handler `name`.
    template <auto Method>
    static void RegisterHandler(std::string_view name) {
        using C = typename MethodOwner<decltype(Method)>::type;
        AddHandler(C::TypeName, name, [](Gv::Component& c) {
            if (auto* target = dynamic_cast<C*>(&c)) (target->*Method)();
        });
    }
    /// Whether UI data may name `handler` of `component`.
    static bool IsHandler(std::string_view component, std::string_view handler);

    /// Finds and initialises the feedback on this object and the own rectangle, and binds the calls
    /// of the UI data (a call naming a missing object, component or handler is logged as an error
    /// and left out); only the first call does anything. Runs when the button is created and again
    /// from the manager.
    void Initialize();
    /// Whether clicks raise onClick.
    void SetEnable(bool enable) { isEnable = enable; }
    bool IsEnable() const { return isEnable; }
    bool IsInit() const { return isInit; }

    Gv::UI::RectTransform* RectTr() const { return rectTr.Get(); }
    UIButtonTransition* ButtonTransition() const;

    /// Raises onClick and makes the bound calls, in order, when enabled (the pointer system calls it
    /// on a click).
    void OnPointerClick(Gv::UI::PointerEventData& e) override;

protected:
    void OnCreate() override { Initialize(); }

private:
    template <typename M>
    struct MethodOwner;
    template <typename C>
    struct MethodOwner<void (C::*)()> {
        using type = C;
    };
    using Handler = void (*)(Gv::Component&);
    static void AddHandler(std::string_view component, std::string_view handler, Handler call);
    static Handler FindHandler(std::string_view component, std::string_view handler);

    struct BoundCall {
        Gv::Handle<Gv::Component> target;
        Handler call;
    };
    std::vector<UIButtonCall> onClickCalls;
    std::vector<BoundCall> boundCalls;
    bool isInit = false;
    bool isEnable = true;
    Gv::Handle<Gv::UI::RectTransform> rectTr;
    Gv::Handle<UIButtonTransition> buttonTransition;
};

}  // namespace Quillfern::FrameworkUI
