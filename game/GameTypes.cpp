/*
 * Enters the game's component classes into the engine's type registry and gives click handlers the
 * names that UI data refers to them by. RegisterGameTypes starts with the SDK's types, goes
 * through the classes one by one and ends with the handlers, which sit in a file-local helper. A
 * static flag lets this happen on the first call alone. A new component needs its header included
 * here and a line in that list.
 */
#include "game/GameTypes.h"

#include "engine/data/Reflection.h"
#include "game/audio/AudioManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "game/flow/Loader.h"
#include "game/combat/Bullet.h"
#include "game/combat/InputManager.h"
#include "game/combat/BlastShake.h"
#include "game/combat/PlayerAnimator.h"
#include "game/combat/ShoulderFraming.h"
#include "game/combat/PlayerInputHandler.h"
#include "game/combat/PlayerManager.h"
#include "game/combat/SniperWeapon.h"
#include "game/combat/Weapon.h"
#include "game/combat/WeaponManager.h"
#include "game/enemies/DestructibleProps.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/EnemySpawner.h"
#include "game/enemies/Ragdoll.h"
#include "game/enemies/VCamsManager.h"
#include "game/screens/UIGameplayTutorial.h"
#include "game/screens/UIGameplayView.h"
#include "game/screens/UIHitMarker.h"
#include "game/screens/UIScopeOverlay.h"
#include "game/screens/UIManager.h"
#include "game/screens/UIMenuViews.h"
#include "game/screens/UIParticleImage.h"
#include "game/screens/UISettingsView.h"
#include "game/screens/UIWeaponCard.h"
#include "sdk/SdkTypes.h"

namespace Quillfern::Gravelin {

namespace {
// The handlers the UI data may bind to buttons' clicks.
void RegisterButtonHandlers() {
    using FrameworkUI::UIButton;
    using namespace FrameworkUI::HyperCasual;
    // The method is a template argument, so a missing one stops the build, but the compiler cannot
    // check the string against the UI data. When a method is renamed, the string has to stay as it
    // is unless the data changes too.
    UIButton::RegisterHandler<&UIManager::ShowSettings>("ShowSettings");
    UIButton::RegisterHandler<&UIMainMenuView::ClickPlayGameButtonHandler>("ClickPlayGameButtonHandler");
    UIButton::RegisterHandler<&UILevelCompletedView::ClickContinueButtonHandler>(
        "ClickContinueButtonHandler");
    UIButton::RegisterHandler<&UILevelFailedView::ClickRestartButtonHandler>("ClickRestartButtonHandler");
    UIButton::RegisterHandler<&UISettingsView::ClickSoundButtonHandler>("ClickSoundButtonHandler");
    UIButton::RegisterHandler<&UISettingsView::ClickMusicButtonHandler>("ClickMusicButtonHandler");
    UIButton::RegisterHandler<&UISettingsView::ClickLanguageButtonHandler>("ClickLanguageButtonHandler");
    UIButton::RegisterHandler<&UISettingsView::ClickTermsOfUseButtonHandler>("ClickTermsOfUseButtonHandler");
    UIButton::RegisterHandler<&UISettingsView::ClickPrivacyPolicyButtonHandler>(
        "ClickPrivacyPolicyButtonHandler");
    UIButton::RegisterHandler<&UISettingsView::ClickHideSettingsButtonHandler>(
        "ClickHideSettingsButtonHandler");
}
}  // namespace

void RegisterGameTypes() {
    static bool done = false;
    if (done) return;
    // Set before the work starts, so a call made during registration returns at once instead of
    // starting over. It is a plain bool without a lock, so the first call must finish before
    // another thread makes one.
    done = true;
    RegisterSdkTypes();
    Gv::TypeRegistry::Register<AudioManager>();
    Gv::TypeRegistry::Register<Loader>();
    Gv::TypeRegistry::Register<Level>();
    Gv::TypeRegistry::Register<GameManager>();
    Quillfern::RegisterSdkTypes();
    Gv::TypeRegistry::Register<InputManager>();
    Gv::TypeRegistry::Register<Weapon>();
    Gv::TypeRegistry::Register<SniperWeapon>();
    Gv::TypeRegistry::Register<WeaponManager>();
    Gv::TypeRegistry::Register<Bullet>();
    // RocketBullet::Reflect takes in the base fields through ReflectBullet, so a field added there
    // reaches both classes.
    Gv::TypeRegistry::Register<RocketBullet>();
    Gv::TypeRegistry::Register<PlayerManager>();
    Gv::TypeRegistry::Register<PlayerInputHandler>();
    Gv::TypeRegistry::Register<PlayerAnimator>();
    Gv::TypeRegistry::Register<BlastShake>();
    Gv::TypeRegistry::Register<ShoulderFraming>();
    // The leading :: picks the class at global scope, outside the game's namespace.
    Gv::TypeRegistry::Register<::Ragdoll>();
    Gv::TypeRegistry::Register<Enemy>();
    Gv::TypeRegistry::Register<EnemySpawner>();
    Gv::TypeRegistry::Register<VCamsManager>();
    Gv::TypeRegistry::Register<DestructibleWrapper>();
    Gv::TypeRegistry::Register<ExplosiveDestructibleObject>();
    Gv::TypeRegistry::Register<HideAndDestroy>();
    Gv::TypeRegistry::Register<UIWeaponCard>();
    Gv::TypeRegistry::Register<UIGameplayTutorial>();
    Gv::TypeRegistry::Register<UIParticleImage>();
    // Spelled out in full because the using directive for this namespace holds only inside
    // RegisterButtonHandlers.
    Gv::TypeRegistry::Register<FrameworkUI::HyperCasual::UISettingsView>();
    Gv::TypeRegistry::Register<FrameworkUI::HyperCasual::UIManager>();
    Gv::TypeRegistry::Register<FrameworkUI::HyperCasual::UIMainMenuView>();
    Gv::TypeRegistry::Register<FrameworkUI::HyperCasual::UILevelFailedView>();
    Gv::TypeRegistry::Register<FrameworkUI::HyperCasual::UILevelCompletedView>();
    Gv::TypeRegistry::Register<UIGameplayView>();
    Gv::TypeRegistry::Register<UIScopeOverlay>();
    Gv::TypeRegistry::Register<UIHitMarker>();
    // Runs under the same flag, after the classes whose methods it binds are registered.
    RegisterButtonHandlers();
}

}  // namespace Quillfern::Gravelin
