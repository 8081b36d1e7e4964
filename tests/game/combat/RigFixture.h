#pragma once
// The shipped player rig in a headless engine, with an input surface on a portrait screen, a level
// arsenal and a record of the sounds asked for. Gestures go through the real pointer system.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/GameTypes.h"
#include "game/combat/Arsenal.h"
#include "game/combat/Bullet.h"
#include "game/combat/InputManager.h"
#include "game/combat/PlayerInputHandler.h"
#include "game/combat/PlayerManager.h"
#include "game/combat/SoundRequests.h"
#include "game/combat/WeaponManager.h"
#include "support/TestEngine.h"

namespace Quillfern::Gravelin::Tests {

struct RigFixture {
    static constexpr float Dt = 0.05f;
    inline static std::vector<std::string> sounds;
    static void Record(std::string_view name) { sounds.emplace_back(name); }

    Gv::Tests::TestEngine t;
    Gv::SceneObject* rig = nullptr;
    PlayerManager* player = nullptr;
    WeaponManager* weapons = nullptr;
    Gv::Camera* camera = nullptr;
    Gv::VirtualCamera* sniperCam = nullptr;
    std::shared_ptr<Arsenal> arsenal = std::make_shared<Arsenal>();

    explicit RigFixture(int ak47 = 10, int bazooka = 3, int m40 = 3) {
        RegisterGameTypes();
        sounds.clear();
        SoundRequests::SetPlayer(&Record);
        t.engine().GetScreen().SetSize(1080, 1920);
        t.engine().GetTime().multiTouchEnabled = false;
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
        MakeSurface();
        Frame();
    }
    ~RigFixture() { SoundRequests::SetPlayer(nullptr); }

    void MakeSurface() {
        Gv::SceneObject* canvas = t.Create("Canvas");
        canvas->AddComponent<Gv::UI::Canvas>();
        Gv::SceneObject* surface = t.Create("InputSurface", canvas);
        auto* rect = surface->AddComponent<Gv::UI::RectTransform>();
        rect->anchorMin = {0, 0};
        rect->anchorMax = {1, 1};
        surface->AddComponent<Gv::UI::Image>()->color = Gv::Color::Clear();
        surface->AddComponent<InputManager>();
    }

    Gv::InputQueue& input() { return t.engine().Service<Gv::InputQueue>(); }
    void Frame(int n = 1) { t.Step(Dt, n); }
    void Press(Gv::Vector2 p) {
        input().Down(p);
        Frame();
    }
    void MoveTo(Gv::Vector2 p) {
        input().Move(p);
        Frame();
    }
    void Release(Gv::Vector2 p) {
        input().Up(p);
        Frame();
    }
    /// Press, move past the drag threshold, hold for `frames` frames, release.
    void Drag(int frames) {
        Press({540, 900});
        MoveTo({560, 900});
        Frame(frames);
        Release({560, 900});
    }
    void Tap() {
        Press({540, 900});
        Release({540, 900});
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
