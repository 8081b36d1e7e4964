#pragma once
// Copying one component's state into another of the same class.
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/data/Reflection.h"

namespace QFSDK::Extensions {

class ComponentExt {
public:
    /// Copies the fields that `other`'s exact class itself declares (inherited ones stay as they
    /// were; references by handle are copied as they are) into `comp` and returns `comp` as a T.
    /// When the exact classes of `comp` and `other` differ, changes nothing and returns null.
    template <typename T>
    static T* GetCopyOf(Gv::Component& comp, const T& other) {
        if (typeid(comp) != typeid(other)) return nullptr;
        CopyFields(comp, other);
        return dynamic_cast<T*>(&comp);
    }

private:
    static void CopyFields(Gv::Component& comp, const Gv::Component& other);
};

}  // namespace QFSDK::Extensions
