// The view the player aims through: the scope's view keeps the aim point under the reticle while it
// blends in and out, blasts shake the view, less the farther they are, and the soldier keeps his
// place on screen whatever the window's shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "RigFixture.h"
#include "engine/camera/CameraBrain.h"
#include "engine/render/Camera.h"
#include "game/combat/BlastShake.h"
#include "game/combat/Damage.h"

namespace Quillfern::Gravelin::Tests {
namespace {

TEST(View, ScopeKeepsTheAimPointAtTheCentreOfTheViewAsItBlendsInAndOut) {
    RigFixture f;
    f.weapons->ActivateK40Weapon();
    Gv::SceneObject& eye = f.camera->Object();
    const Gv::Vector3 aimPoint = eye.Position() + eye.Forward() * Weapon::AimPointDistance;
    const float fov = f.camera->fieldOfView;
    auto* brain = f.camera->GetComponent<Gv::CameraBrain>();
    // Small steps through each blend: the point must not wander off the centre at any of them.
    auto expectCentred = [&](const char* when) {
        for (int i = 0; i < 40; ++i) {
            f.t.Step(0.01f);
            Gv::Vector3 s = f.camera->WorldToScreenPoint(aimPoint);
            ASSERT_NEAR(s.x, 540, 1) << when << ", step " << i;
            ASSERT_NEAR(s.y, 960, 1) << when << ", step " << i;
        }
    };
    f.input().Down({540, 900});
    expectCentred("scope going up");
    f.t.Step(0.5f);
    EXPECT_EQ(brain->ActiveVirtualCamera(), f.sniperCam);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_LT(f.camera->fieldOfView, fov / 2) << "the scope magnifies";
    f.input().Up({540, 900});
    expectCentred("scope coming down");
    f.t.Step(0.5f);
    EXPECT_FLOAT_EQ(f.camera->fieldOfView, fov);
}

TEST(View, TheSoldierKeepsHisPlaceOnScreenAtEveryWindowShape) {
    RigFixture f;
    const Gv::SceneObject* torso = f.rig->Find("Soldier/Hips/Torso");
    ASSERT_NE(torso, nullptr);
    Gv::SceneObject& eye = f.camera->Object();
    const Gv::Vector3 aim = eye.Forward();
    // Where the torso shows, as fractions of the screen, on the design's portrait shape.
    const Gv::Vector3 design = f.camera->WorldToScreenPoint(torso->Position());
    const Gv::Vector2 place{design.x / 1080, design.y / 1920};
    ASSERT_LT(place.x, 0.1f) << "at the left edge";
    ASSERT_LT(place.y, 0.5f) << "in the lower half";
    for (auto [w, h] :
         {std::pair{540, 960}, std::pair{360, 1000}, std::pair{900, 600}, std::pair{1920, 1080}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        f.t.engine().GetScreen().SetSize(w, h);
        f.Frame(2);
        const Gv::Vector3 p = f.camera->WorldToScreenPoint(torso->Position());
        EXPECT_NEAR(p.x / static_cast<float>(w), place.x, 0.005f);
        EXPECT_NEAR(p.y / static_cast<float>(h), place.y, 0.005f);
        EXPECT_LT(Gv::Vector3::Angle(eye.Forward(), aim), 0.01f) << "the aim turns the same";
        // The scope's view stays on the gameplay view's line of sight.
        const Gv::Vector3 off = f.sniperCam->Object().Position() - eye.Position();
        EXPECT_LT((off - eye.Forward() * Gv::Vector3::Dot(off, eye.Forward())).Magnitude(), 1e-3f);
    }
}

TEST(View, BlastsShakeTheViewLessTheFartherTheyAreAndLeaveItWhereItWas) {
    RigFixture f;
    const BlastShake* shake = f.rig->GetComponent<BlastShake>();
    ASSERT_NE(shake, nullptr);
    Gv::SceneObject& eye = f.camera->Object();
    const Gv::Vector3 rest = eye.Position();
    struct Case {
        float distance;
        float least, most;  // largest offset of the view seen during the shake
    } cases[] = {{3, 0.5f * shake->StrengthAt(3), shake->strength},
                 {25, 0.3f * shake->StrengthAt(25), shake->StrengthAt(3) * 0.8f},
                 {shake->reach + 5, 0, 1e-5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        Explosion::Sweep(f.t.engine(), rest + eye.Forward() * c.distance, 1, 0, 0);
        float largest = 0;
        for (float t = 0; t < shake->duration; t += 0.01f) {
            f.t.Step(0.01f);
            largest = std::max(largest, Gv::Vector3::Distance(eye.Position(), rest));
        }
        EXPECT_GE(largest, c.least);
        EXPECT_LE(largest, c.most);
        f.t.Step(0.05f);
        EXPECT_NEAR(Gv::Vector3::Distance(eye.Position(), rest), 0, 1e-4f) << "back at rest";
    }
}

}  // namespace
}  // namespace Quillfern::Gravelin::Tests
