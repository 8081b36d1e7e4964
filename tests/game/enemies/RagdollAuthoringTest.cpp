// The ragdoll's authoring commands run on template files as an author would, one after another: the
// set-up fills the body list, the tuning commands write the bodies' values, the deletion takes the
// bodies out; a derived template gets overrides; the file keeps everything else. The shipped
// enemies' ragdoll data is what the set-up produces.
#include <gtest/gtest.h>

#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/physics/Rigidbody.h"
#include "game/GameTypes.h"
#include "game/enemies/Ragdoll.h"
#include "game/enemies/RagdollAuthoring.h"
#include "support/TestEngine.h"

namespace Quillfern::Gravelin::Tests {
namespace {

using Gv::Json;

// A doll whose body list was typed by hand and misses two bodies.
constexpr const char* Doll = R"({
 "name": "Doll",
 "tag": "Enemy",
 "components": [
  {
   "type": "Ragdoll",
   "rigidbodies": ["Hips"],
   "drag": 3,
   "angularDrag": 1.5
  }
 ],
 "children": [
  {
   "name": "Hips",
   "position": [0, 1, 0],
   "components": [
    {
     "type": "Rigidbody",
     "mass": 4,
     "isKinematic": true
    },
    {
     "type": "BoxCollider",
     "size": [0.4, 0.3, 0.3]
    }
   ],
   "children": [
    {
     "name": "Spine1",
     "position": [0, 0.3, 0],
     "components": [
      {
       "type": "Rigidbody",
       "isKinematic": true
      },
      {
       "type": "BoxCollider"
      },
      {
       "type": "CharacterJoint",
       "connectedBody": "Hips"
      }
     ],
     "children": [
      {
       "name": "Head",
       "position": [0, 0.4, 0],
       "components": [
        {
         "type": "Rigidbody",
         "isKinematic": true
        },
        {
         "type": "SphereCollider",
         "radius": 0.15
        },
        {
         "type": "CharacterJoint",
         "connectedBody": "Hips/Spine1"
        }
       ]
      },
      {
       "name": "Badge",
       "components": [
        {
         "type": "MeshRenderer"
        }
       ]
      }
     ]
    }
   ]
  }
 ]
}
)";

// Derives from Doll and moves only the hips, from y 1 to 1.5. It names no components, so its
// bodies are all inherited. The entry it already has for Hips lets the tuning test cover both
// adding to an existing override and creating new ones.
constexpr const char* BigDoll = R"({
 "template": "Prefabs/Doll",
 "name": "BigDoll",
 "overrides": {
  "Hips": {
   "position": [0, 1.5, 0]
  }
 }
}
)";

// Both templates are written anew for each test. Run and File each build their own engine over the
// same temporary folder, so the files on disk are the one thing that passes from one command to
// the next.
class RagdollAuthoringTest : public ::testing::Test {
protected:
    RagdollAuthoringTest() {
        RegisterGameTypes();
        assets.Write("Prefabs/Doll.json", Doll);
        assets.Write("Prefabs/BigDoll.json", BigDoll);
    }
    /// Runs the command on a fresh engine (as the tool does) and stores the text it returns.
    RagdollAuthoring Run(const std::string& path, RagdollCommand command, const std::string& object = "") {
        Gv::Tests::TestEngine t(assets.path());
        RagdollAuthoring r = RunRagdollCommand(t.engine(), path, object, command);
        // Only a successful command reaches the disk, so after a failure the next Run or File
        // reads the last good text. Paths are given without their extension, which is added here
        // and in File.
        if (r.ok) assets.Write(path + ".json", r.text);
        return r;
    }
    Json File(const std::string& path) {
        Gv::Tests::TestEngine t(assets.path());
        // The path must name an existing file, because the result of the read is dereferenced
        // directly.
        return Json::parse(*t.resources().ReadFile(path + ".json"));
    }
    Gv::Tests::TempDir assets;
};

