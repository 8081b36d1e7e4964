#include "sdk/framework_ui/UIButton.h"

#include "sdk/framework_ui/UIButtonTransition.h"

namespace Quillfern::FrameworkUI {

void UIButton::Initialize() {
    if (isInit) return;
    buttonTransition = GetComponent<UIButtonTransition>();
    if (UIButtonTransition* t = buttonTransition.Get()) t->Initialize(this);
    rectTr = GetComponent<Gv::UI::RectTransform>();
    isInit = true;
}

UIButtonTransition* UIButton::ButtonTransition() const {
    return buttonTransition.Get();
}

void UIButton::OnPointerClick(Gv::UI::PointerEventData&) {
    if (isEnable) onClick.Invoke();
}

}  // namespace Quillfern::FrameworkUI
