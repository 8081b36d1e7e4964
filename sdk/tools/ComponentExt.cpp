#include "sdk/tools/ComponentExt.h"

namespace QFSDK::Extensions {

void ComponentExt::CopyFields(Gv::Component& comp, const Gv::Component& other) {
    // The reflection list's accessors work on the most derived object.
    const Gv::CopyContext sameTargets;
    const std::type_index exactClass = typeid(other);
    for (const auto& field : other.GetType().fields)
        if (field->declaredBy == exactClass)
            field->Copy(dynamic_cast<const void*>(&other), dynamic_cast<void*>(&comp), sameTargets);
}

}  // namespace QFSDK::Extensions
