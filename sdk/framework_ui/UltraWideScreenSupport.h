#pragma once
// Safe-area fitting: once, when it first runs, pulls the top and bottom edges of every screen's
// "Root" rectangle in to the device's safe area, so the views under it stay clear of notches and
// system bars. Screens about 5:9 or wider are left as laid out. Sits on the UI manager's object.
#include "engine/data/Reflection.h"

namespace Quillfern::FrameworkUI {

enum class SafeArea { Default = 0, iPhoneX = 1 };

class UltraWideScreenSupport : public Gv::Component {
    GRAVELIN_COMPONENT(UltraWideScreenSupport)
public:
    /// Scene data; both values fit the same way.
    SafeArea _safeArea = SafeArea::Default;

    static void Reflect(Gv::TypeBuilder<UltraWideScreenSupport>& t) {
        t.Field("_safeArea", &UltraWideScreenSupport::_safeArea);
    }

    /// Width ÷ height below which the screens are fitted (the single-precision 0.5555555).
    static constexpr float MaxFittedAspect = 0.5555555f;

    /// Fits every screen of the manager on this object to the current screen and safe area: bottom
    /// inset = the safe area's lower edge, top inset = half of all the covered height, both turned
    /// into canvas units of each canvas's reference height; left and right offsets become 0.
    void Fit();

protected:
    void OnFirstRun() override { Fit(); }
};

}  // namespace Quillfern::FrameworkUI
