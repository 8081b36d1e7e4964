/*
 * Keeps one program-wide table of functions keyed by component type and handler name, and uses it
 * to turn the calls listed in UI data into bound calls. Initialize does the lookup once and stores
 * a component handle with a function pointer, so a click needs no names. Handlers therefore have
 * to be registered before a button that names them initialises.
 */
#include "sdk/framework_ui/UIButton.h"

#include <map>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "sdk/framework_ui/UIButtonTransition.h"

namespace Quillfern::FrameworkUI {

namespace {
// A function-local static is built on first use, so registration works even from another file's
// static initialiser.
std::map<std::string, void (*)(Gv::Component&), std::less<>>& Handlers() {
    static std::map<std::string, void (*)(Gv::Component&), std::less<>> handlers;
    return handlers;
}
std::string Key(std::string_view component, std::string_view handler) {
    return std::string(component) + "." + std::string(handler);
}
}  // namespace

void UIButton::AddHandler(std::string_view component, std::string_view handler, Handler call) {
    // Registering the same pair again replaces the entry, but buttons already bound keep the
    // pointer they copied.
    Handlers()[Key(component, handler)] = call;
}

UIButton::Handler UIButton::FindHandler(std::string_view component, std::string_view handler) {
    auto it = Handlers().find(Key(component, handler));
    return it == Handlers().end() ? nullptr : it->second;
}

bool UIButton::IsHandler(std::string_view component, std::string_view handler) {
    return FindHandler(component, handler) != nullptr;
}

void UIButton::Initialize() {
    if (isInit) return;
    buttonTransition = GetComponent<UIButtonTransition>();
    if (UIButtonTransition* t = buttonTransition.Get()) t->Initialize(this);
    rectTr = GetComponent<Gv::UI::RectTransform>();
    for (size_t i = 0; i < onClickCalls.size(); ++i) {
        const UIButtonCall& c = onClickCalls[i];
        // Only logs; the continue after each use is what leaves the entry out.
        auto fail = [&](const std::string& why) {
            GetEngine().GetLog().Error("UIButton on '" + Object().Name() + "': onClick[" + std::to_string(i) +
                                       "] (" + c.component + "." + c.handler + "): " + why);
        };
        Handler call = FindHandler(c.component, c.handler);
        if (!call) {
            fail("no such handler");
            continue;
        }
        Gv::SceneObject* target = c.target.Get();
        if (!target) {
            fail("no target object");
            continue;
        }
        Gv::Component* component = nullptr;
        // Type names are compared exactly, and the scan does not stop at a match, so the last of
        // several matching components is bound.
        for (const auto& candidate : target->Components())
            if (candidate->GetType().name == c.component) component = candidate.get();
        if (!component) {
            fail("'" + target->Name() + "' has no " + c.component);
            continue;
        }
        boundCalls.push_back({component, call});
    }
    // Set even if some entries failed, so those are not tried again.
    isInit = true;
}

UIButtonTransition* UIButton::ButtonTransition() const {
    return buttonTransition.Get();
}

void UIButton::OnPointerClick(Gv::UI::PointerEventData&) {
    // Checked once: a listener that disables the button during onClick does not stop the bound
    // calls of that click.
    if (!isEnable) return;
    onClick.Invoke();
    for (const BoundCall& c : std::vector<BoundCall>(boundCalls))  // a handler may destroy this button
        if (Gv::Component* target = c.target.Get()) c.call(*target);
}

}  // namespace Quillfern::FrameworkUI
