#include "sdk/tools/ComponentExt.h"

namespace QFSDK::Extensions {

void ComponentExt::CopyFields(Gv::Component& comp, const Gv::Component& other) {
    // The reflection list's accessors work on the most derived object.
    Gv::CopyContext sameTargets;
    other.GetType().CopyAll(dynamic_cast<const void*>(&other), dynamic_cast<void*>(&comp), sameTargets);
}

}  // namespace QFSDK::Extensions
