/*
 * Moves the completion camera by the rig's local position; a second call would add the rig's
 * position again.
 */
#include "game/enemies/VCamsManager.h"

#include "engine/core/SceneObject.h"

namespace Quillfern::Gravelin {

void VCamsManager::PlaceGameCompletedVCam(const Gv::SceneObject& playerRig) {
    if (!gameCompletedVCam) return;
    Gv::SceneObject& cam = gameCompletedVCam->Object();
    cam.SetLocalPosition(playerRig.LocalPosition() + cam.LocalPosition());
}

}  // namespace Quillfern::Gravelin
