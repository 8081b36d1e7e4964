/*
 * Checks copying one component's reflected values onto another through a base-class reference.
 * Both tests fill a source component, call GetCopyOf and then read the destination's members
 * directly. Two limits are pinned down as well: a destination of another class is refused
 * untouched, and fields that belong to a base class are not copied.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk/tools/ComponentExt.h"
#include "support/TestEngine.h"

namespace Quillfern::Tools {
namespace {

// The defaults differ from the values the test assigns, so a field that was not copied shows up.
// The members cover a number, a string, a container and an object handle.
class Turret : public Gv::Component {
    GRAVELIN_COMPONENT(Turret)
public:
    float range = 10;
    std::string label = "T";
    std::vector<int> ammo;
    Gv::Handle<Gv::SceneObject> target;
    static void Reflect(Gv::TypeBuilder<Turret>& t) {
        t.Field("range", &Turret::range)
            .Field("label", &Turret::label)
            .Field("ammo", &Turret::ammo)
            .Field("target", &Turret::target);
    }
};

// Has a field with the same name and type as Turret's range, so a copy that matched on field names
// alone would overwrite its 3 with 42.
class Mortar : public Gv::Component {
    GRAVELIN_COMPONENT(Mortar)
public:
    float range = 3;
    static void Reflect(Gv::TypeBuilder<Mortar>& t) { t.Field("range", &Mortar::range); }
};

TEST(ComponentExt, CopiesTheDeclaredFieldsOfTheSameClassOnly) {
    Gv::Tests::TestEngine t;
    Gv::SceneObject* enemy = t.Create("Enemy");
    auto* source = t.Create("A")->AddComponent<Turret>();
    source->range = 42;
    source->label = "north";
    source->ammo = {3, 2, 1};
    source->target = enemy;
    auto* copy = t.Create("B")->AddComponent<Turret>();

    // The cast hides the destination's class from the call, so the match has to rest on its
    // runtime type.
    Turret* result = QFSDK::Extensions::ComponentExt::GetCopyOf(*static_cast<Gv::Component*>(copy), *source);
    EXPECT_EQ(result, copy);
    EXPECT_EQ(copy->range, 42);
    EXPECT_EQ(copy->label, "north");
    EXPECT_EQ(copy->ammo, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(copy->target.Get(), enemy);
    EXPECT_EQ(copy->Object().Name(), "B");

    auto* mortar = t.Create("C")->AddComponent<Mortar>();
    EXPECT_EQ(QFSDK::Extensions::ComponentExt::GetCopyOf(*static_cast<Gv::Component*>(mortar), *source),
              nullptr);
    EXPECT_EQ(mortar->range, 3);
}

// A base whose fields its derived class lists too (as data files see them).
class Emplacement : public Gv::Component {
public:
    float height = 1;
    std::string crew = "none";
    template <typename C>
    static void ReflectEmplacement(Gv::TypeBuilder<C>& t) {
        t.Field("height", &Emplacement::height).Field("crew", &Emplacement::crew);
    }
};

class Howitzer : public Emplacement {
    GRAVELIN_COMPONENT(Howitzer)
public:
    float calibre = 105;
    static void Reflect(Gv::TypeBuilder<Howitzer>& t) {
        // Registers the base's fields under Howitzer's own type, so being listed is not enough to
        // be copied: calibre becomes 155 while height stays 1 instead of 7.
        ReflectEmplacement(t);
        t.Field("calibre", &Howitzer::calibre);
    }
};

TEST(ComponentExt, LeavesInheritedFieldsAlone) {
    Gv::Tests::TestEngine t;
    auto* source = t.Create("A")->AddComponent<Howitzer>();
    source->height = 7;
    source->crew = "six";
    source->calibre = 155;
    auto* copy = t.Create("B")->AddComponent<Howitzer>();

    EXPECT_EQ(QFSDK::Extensions::ComponentExt::GetCopyOf(*static_cast<Gv::Component*>(copy), *source), copy);
    EXPECT_EQ(copy->calibre, 155);
    EXPECT_EQ(copy->height, 1);
    EXPECT_EQ(copy->crew, "none");
}

}  // namespace
}  // namespace Quillfern::Tools
