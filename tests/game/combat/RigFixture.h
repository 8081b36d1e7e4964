#pragma once
// The shipped player rig in a game run on the portrait screen, with an input surface, a level
// arsenal and a record of the sounds asked for. Gestures go through the real pointer system.
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "game/combat/Arsenal.h"
#include "game/combat/Bullet.h"
#include "game/combat/PlayerInputHandler.h"
#include "game/combat/PlayerManager.h"
#include "game/combat/SoundRequests.h"
#include "game/combat/WeaponManager.h"
#include "tests/game/flow/PortraitRun.h"

namespace Quillfern::Gravelin::Tests {

struct RigFixture : PortraitRun {
    static constexpr float Dt = 0.05f;
    inline static std::vector<std::string> sounds;
    static void Record(std::string_view name) { sounds.emplace_back(name); }

    Gv::Tests::TestEngine& t = run.t();  // the rig's run is never restarted
    Gv::SceneObject* rig = nullptr;
    PlayerManager* player = nullptr;
    WeaponManager* weapons = nullptr;
    Gv::Camera* camera = nullptr;
    Gv::VirtualCamera* sniperCam = nullptr;
    std::shared_ptr<Arsenal> arsenal = std::make_shared<Arsenal>();

    explicit RigFixture(int ak47 = 10, int bazooka = 3, int m40 = 3) : PortraitRun(Dt) {
        sounds.clear();
        SoundRequests::SetPlayer(&Record);
        // The rig with the level's camera set that names its sniper-mode camera.
        Gv::SceneObject* stage = t.SpawnJson(R"({"name":"Stage","children":[
            {"template":"Prefabs/Player/PlayerRig","name":"PlayerRig"},
            {"name":"Cameras","components":[{"type":"VCamsManager","sniperModeVCam":"PlayerRig/SniperVCam"}]}]})");
        rig = stage->Find("PlayerRig");
        player = rig->GetComponent<PlayerManager>();
        weapons = player->GetWeaponManager();
        camera = rig->Find("GameplayCamera")->GetComponent<Gv::Camera>();
        sniperCam = rig->Find("SniperVCam")->GetComponent<Gv::VirtualCamera>();
        player->Initialize(camera, stage->Find("Cameras")->GetComponent<VCamsManager>());
        arsenal->ak47Amount = ak47;
        arsenal->bazookaAmount = bazooka;
        arsenal->m40Amount = m40;
        player->StartGame(arsenal);
        AddInputSurface();
        Frame();
    }
    ~RigFixture() { SoundRequests::SetPlayer(nullptr); }

    /// Press, move past the drag threshold, hold for `frames` frames, release.
    void Drag(int frames) {
        Press({540, 900});
        MoveTo({560, 900});
        Frame(frames);
        Release({560, 900});
    }
    /// Projectiles in flight or waiting to fly.
    int LiveProjectiles() {
        int n = 0;
        for (Gv::SceneObject* o : t.scene().RootObjects())
            if (o->ActiveInHierarchy() && o->GetComponent<Bullet>()) ++n;
        return n;
    }
};

}  // namespace Quillfern::Gravelin::Tests
