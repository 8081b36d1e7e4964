/*
 * Tests two helpers on small scenes built from JSON: the ragdoll switch and the manager of the
 * level's virtual cameras. Setup gathers a ragdoll's bodies, after which EnableRagdoll and
 * DisableRagdoll move them between physics and animation by their kinematic flags. The camera test
 * checks that references written as paths are resolved and that the completion camera is placed
 * from the player's position.
 */
#include "BattlefieldFixture.h"
#include "game/enemies/VCamsManager.h"

namespace Quillfern::Gravelin::Tests {
namespace {

using RagdollAndCamerasTest = Battlefield;

TEST_F(RagdollAndCamerasTest, SetupFindsBodiesHeadAndSpineByName) {
    // Near-matches are planted on purpose: two spines, a lower-case head and a switched-off
    // Headless. The bodies are listed parent first, then children, so Hips is at 0 and the second
    // child of the root, head, is at 4. Of the two spines the upper one in the tree, Spine1, is
    // taken.
    Gv::SceneObject* root = t.SpawnJson(R"({"name": "Body", "components": [{"type": "Ragdoll"}], "children": [
        {"name": "Hips", "components": [{"type": "Rigidbody"}, {"type": "SphereCollider"}], "children": [
          {"name": "Spine1", "components": [{"type": "Rigidbody"}, {"type": "SphereCollider"},
                                            {"type": "CharacterJoint", "connectedBody": "Hips"}], "children": [
            {"name": "Spine2", "components": [{"type": "Rigidbody"}, {"type": "SphereCollider"},
                                              {"type": "CharacterJoint", "connectedBody": "Hips/Spine1"}], "children": [
              {"name": "Head", "components": [{"type": "Rigidbody"}, {"type": "SphereCollider"},
                                             {"type": "CharacterJoint", "connectedBody": "Hips/Spine1/Spine2"}]}]}]}]},
        {"name": "head", "components": [{"type": "Rigidbody"}]},
        {"name": "Headless", "active": false, "components": [{"type": "Rigidbody"}]}]})");
    auto* ragdoll = root->GetComponent<Ragdoll>();
    ragdoll->Setup();
    ASSERT_EQ(ragdoll->Rigidbodies().size(), 5u) << "the switched-off body is left out";
    EXPECT_EQ(&ragdoll->Rigidbodies()[0]->Object(), root->Find("Hips"));
    EXPECT_EQ(&ragdoll->Rigidbodies()[4]->Object(), root->Find("head"));
    EXPECT_EQ(&ragdoll->Spine()->Object(), root->Find("Hips/Spine1"));
    EXPECT_EQ(&ragdoll->Head()->Object(), root->Find("Hips/Spine1/Spine2/Head"));

    ragdoll->drag = 3;
    // Setting the field alone does not reach the bodies; this call copies it to them. The angular
    // drag is left untouched and is expected at 2.
    ragdoll->UpdateDrag();
    ragdoll->UpdateProjection();
    for (const auto& b : ragdoll->Rigidbodies()) {
        EXPECT_EQ(b->Drag(), 3);
        EXPECT_EQ(b->AngularDrag(), 2);
        // Hips and head have no joint, so the projection check applies to the other three bodies.
        if (auto* j = b->Object().GetComponent<Gv::CharacterJoint>()) {
            EXPECT_TRUE(j->Settings().enableProjection);
        }
    }

    // Kinematic from the first frame; the switch flips only the kinematic flags.
    t.Step(Dt);
    for (const auto& b : ragdoll->Rigidbodies()) EXPECT_TRUE(b->IsKinematic());
    ragdoll->EnableRagdoll();
    EXPECT_TRUE(ragdoll->IsRagdollEnable);
    for (const auto& b : ragdoll->Rigidbodies()) EXPECT_FALSE(b->IsKinematic());
    ragdoll->DisableRagdoll();
    // The repeated call shows that switching off twice is harmless and does not toggle the state
    // back.
    ragdoll->DisableRagdoll();
    EXPECT_FALSE(ragdoll->IsRagdollEnable);
    for (const auto& b : ragdoll->Rigidbodies()) EXPECT_TRUE(b->IsKinematic());

