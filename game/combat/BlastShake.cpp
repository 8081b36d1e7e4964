#include "game/combat/BlastShake.h"

#include <algorithm>

#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/TweenManager.h"

namespace Quillfern::Gravelin {

namespace {
constexpr int Vibrato = 25;  // swings per second: a blast rattles, an arrival sways
}

float BlastShake::StrengthAt(float distance) const {
    if (!(reach > 0)) return 0;
    return strength * std::clamp(1 - distance / reach, 0.0f, 1.0f);
}

void BlastShake::OnActivate() {
    Explosion::OnExploded.Subscribe<&BlastShake::Explosion_OnExploded>(this);
}

void BlastShake::OnDeactivate() {
    Explosion::OnExploded.Unsubscribe<&BlastShake::Explosion_OnExploded>(this);
    shake.Kill(true);
}

void BlastShake::Explosion_OnExploded(const Blast& blast) {
    Gv::CameraBrain* brain = Gv::CameraBrain::Main(GetEngine());
    Gv::VirtualCamera* shown = brain ? brain->ActiveVirtualCamera() : nullptr;
    if (!shown) return;
    float s = StrengthAt(Gv::Vector3::Distance(brain->Object().Position(), blast.Position));
    if (!(s > 0)) return;
    // A shake still running goes back to its rest first, so shakes never drift the camera away.
    shake.Kill(true);
    shake = Gv::TweenManager::Of(GetEngine()).ShakePosition(&shown->Object(), duration, s, Vibrato);
}

}  // namespace Quillfern::Gravelin
