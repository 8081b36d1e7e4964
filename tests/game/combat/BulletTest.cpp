// Shots from the rig's weapons to what they strike: the aim from the camera's ray, strikes on
// scenery and on targets, the rocket's blast, expiry, and the reused projectile's first sweeps.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "RigFixture.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/Renderer.h"
#include "game/combat/Damage.h"

namespace Quillfern::Gravelin::Tests {
namespace {

// A receiver that keeps what it was handed.
class Target : public Gv::Component, public ITakesDamage {
    GRAVELIN_COMPONENT(Target)
public:
    std::vector<float> direct, explosive;
    std::vector<Bullet*> bullets;
    Gv::SceneObject& GetTransform() override { return Object(); }
    void ApplyDirectDamage(const Damage& d) override {
        direct.push_back(d.DamageAmount);
        bullets.push_back(d.Bullet.Get());
    }
    void ApplyExplosiveDamage(const ExplosiveDamage& d) override { explosive.push_back(d.DamageAmount); }
};

struct ShotFixture : RigFixture {
    Gv::SceneObject* Box(const char* name, Gv::Vector3 at, Gv::Vector3 size, const char* tag = "Untagged") {
        Gv::SceneObject* o = t.Create(name);
        o->SetPosition(at);
        o->SetTag(tag);
        o->AddComponent<Gv::BoxCollider>()->SetSize(size);
        return o;
    }
    Target* Enemy(Gv::Vector3 at) {
        Gv::SceneObject* root = t.Create("Enemy");
        root->SetPosition(at);
        auto* target = root->AddComponent<Target>();
        Gv::SceneObject* body = t.Create("Body", root);
        body->SetTag("Enemy");
        body->SetLocalPosition({0, 1, 0});
        body->AddComponent<Gv::BoxCollider>();
        body->AddComponent<Gv::Rigidbody>()->SetUseGravity(false);
        return target;
    }
    Bullet* Fire(Weapon* w) {
        w->Shot();
        for (Gv::SceneObject* o : t.scene().RootObjects())
            if (o->ActiveInHierarchy())
                if (auto* b = o->GetComponent<Bullet>();
                    b && b->GetWeapon() == w && b->TargetDirection() != Gv::Vector3{})
                    return b;
        return nullptr;
    }
    Gv::SceneObject* Live(const char* name) {
        for (Gv::SceneObject* o : t.scene().RootObjects())
            if (o->ActiveInHierarchy() && o->Name() == name) return o;
        return nullptr;
    }
    Gv::Vector3 CameraPosition() { return camera->Object().Position(); }
    Gv::Vector3 CameraForward() { return camera->Object().Forward(); }
};

void ExpectNear(Gv::Vector3 a, Gv::Vector3 b, float eps, const char* what) {
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
    EXPECT_NEAR(a.z, b.z, eps) << what;
}

TEST(Bullet, StrikesTheWallUnderTheViewWithAnImpactFacingOut) {
    ShotFixture f;
    f.Box("Wall", {0, 0, 30}, {60, 60, 1});
    Weapon* rifle = f.weapons->AK47();
    Bullet* b = f.Fire(rifle);
    ASSERT_NE(b, nullptr);
    // The target lies on the camera's line of sight, on the wall's face.
    const Gv::Vector3 target = rifle->SpawnBulletTransform()->Position() + b->TargetDirection();
    EXPECT_NEAR(target.z, 29.5f, 1e-3f);
    ExpectNear((target - f.CameraPosition()).Normalized(), f.CameraForward(), 1e-4f, "aim");
    ExpectNear(b->Object().Forward(), b->TargetDirection().Normalized(), 1e-4f, "launch facing");

    f.Frame(20);  // 60 units a second: well past the wall
    EXPECT_EQ(f.LiveProjectiles(), 0);
    Gv::SceneObject* impact = f.Live("BulletImpact");
    ASSERT_NE(impact, nullptr);
    EXPECT_NEAR(impact->Position().z, 29.5f, 0.05f);
    ExpectNear(impact->Forward(), {0, 0, -1}, 1e-4f, "impact faces out of the wall");
    f.t.RunFor(3.1f, RigFixture::Dt);
    EXPECT_EQ(f.Live("BulletImpact"), nullptr);
}

TEST(Bullet, NothingUnderTheViewAimsAtTheFarPointThroughTheFiftyUnitAimPoint) {
    ShotFixture f;
    Weapon* rifle = f.weapons->AK47();
    // Set as level data would: a shorter reach and an offset aim.
    Gv::ReadContext ctx("test", nullptr);
    Gv::TypeOf<Weapon>().ReadAll(rifle, Gv::Json::parse(R"({"raycastDistance": 30, "aimOffset": [0, 5, 0]})"),
                                 ctx);
    Bullet* b = f.Fire(rifle);
    ASSERT_NE(b, nullptr);
    const Gv::Vector3 c = f.CameraPosition();
    const Gv::Vector3 u = (f.CameraForward() * 50 + Gv::Vector3{0, 5, 0}).Normalized();
    ExpectNear(rifle->SpawnBulletTransform()->Position() + b->TargetDirection(), c + u * 30, 1e-3f,
               "far point");
}

TEST(Bullet, StrikeOnATargetDamagesItsReceiverOnceAndPushesTheBody) {
    ShotFixture f;
    const Gv::Vector3 boxAt = f.CameraPosition() + f.CameraForward() * 15;
    Target* enemy = f.Enemy(boxAt - Gv::Vector3{0, 1, 0});
    Weapon* rifle = f.weapons->AK47();
    Bullet* b = f.Fire(rifle);
    ASSERT_NE(b, nullptr);
    f.Frame(20);
    EXPECT_EQ(enemy->direct, (std::vector<float>{rifle->BulletDamage}));
    EXPECT_EQ(enemy->bullets, (std::vector<Bullet*>{b}));
    EXPECT_TRUE(enemy->explosive.empty());
    EXPECT_EQ(f.Live("BulletImpact"), nullptr);
    auto* body = enemy->Object().Find("Body")->GetComponent<Gv::Rigidbody>();
    EXPECT_GT(Gv::Vector3::Dot(body->Velocity(), b->Object().Forward()), 0);
    // The burst where the bullet struck faces back along the shot, then goes back to the pool.
    Gv::SceneObject* burst = f.Live("TargetImpact");
    ASSERT_NE(burst, nullptr);
    EXPECT_NEAR(Gv::Vector3::Distance(burst->Position(), boxAt), 0.5f, 0.1f) << "on the box's face";
    EXPECT_LT(Gv::Vector3::Dot(burst->Forward(), f.CameraForward()), -0.9f);
    f.t.RunFor(1.1f, RigFixture::Dt);
    EXPECT_EQ(f.Live("TargetImpact"), nullptr);
}

TEST(Bullet, RocketOnTheGroundBlastsBothTargetsOnceWithFallOff) {
    ShotFixture f;
    const Gv::Vector3 c = f.CameraPosition();
    const Gv::Vector3 f3 = f.CameraForward();
    // Where the view meets the ground plane y = 0.
    const float along = -c.y / f3.y;
    const Gv::Vector3 strike = c + f3 * along;
    f.Box("Ground", {strike.x, -0.5f, strike.z}, {100, 1, 100});
    Target* near = f.Enemy(strike + Gv::Vector3{1.5f, 0, 0});
    Target* far = f.Enemy(strike + Gv::Vector3{-3, 0, 0});
    f.weapons->ActivateBazookaWeapon();
    Bullet* rocket = f.Fire(f.weapons->Bazooka());
    ASSERT_NE(rocket, nullptr);
    f.t.RunFor(along / 30 + 0.5f, RigFixture::Dt);
    ASSERT_EQ(near->explosive.size(), 1u);
    ASSERT_EQ(far->explosive.size(), 1u);
    EXPECT_GT(near->explosive[0], far->explosive[0]);
    EXPECT_TRUE(near->direct.empty());
    EXPECT_NE(f.Live("BulletImpact"), nullptr);
    EXPECT_NE(f.Live("RocketExplosion"), nullptr);
    f.t.RunFor(3.1f, RigFixture::Dt);
    EXPECT_EQ(f.Live("BulletImpact"), nullptr);
    EXPECT_NE(f.Live("RocketExplosion"), nullptr);
}

// The blast's particles are emitted in the frame the rocket strikes and reach every frame the
// renderer draws until they die out, at a steady 60 Hz and at the slow, uneven steps of a software
// renderer under a virtual display alike.
TEST(Bullet, RocketBlastShowsInEveryDrawnFrameFromItsStrike) {
    for (float step : {1.0f / 60, 0.1f}) {
        SCOPED_TRACE(step);
        ShotFixture f;
        const Gv::Renderer& renderer =
            Gv::Renderer::Install(f.t.engine(), std::make_unique<Gv::NullRenderer>());
        const Gv::Vector3 c = f.CameraPosition();
        f.Box("Wall", c + f.CameraForward() * 12, {20, 20, 1});
        f.weapons->ActivateBazookaWeapon();
        ASSERT_NE(f.Fire(f.weapons->Bazooka()), nullptr);
        int framesShown = 0;
        float sinceStrike = -1;
        for (float t = 0; t < 3 && sinceStrike < 0.6f; t += step) {
            f.t.Step(step);
            const Gv::SceneObject* blast = f.Live("RocketExplosion");
            if (!blast) continue;
            sinceStrike = sinceStrike < 0 ? 0 : sinceStrike + step;
            int live = 0;  // the flash, fireball, sparks, debris and smoke together
            for (const Gv::ParticleSystem* p : blast->GetComponentsInChildren<Gv::ParticleSystem>())
                live += p->ParticleCount();
            ASSERT_GT(live, 0) << sinceStrike << " s after the strike";
            EXPECT_GE(renderer.LastFrame().billboardCount, live) << sinceStrike << " s after the strike";
            ++framesShown;
        }
        EXPECT_GE(framesShown, static_cast<int>(0.6f / step));
    }
}

TEST(Bullet, UnspentProjectileExpiresAfterItsLifetimeOfGameTime) {
    ShotFixture f;
    f.t.engine().GetTime().timeScale = 0.5f;
    ASSERT_NE(f.Fire(f.weapons->AK47()), nullptr);
    f.t.RunFor(29.5f, RigFixture::Dt);  // 14.75 s of game time
    EXPECT_EQ(f.LiveProjectiles(), 1);
    f.t.RunFor(1, RigFixture::Dt);
    EXPECT_EQ(f.LiveProjectiles(), 0);
}

TEST(Bullet, ReusedProjectileDoesNotSweepItsPreviousFlight) {
    ShotFixture f;
    Weapon* rifle = f.weapons->AK47();
    Bullet* first = f.Fire(rifle);
    ASSERT_NE(first, nullptr);
    f.Frame(10);
    first->Kill();  // back in the pool far down range
    // Something just behind the muzzle that the old displacement, swept from the muzzle, would reach.
    Target* behind =
        f.Enemy(rifle->SpawnBulletTransform()->Position() - f.CameraForward() * 3 - Gv::Vector3{0, 1, 0});
    Bullet* again = f.Fire(rifle);
    ASSERT_EQ(again, first);
    f.Frame(3);
    EXPECT_TRUE(behind->direct.empty());
}

}  // namespace
}  // namespace Quillfern::Gravelin::Tests
