/*
 * Flattens the tree below a scene object by recursion into one list, which is never cleared, so
 * entries the caller already had stay in front.
 */
#include "sdk/tools/TransformExt.h"

namespace Quillfern::Tools {

std::vector<Gv::SceneObject*>& TransformExt::GetAllChildren(const Gv::SceneObject& parent,
                                                            std::vector<Gv::SceneObject*>& transformList) {
    for (Gv::SceneObject* child : parent.Children()) {
        // Children A (with child B) and C give A, B, C.
        transformList.push_back(child);
        GetAllChildren(*child, transformList);
    }
    return transformList;
}

std::vector<Gv::SceneObject*> TransformExt::GetAllChildren(const Gv::SceneObject& parent) {
    std::vector<Gv::SceneObject*> list;
    GetAllChildren(parent, list);
    return list;
}

}  // namespace Quillfern::Tools
