#pragma once
// Clips the widgets below to this object's rectangle (its screen bounding box), for drawing and
// for pointer hits. Scroll views put one on their viewport.
#include "engine/data/Reflection.h"

namespace Gv::UI {

class RectMask : public Component {
    GRAVELIN_COMPONENT(RectMask)
};

}  // namespace Gv::UI
