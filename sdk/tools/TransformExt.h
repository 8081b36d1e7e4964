#pragma once
// Collecting a scene object's descendants.
#include <vector>

#include "engine/core/SceneObject.h"

namespace Quillfern::Tools {

class TransformExt {
public:
    /// Appends every descendant of `parent` (not `parent` itself) to `transformList`, depth first,
    /// each object before its children, in child order; returns the list. The pointers are valid
    /// until an object is destroyed: use them at once or keep handles.
    static std::vector<Gv::SceneObject*>& GetAllChildren(const Gv::SceneObject& parent,
                                                         std::vector<Gv::SceneObject*>& transformList);
    /// The same into a new list.
    static std::vector<Gv::SceneObject*> GetAllChildren(const Gv::SceneObject& parent);
};

}  // namespace Quillfern::Tools
