/*
 * Checks on a small tree of objects that the walk visits each child's subtree before the next
 * sibling and leaves out the starting object.
 */
#include <gtest/gtest.h>

#include "sdk/tools/TransformExt.h"
#include "support/TestEngine.h"

namespace Quillfern::Tools {
namespace {

TEST(TransformExt, GetAllChildrenIsDepthFirstPreOrderAndAppends) {
    Gv::Tests::TestEngine t;
    Gv::SceneObject* root = t.Create("Root");
    Gv::SceneObject* a = t.Create("A", root);
    Gv::SceneObject* a1 = t.Create("A1", a);
    Gv::SceneObject* a1x = t.Create("A1x", a1);
    Gv::SceneObject* b = t.Create("B", root);
    b->SetActive(false);  // inactive objects count too
    EXPECT_EQ(TransformExt::GetAllChildren(*root), (std::vector<Gv::SceneObject*>{a, a1, a1x, b}));
    // Seeded with root to show that the call adds after existing entries: root stays first, then
    // a1 and a1x follow, without a itself.
    std::vector<Gv::SceneObject*> list = {root};
    auto& returned = TransformExt::GetAllChildren(*a, list);
    EXPECT_EQ(&returned, &list);
    EXPECT_EQ(list, (std::vector<Gv::SceneObject*>{root, a1, a1x}));
    EXPECT_TRUE(TransformExt::GetAllChildren(*b).empty());
}

}  // namespace
}  // namespace Quillfern::Tools