    // Without bodies, and without Setup having been called, the switch still works and just
    // records its state.
    auto* empty = t.Create("Empty")->AddComponent<Ragdoll>();
    empty->EnableRagdoll();
    EXPECT_TRUE(empty->IsRagdollEnable);
}

// A corpse put away while its limbs still tumble keeps none of that motion: when the same body falls
// again it moves at the speed it is given, without the spin it had before.
TEST_F(RagdollAndCamerasTest, APutAwayRagdollFallsAgainWithoutItsOldSpin) {
    Gv::SceneObject* root = t.SpawnJson(R"({"name": "Body", "components": [{"type": "Ragdoll"}], "children": [
        {"name": "Hips", "position": [0, 3, 0], "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]}]})");
    auto* ragdoll = root->GetComponent<Ragdoll>();
    ragdoll->Setup();
    t.Step(Dt);
    Gv::Rigidbody* hips = ragdoll->Rigidbodies()[0].Get();
    // The body is released before it is spun, since a kinematic one is not driven by its
    // velocities.
    ragdoll->EnableRagdoll();
    hips->SetAngularVelocity({0, 0, 6});
    t.Step(Dt, 3);
    // Makes sure there is spin left to lose; had it died down already, the final check would prove
    // nothing.
    ASSERT_GT(hips->AngularVelocity().Magnitude(), 1.0f);
    ragdoll->DisableRagdoll();
    t.Step(Dt, 2);
    ragdoll->EnableRagdoll({2, 0, 0});
    // Read before another frame runs, so gravity and contacts cannot have changed the values: what
    // is seen is what EnableRagdoll set.
    EXPECT_LT(hips->AngularVelocity().Magnitude(), 1e-4f);
    EXPECT_NEAR(hips->Velocity().x, 2, 1e-4f);
}

TEST_F(RagdollAndCamerasTest, CompletionCameraStandsRelativeToThePlayer) {
    Gv::SceneObject* level = t.SpawnJson(R"({"name": "Level", "children": [
        {"name": "Player", "position": [2, 0, -3]},
        {"name": "Cameras", "components": [{"type": "VCamsManager", "introVCam": "Cameras/Intro",
            "defaultGameplayVCam": "Cameras/Gameplay", "sniperModeVCam": "Cameras/Sniper", "gameCompletedVCam": "Cameras/Completed"}],
         "children": [
            {"name": "Intro", "components": [{"type": "VirtualCamera"}]},
            {"name": "Gameplay", "components": [{"type": "VirtualCamera"}]},
            {"name": "Sniper", "active": false, "components": [{"type": "VirtualCamera"}]},
            {"name": "Completed", "active": false, "position": [0, 4, 6], "components": [{"type": "VirtualCamera"}]}]}]})");
    auto* cams = level->Find("Cameras")->GetComponent<VCamsManager>();
    ASSERT_NE(cams->IntroVCam(), nullptr);
    EXPECT_EQ(&cams->DefaultGameplayVCam()->Object(), level->Find("Cameras/Gameplay"));
    // The sniper camera is switched off in the scene and must be found all the same, because it is
    // looked up by path.
    EXPECT_EQ(&cams->SniperModeVCam()->Object(), level->Find("Cameras/Sniper"));
    cams->PlaceGameCompletedVCam(*level->Find("Player"));
    // The camera's own (0, 4, 6) serves as an offset and is added to the player's (2, 0, -3),
    // giving (2, 4, 3). The parent has no position of its own, so local and level coordinates
    // agree here.
    EXPECT_EQ(cams->GameCompletedVCam()->Object().LocalPosition(), Gv::Vector3(2, 4, 3));
}

}  // namespace
}  // namespace Quillfern::Gravelin::Tests
