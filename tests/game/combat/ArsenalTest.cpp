// Ammunition counts: spending, events, copies and names that are not weapons.
#include <gtest/gtest.h>

#include <vector>

#include "game/combat/Arsenal.h"

namespace Quillfern::Gravelin {
namespace {

// Records each change event across three vectors: entries at the same index belong to the same
// event.
struct ChangeLog {
    std::vector<int> amounts;
    std::vector<WeaponName> weapons;
    std::vector<Gv::Sender> senders;
    void Arsenal_OnAmountHasChanged(Gv::Sender sender, const AmountHasChangedEventArgs& e) {
        senders.push_back(sender);
        weapons.push_back(e.Weapon);
        amounts.push_back(e.Amount);
    }
};

TEST(Arsenal, ThreeShotsOfThreeCountDownWithAnEventEach) {
    Arsenal a;
    a.ak47Amount = 3;
    a.m40Amount = 2;
    ChangeLog log;
    a.OnAmountHasChanged.Subscribe<&ChangeLog::Arsenal_OnAmountHasChanged>(&log);
    for (int i = 0; i < 3; ++i) a.Shot(WeaponName::Ak47);
    EXPECT_EQ(a.AK47Amount(), 0);
    EXPECT_EQ(a.M40Amount(), 2);
    // The event carries the count left after the shot, so starting from 3 gives 2, 1, 0.
    EXPECT_EQ(log.amounts, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(log.weapons, (std::vector<WeaponName>(3, WeaponName::Ak47)));
    EXPECT_EQ(log.senders, (std::vector<Gv::Sender>(3, &a)));
}

// Listeners stay with the object they subscribed to. If a copy took them along, shots from the
// current arsenal would also be reported to whoever watches the starting one.
TEST(Arsenal, CopyTakesTheCountsButNoListenersAndSpendsOnItsOwn) {
    Arsenal starting;
    starting.ak47Amount = 5;
    starting.bazookaAmount = 2;
    starting.m40Amount = 1;
    ChangeLog log;
    starting.OnAmountHasChanged.Subscribe<&ChangeLog::Arsenal_OnAmountHasChanged>(&log);

    Arsenal current(starting);
    EXPECT_TRUE(current.OnAmountHasChanged.Empty());
    current.Shot(WeaponName::Bazooka);
    EXPECT_EQ(current.BazookaAmount(), 1);
    EXPECT_EQ(starting.BazookaAmount(), 2);
    EXPECT_EQ(current.AK47Amount(), 5);
    EXPECT_EQ(current.M40Amount(), 1);
    // The log listens to the starting arsenal alone, so the copy's bazooka shot, which took its
    // own count from 2 to 1, leaves it empty.
    EXPECT_TRUE(log.amounts.empty());

    Arsenal assigned;
    // Assignment to an existing object runs a different function from the copy constructor above,
    // so the same rule is checked for it separately.
    assigned = starting;
    EXPECT_TRUE(assigned.OnAmountHasChanged.Empty());
    EXPECT_EQ(assigned.BazookaAmount(), 2);
}

TEST(Arsenal, ValueNamingNoWeaponReadsZeroAndChangesNothing) {
    Arsenal a;
    a.ak47Amount = a.bazookaAmount = a.m40Amount = 4;
    ChangeLog log;
    a.OnAmountHasChanged.Subscribe<&ChangeLog::Arsenal_OnAmountHasChanged>(&log);
    for (int raw : {-1, 3, 100}) {
        auto bogus = static_cast<WeaponName>(raw);
        EXPECT_EQ(a.GetAmountByWeapon(bogus), 0) << raw;
        a.Shot(bogus);
    }
    EXPECT_TRUE(log.amounts.empty());
    // The sum is still 4 + 4 + 4 = 12, so no bogus shot was charged to a real weapon.
    EXPECT_EQ(a.GetAmountByWeapon(WeaponName::Ak47) + a.GetAmountByWeapon(WeaponName::Bazooka) +
                  a.GetAmountByWeapon(WeaponName::M40),
              12);
}

TEST(Arsenal, ReadsFromLevelData) {
    Arsenal a;
    Gv::ReadContext ctx("Level", nullptr);
    // Fills the counts through the type's registered fields, with JSON keys spelled like the
    // members.
    Gv::TypeOf<Arsenal>().ReadAll(
        &a, Gv::Json::parse(R"({"ak47Amount": 40, "bazookaAmount": 2, "m40Amount": 5})"), ctx);
    EXPECT_EQ(a.GetAmountByWeapon(WeaponName::Ak47), 40);
    EXPECT_EQ(a.GetAmountByWeapon(WeaponName::Bazooka), 2);
    EXPECT_EQ(a.GetAmountByWeapon(WeaponName::M40), 5);
    // Text in place of a number raises a load error instead of being read as some count.
    EXPECT_THROW(Gv::TypeOf<Arsenal>().ReadAll(&a, Gv::Json::parse(R"({"ak47Amount": "lots"})"), ctx),
                 Gv::LoadError);
}

}  // namespace
}  // namespace Quillfern::Gravelin
