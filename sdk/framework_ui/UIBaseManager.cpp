/*
 * Discovers the screens and buttons of a scene's UI and starts them up from OnCreate, then serves
 * lookups from the stored handles.
 */
#include "sdk/framework_ui/UIBaseManager.h"

#include "engine/core/SceneObject.h"
#include "sdk/framework_ui/UIBaseCanvas.h"
#include "sdk/framework_ui/UIBaseParticles.h"
#include "sdk/framework_ui/UIButton.h"

namespace Quillfern::FrameworkUI {

void UIBaseManager::OnCreate() {
    particlesManager = GetComponent<UIBaseParticles>();
    screens.clear();
    for (UIBaseCanvas* s : Object().GetComponentsInChildren<UIBaseCanvas>(true)) screens.emplace_back(s);
    // Each handle is read again just before use, so a screen destroyed during an earlier one's
    // Initialize is skipped.
    for (size_t i = 0; i < screens.size(); ++i)
        if (UIBaseCanvas* s = screens[i].Get()) s->Initialize(this);
    // Buttons come last, when the screens and their views are already set up.
    for (UIButton* b : Object().GetComponentsInChildren<UIButton>(true)) b->Initialize();
}

UIBaseParticles* UIBaseManager::ParticlesManager() const {
    return particlesManager.Get();
}

UIBaseCanvas* UIBaseManager::GetScreenByName(std::string_view name) const {
    for (const auto& h : screens)
        if (UIBaseCanvas* s = h.Get(); s && s->Object().Name() == name) return s;
    return nullptr;
}

}  // namespace Quillfern::FrameworkUI
