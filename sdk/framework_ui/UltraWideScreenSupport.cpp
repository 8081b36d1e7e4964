/*
 * Insets the root rectangles of the manager's screens from top and bottom, turning screen pixels
 * into canvas units. Offsets are set, not added to, so running Fit again does not pile up insets.
 */
#include "sdk/framework_ui/UltraWideScreenSupport.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/device/Platform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "sdk/framework_ui/UIBaseCanvas.h"
#include "sdk/framework_ui/UIBaseManager.h"

namespace Quillfern::FrameworkUI {

namespace {
// A plain linear remap (pixels to canvas units here).
float ToAnotherSystemValue(float currFrom, float minFrom, float maxFrom, float minTo, float maxTo) {
    // maxFrom must differ from minFrom, or this divides by zero.
    return (currFrom - minFrom) / (maxFrom - minFrom) * (maxTo - minTo) + minTo;
}
}  // namespace

void UltraWideScreenSupport::Fit() {
    // The platform's screen information, which carries the device's (simulated) notch.
    Gv::Platform& platform = GetEngine().Service<Gv::Platform>();
    const float w = static_cast<float>(platform.ScreenWidth());
    const float h = static_cast<float>(platform.ScreenHeight());
    // 1080 by 1920 gives 0.5625 and returns; 1080 by 2340 gives about 0.46 and goes on. The
    // negated test also returns for a height of 0, even when 0 / 0 gives NaN, so the divisions by
    // h below are never reached with it.
    if (!(w / h < MaxFittedAspect)) return;

    auto* manager = GetComponent<UIBaseManager>();
    if (!manager) {
        GetEngine().GetLog().Warning("UltraWideScreenSupport on '" + Object().Name() +
                                     "': no UIBaseManager on the object");
        return;
    }
    const Gv::Rect safe = platform.SafeArea();
    for (const auto& handle : manager->Screens()) {
        UIBaseCanvas* s = handle.Get();
        if (!s) continue;
        Gv::UI::Canvas* canvas = s->Canvas();
        auto* scaler = canvas ? canvas->GetComponent<Gv::UI::CanvasScaler>() : nullptr;
        Gv::UI::RectTransform* root = s->Root();
        if (!scaler || !root) {
            GetEngine().GetLog().Warning("UltraWideScreenSupport: screen '" + s->Object().Name() +
                                         "' has no canvas scaler or no \"Root\"; left as laid out");
            continue;
        }
        // Read for each screen, since every canvas can have its own reference height.
        const float r = scaler->referenceResolution.y;
        const float bottom = ToAnotherSystemValue(safe.y, 0, h, 0, r);
        // With h 2400, a safe height of 2200 and r 1200, the 200 covered pixels halve to 100 and
        // become 50 units.
        const float top = ToAnotherSystemValue((h - safe.height) * 0.5f, 0, h, 0, r);
        root->SetOffsetMin({0, bottom});
        root->SetOffsetMax({0, -top});
    }
}

}  // namespace Quillfern::FrameworkUI