TEST_F(RagdollAuthoringTest, CommandsWriteWhatTheyChangeAndKeepTheRestOfTheFile) {
    RagdollAuthoring setup = Run("Prefabs/Doll", RagdollCommand::Setup);
    ASSERT_TRUE(setup.ok) << setup.error;
    Json doll = File("Prefabs/Doll");
    const Json& ragdoll = doll["components"][0];
    // The list runs from parent to child, with paths that leave out the root's own name. The
    // hand-typed list held just Hips; Spine1 and Head are added, while Badge stays out because it
    // has no Rigidbody.
    EXPECT_EQ(ragdoll["rigidbodies"], (Json{"Hips", "Hips/Spine1", "Hips/Spine1/Head"}));
    EXPECT_EQ(ragdoll["head"], "Hips/Spine1/Head");
    EXPECT_EQ(ragdoll["spine"], "Hips/Spine1");
    // The copy gets the original Ragdoll component put back, so any difference left over is a
    // change the set-up made elsewhere in the file.
    Json rest = doll, before = Json::parse(Doll);
    rest["components"][0] = before["components"][0];
    EXPECT_EQ(rest, before) << "nothing but the body list and its two references changed";
    // This looks at the raw text because parsing drops the layout: an array rewritten over several
    // lines would still compare equal as Json.
    EXPECT_NE(setup.text.find("\"position\": [0, 1, 0]"), std::string::npos) << "the file keeps its layout";

    RagdollAuthoring again = Run("Prefabs/Doll", RagdollCommand::Setup);
    // A second set-up finds the three bodies and both references already in place, so it counts no
    // writes and returns the same text. Authors can therefore repeat the command freely.
    EXPECT_EQ(again.written, 0);
    EXPECT_EQ(again.text, setup.text);

    ASSERT_TRUE(Run("Prefabs/Doll", RagdollCommand::UpdateDrag).ok);
    ASSERT_TRUE(Run("Prefabs/Doll", RagdollCommand::UpdateProjection).ok);
    // This engine starts after the last command, so the doll it spawns is loaded from the final
    // file.
    Gv::Tests::TestEngine t(assets.path());
    Gv::SceneObject* made = t.Spawn("Prefabs/Doll");
    ASSERT_NE(made, nullptr);
    auto* loaded = made->GetComponent<::Ragdoll>();
    ASSERT_EQ(loaded->Rigidbodies().size(), 3u);
    // The expected 3 and 1.5 are the drag values on the Ragdoll component itself, which UpdateDrag
    // copies to its bodies. In the template text none of the three bodies has a drag of its own.
    for (const auto& body : loaded->Rigidbodies()) {
        SCOPED_TRACE(body->Object().Name());
        EXPECT_FLOAT_EQ(body->Drag(), 3);
        EXPECT_FLOAT_EQ(body->AngularDrag(), 1.5f);
        // Hips is the root of the chain and has no joint, so projection is checked just for Spine1
        // and Head.
        if (auto* joint = body->Object().GetComponent<Gv::CharacterJoint>()) {
            EXPECT_TRUE(joint->Settings().enableProjection);
        }
    }
    // The file stores the head as a path; on loading it becomes a pointer to the Rigidbody on that
    // object.
    EXPECT_EQ(loaded->Head(), made->Find("Hips/Spine1/Head")->GetComponent<Gv::Rigidbody>());
}

// The set-up comes first so that the list names all three bodies when the deletion runs. Colliders
// and joints must go along with the bodies, while the limb objects and their other components
// stay.
TEST_F(RagdollAuthoringTest, DeletingTheBodiesLeavesTheLimbsBareAndTheFileLoadable) {
    ASSERT_TRUE(Run("Prefabs/Doll", RagdollCommand::Setup).ok);
    RagdollAuthoring gone = Run("Prefabs/Doll", RagdollCommand::DeleteRigidbodies);
    ASSERT_TRUE(gone.ok) << gone.error;
    Gv::Tests::TestEngine t(assets.path());
    Gv::SceneObject* made = t.Spawn("Prefabs/Doll");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->GetComponentsInChildren<Gv::Rigidbody>().empty());
    EXPECT_TRUE(made->GetComponentsInChildren<Gv::Collider>().empty());
    EXPECT_TRUE(made->GetComponentsInChildren<Gv::CharacterJoint>().empty());
    EXPECT_NE(made->Find("Hips/Spine1/Badge")->GetComponent<Gv::MeshRenderer>(), nullptr) << "the rest stays";
    // The head's body no longer exists, so the reference has to load as null and must not stop the
    // template from spawning.
    EXPECT_EQ(made->GetComponent<::Ragdoll>()->Head(), nullptr);
}

