/*
 * Fills the type registry in one pass: the engine's types first, then the SDK's own data and
 * component types. A function-local flag lets the pass run on the first call and turns later calls
 * into an immediate return. Each type is registered by naming its class as a template argument,
 * which is why the headers of the whole SDK are included here.
 */
#include "sdk/SdkTypes.h"

#include "engine/EngineTypes.h"
#include "engine/data/Reflection.h"
#include "sdk/framework_ui/ScrollViewExt.h"
#include "sdk/framework_ui/UIBaseCanvas.h"
#include "sdk/framework_ui/UIBaseParticles.h"
#include "sdk/framework_ui/UIBaseView.h"
#include "sdk/framework_ui/UIButton.h"
#include "sdk/framework_ui/UIButtonTransition.h"
#include "sdk/framework_ui/UILoopingTweens.h"
#include "sdk/framework_ui/UIPanelTransitions.h"
#include "sdk/framework_ui/UIPopupSimpleMoving.h"
#include "sdk/framework_ui/UIPopupSimpleScaling.h"
#include "sdk/framework_ui/UIVerticalTransitions.h"
#include "sdk/framework_ui/UltraWideScreenSupport.h"
#include "sdk/lang/UILangComponents.h"
#include "sdk/tools/DisableAfterDelay.h"
#include "sdk/tools/Timers.h"

namespace Quillfern {

void RegisterSdkTypes() {
    // The flag is raised before the first registration, not after the last, so a call made from
    // within the pass would return instead of starting it again.
    static bool done = false;
    if (done) return;
    done = true;
    Gv::RegisterEngineTypes();
    Gv::TypeRegistry::Register<Tools::TimeMachine>();

    using namespace FrameworkUI;
    Gv::TypeRegistry::Register<UIBaseCanvas>();
    Gv::TypeRegistry::Register<UIBaseView>();
    Gv::TypeRegistry::Register<UIPanelView>();
    Gv::TypeRegistry::Register<UIPopupView>();
    Gv::TypeRegistry::Register<UIButton>();
    // Spelled with its full namespace because this class lives under QFSDK, which the
    // using-directive for FrameworkUI does not cover.
    Gv::TypeRegistry::Register<QFSDK::FrameworkUI::UIPopupSimpleScaling>();
    Gv::TypeRegistry::Register<UIPopupSimpleMoving>();
    Gv::TypeRegistry::Register<UIPanelSimpleScaling>();
    Gv::TypeRegistry::Register<UIPanelSimpleMoving>();
    Gv::TypeRegistry::Register<UIVerticalMovementInDifferentDirections>();
    Gv::TypeRegistry::Register<UIVerticalMovementInDifferentDirectionsWithFadingCenter>();
    Gv::TypeRegistry::Register<UIButtonPressedTransition>();
    Gv::TypeRegistry::Register<UIButtonScaleTransition>();
    Gv::TypeRegistry::Register<UIScaleTween>();
    Gv::TypeRegistry::Register<UIRotateTween>();
    Gv::TypeRegistry::Register<UIAnchorPositionTween>();
    Gv::TypeRegistry::Register<UIBaseParticles>();
    Gv::TypeRegistry::Register<UltraWideScreenSupport>();
    Gv::TypeRegistry::Register<ScrollViewExt>();
    // Tools and Lang types keep their prefix, since the directive above opens FrameworkUI alone.
    Gv::TypeRegistry::Register<Tools::DisableAfterDelay>();
    Gv::TypeRegistry::Register<Lang::UILangText>();
    Gv::TypeRegistry::Register<Lang::UILangTextLabel>();
    Gv::TypeRegistry::Register<Lang::UILangImage>();
}

}  // namespace Quillfern
