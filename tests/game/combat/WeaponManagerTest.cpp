// Firing through real gestures: automatic fire every cooldown while dragging, one shot at drag end
// for the bazooka and the sniper rifle, silent refusal on an empty magazine, and the scope's dip of
// the time scale on a tap.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "RigFixture.h"

namespace Quillfern::Gravelin::Tests {
namespace {

struct AimLog {
    std::vector<std::string> seen;
    void Start(Weapon* w) { seen.push_back("start " + w->Object().Name()); }
    void End(Weapon* w) { seen.push_back("end " + w->Object().Name()); }
    AimLog() {
        Weapon::OnStartAiming.Subscribe<&AimLog::Start>(this);
        Weapon::OnEndAiming.Subscribe<&AimLog::End>(this);
    }
    ~AimLog() {
        Weapon::OnStartAiming.UnsubscribeAll(this);
        Weapon::OnEndAiming.UnsubscribeAll(this);
    }
};

struct FireCase {
    const char* what;
    WeaponName weapon;
    int ammo;
    int holdFrames;  // frames of 0.05 s held after the drag started; -1 for a tap
    int shots;
    const char* sound;
};

TEST(WeaponManager, GesturesFireByWeaponAndAmmunition) {
    const FireCase cases[] = {
        {"rifle: one shot per cooldown while dragging", WeaponName::Ak47, 10, 19, 3, "Ak47Shot"},
        {"rifle: a drag shorter than a cooldown fires nothing", WeaponName::Ak47, 10, 4, 0, "Ak47Shot"},
        {"rifle: one left fires exactly one", WeaponName::Ak47, 1, 19, 1, "Ak47Shot"},
        {"rifle: empty magazine refuses silently", WeaponName::Ak47, 0, 19, 0, "Ak47Shot"},
        {"rifle: a tap fires nothing", WeaponName::Ak47, 10, -1, 0, "Ak47Shot"},
        {"bazooka: one rocket at drag end", WeaponName::Bazooka, 3, 19, 1, "BazookaShot"},
        {"bazooka: a tap fires nothing", WeaponName::Bazooka, 3, -1, 0, "BazookaShot"},
        {"bazooka: no rockets, no shot", WeaponName::Bazooka, 0, 2, 0, "BazookaShot"},
        {"sniper: one shot at drag end", WeaponName::M40, 2, 2, 1, "M40Shot"},
        {"sniper: a tap fires nothing", WeaponName::M40, 2, -1, 0, "M40Shot"},
    };
    for (const FireCase& c : cases) {
        RigFixture f(0, 0, 0);
        f.weapons->SetActiveWeapon(c.weapon);
        f.arsenal->ak47Amount = c.weapon == WeaponName::Ak47 ? c.ammo : 0;
        f.arsenal->bazookaAmount = c.weapon == WeaponName::Bazooka ? c.ammo : 0;
        f.arsenal->m40Amount = c.weapon == WeaponName::M40 ? c.ammo : 0;
        std::vector<int> amounts;
        struct Counts {
            std::vector<int>* out;
            void On(Gv::Sender, const AmountHasChangedEventArgs& e) { out->push_back(e.Amount); }
        } counts{&amounts};
        f.arsenal->OnAmountHasChanged.Subscribe<&Counts::On>(&counts);

        if (c.holdFrames < 0)
            f.Tap();
        else
            f.Drag(c.holdFrames);

        EXPECT_EQ(f.arsenal->GetAmountByWeapon(c.weapon), c.ammo - c.shots) << c.what;
        EXPECT_EQ(f.sounds, std::vector<std::string>(static_cast<size_t>(c.shots), c.sound)) << c.what;
        ASSERT_EQ(amounts.size(), static_cast<size_t>(c.shots)) << c.what;
        for (int i = 0; i < c.shots; ++i)
            EXPECT_EQ(amounts[static_cast<size_t>(i)], c.ammo - 1 - i) << c.what;
        EXPECT_EQ(f.LiveProjectiles(), c.shots) << c.what;
        EXPECT_FALSE(f.weapons->IsShooting()) << c.what;
        f.Frame(20);  // automatic fire stopped with the release
        EXPECT_EQ(f.sounds.size(), static_cast<size_t>(c.shots)) << c.what;
    }
}

// The table is what the heads-up display and the bot walk: each row must be the rig's weapon of
// that name, and its card the name of that weapon's card template.
TEST(WeaponManager, EachRowOfTheWeaponTableIsTheRigsWeaponOfThatNameWithItsCard) {
    RigFixture f;
    for (const WeaponRow& row : WeaponTable) {
        SCOPED_TRACE(std::string(row.text));
        Weapon* w = row.weapon(*f.weapons);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->Name(), row.name);
        EXPECT_EQ(f.weapons->RowOf(w), &row);
        EXPECT_EQ(WeaponManager::RowOf(row.name), &row);
        ASSERT_NE(w->UICardPrefab(), nullptr);
        EXPECT_EQ(w->UICardPrefab()->Name(), row.card);
    }
}

TEST(WeaponManager, CooldownIsGameTime) {
    RigFixture f;
    f.weapons->AK47()->Cooldown = 0.5f;
    f.t.engine().GetTime().timeScale = 0.5f;  // 0.025 s of game time per frame
    f.Press({540, 900});
    f.MoveTo({560, 900});
    f.Frame(38);  // 0.95 s of game time since the drag started
    EXPECT_EQ(f.sounds.size(), 1u);
    f.Frame(3);
    EXPECT_EQ(f.sounds.size(), 2u);
    f.Release({560, 900});
}

TEST(WeaponManager, SniperTapDipsTheTimeScaleAndRestoresIt) {
    RigFixture f;
    f.weapons->ActivateK40Weapon();
    AimLog aims;
    auto& time = f.t.engine().GetTime();
    f.Press({540, 900});
    EXPECT_TRUE(f.sniperCam->Object().ActiveSelf());
    f.Frame(30);  // well past 0.3 s of game time
    EXPECT_NEAR(time.timeScale, 0.3f, 1e-4f);
    auto* brain = f.camera->GetComponent<Gv::CameraBrain>();
    EXPECT_FLOAT_EQ(brain->defaultBlendTime, 0.3f);
    EXPECT_EQ(brain->ActiveVirtualCamera(), f.sniperCam);

    f.Release({540, 900});
    EXPECT_FALSE(f.sniperCam->Object().ActiveSelf());
    EXPECT_LT(time.timeScale, 1.0f);
    f.Frame(30);
    EXPECT_FLOAT_EQ(time.timeScale, 1.0f);
    EXPECT_EQ(aims.seen, (std::vector<std::string>{"start M40", "end M40"}));
    EXPECT_TRUE(f.sounds.empty());
    EXPECT_EQ(f.arsenal->M40Amount(), 3);

    // A quick press and release runs both tweens together; the one ending at 1 finishes last.
    f.Press({540, 900});
    f.Release({540, 900});
    f.Frame(30);
    EXPECT_FLOAT_EQ(time.timeScale, 1.0f);
}

TEST(WeaponManager, EmptyBazookaDoesNotAimButStillEndsAiming) {
    RigFixture f(10, 0, 3);
    AimLog aims;
    f.weapons->ActivateBazookaWeapon();
    aims.seen.clear();
    f.Tap();
    EXPECT_EQ(aims.seen, (std::vector<std::string>{"end Bazooka"}));
}

TEST(WeaponManager, SwitchShowsOneWeaponEndsTheOldAimAndKeepsAutomaticFire) {
    RigFixture f;
    AimLog aims;
    std::vector<Weapon*> activated;
    struct Sink {
        std::vector<Weapon*>* out;
        void On(Weapon* w) { out->push_back(w); }
    } sink{&activated};
    WeaponManager::OnWeaponActivated.Subscribe<&Sink::On>(&sink);

    f.Press({540, 900});
    f.MoveTo({560, 900});  // automatic fire running with the rifle
    f.weapons->ActivateK40Weapon();
    f.weapons->ActivateK40Weapon();  // again: all steps again
    EXPECT_EQ(f.weapons->ActiveWeapon(), f.weapons->K40());
    EXPECT_FALSE(f.weapons->AK47()->Object().ActiveSelf());
    EXPECT_FALSE(f.weapons->Bazooka()->Object().ActiveSelf());
    EXPECT_TRUE(f.weapons->K40()->Object().ActiveSelf());
    EXPECT_EQ(activated, (std::vector<Weapon*>{f.weapons->K40(), f.weapons->K40()}));
    EXPECT_EQ(aims.seen, (std::vector<std::string>{"start Ak47", "end Ak47", "end M40"}));
    EXPECT_TRUE(f.weapons->IsShooting());

    f.weapons->DisableAllWeapons();
    EXPECT_EQ(f.weapons->ActiveWeapon(), f.weapons->K40());
    EXPECT_FALSE(f.weapons->K40()->Object().ActiveSelf());
    f.Frame(8);
    EXPECT_EQ(f.sounds, (std::vector<std::string>{"Ak47Shot"}));  // the rifle's fire goes on
    f.Release({560, 900});
    EXPECT_FALSE(f.weapons->IsShooting());
    WeaponManager::OnWeaponActivated.UnsubscribeAll(&sink);
}

}  // namespace
}  // namespace Quillfern::Gravelin::Tests