// The bodies belong to Doll, so tuning BigDoll writes override entries into BigDoll's own file.
// Hips keeps its position and gains a components list; Spine1 and Head get new entries.
TEST_F(RagdollAuthoringTest, ADerivedTemplateGetsOverridesAndCannotLoseItsBasesBodies) {
    ASSERT_TRUE(Run("Prefabs/Doll", RagdollCommand::Setup).ok);
    RagdollAuthoring drag = Run("Prefabs/BigDoll", RagdollCommand::UpdateDrag);
    ASSERT_TRUE(drag.ok) << drag.error;
    // Comparing the whole text also pins the indentation, the order of the entries and the number
    // format: the drag given as 3 in Doll is written as 3.0.
    EXPECT_EQ(drag.text, R"({
 "template": "Prefabs/Doll",
 "name": "BigDoll",
 "overrides": {
  "Hips": {
   "position": [0, 1.5, 0],
   "components": [
    {
     "type": "Rigidbody",
     "drag": 3.0,
     "angularDrag": 1.5
    }
   ]
  },
  "Hips/Spine1": {
   "components": [
    {
     "type": "Rigidbody",
     "drag": 3.0,
     "angularDrag": 1.5
    }
   ]
  },
  "Hips/Spine1/Head": {
   "components": [
    {
     "type": "Rigidbody",
     "drag": 3.0,
     "angularDrag": 1.5
    }
   ]
  }
 }
}
)");
    const std::string kept = drag.text;
    RagdollAuthoring gone = Run("Prefabs/BigDoll", RagdollCommand::DeleteRigidbodies);
    EXPECT_FALSE(gone.ok);
    // An override can change an inherited body but not remove it, so the command stops and names
    // the file and the body concerned.
    EXPECT_NE(gone.error.find("Prefabs/BigDoll.json: 'Hips' comes from another template"), std::string::npos)
        << gone.error;
    EXPECT_EQ(File("Prefabs/BigDoll").dump(), Json::parse(kept).dump()) << "a failed command writes nothing";
}

TEST_F(RagdollAuthoringTest, BadRequestsNameTheFileAndTheObject) {
    // The error is a fragment to search for, so the message may hold more text around it.
    struct Case {
        const char* path;
        const char* object;
        const char* error;
    };
    // The cases fail one step later each time: the file is missing, the file has no such object,
    // the object exists but carries no Ragdoll.
    for (const Case& c : {Case{"Prefabs/Missing", "", "Prefabs/Missing.json"},
                          Case{"Prefabs/Doll", "Hips/Tail", "Prefabs/Doll.json: no object 'Hips/Tail'"},
                          Case{"Prefabs/Doll", "Hips", "Prefabs/Doll.json: 'Hips' has no Ragdoll"}}) {
        RagdollAuthoring r = Run(c.path, RagdollCommand::Setup, c.object);
        EXPECT_FALSE(r.ok) << c.path << " " << c.object;
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    }
    // After all three failures Doll still equals the text the fixture wrote.
    EXPECT_EQ(File("Prefabs/Doll"), Json::parse(Doll));
    EXPECT_FALSE(ParseRagdollCommand("reset"));
    EXPECT_EQ(ParseRagdollCommand("delete-rigidbodies"), RagdollCommand::DeleteRigidbodies);
}

// Zero writes mean the shipped file already holds what the set-up would put there. The test calls
// the command directly and does not store the returned text, so the shipped templates stay
// untouched. Editing an enemy's bodies without running the set-up again makes this fail.
TEST(ShippedEnemies, RagdollDataIsWhatTheSetUpProduces) {
    RegisterGameTypes();
    for (const char* enemy :
         {"Prefabs/Enemies/EnemyBase", "Prefabs/Enemies/Runner", "Prefabs/Enemies/Brute"}) {
        Gv::Tests::TestEngine t;
        RagdollAuthoring r = RunRagdollCommand(t.engine(), enemy, "", RagdollCommand::Setup);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.written, 0) << enemy;
    }
}

}  // namespace
}  // namespace Quillfern::Gravelin::Tests
