#pragma once
// Holds a level's four virtual cameras. Views change only by switching a camera's object on or off;
// the virtual-camera system picks among those switched on by priority.
#include "engine/camera/VirtualCamera.h"
#include "engine/data/Reflection.h"

namespace Quillfern::Gravelin {

class VCamsManager : public Gv::Component {
    GRAVELIN_COMPONENT(VCamsManager)
public:
    Gv::VirtualCamera* IntroVCam() const { return introVCam.Get(); }
    Gv::VirtualCamera* DefaultGameplayVCam() const { return defaultGameplayVCam.Get(); }
    Gv::VirtualCamera* SniperModeVCam() const { return sniperModeVCam.Get(); }
    Gv::VirtualCamera* GameCompletedVCam() const { return gameCompletedVCam.Get(); }

    /// Places the completion camera relative to where the player stands in this level: its local
    /// position becomes the rig's local position plus its own authored local position.
    void PlaceGameCompletedVCam(const Gv::SceneObject& playerRig);

    static void Reflect(Gv::TypeBuilder<VCamsManager>& t) {
        t.Field("introVCam", &VCamsManager::introVCam)
            .Field("defaultGameplayVCam", &VCamsManager::defaultGameplayVCam)
            .Field("sniperModeVCam", &VCamsManager::sniperModeVCam)
            .Field("gameCompletedVCam", &VCamsManager::gameCompletedVCam);
    }

private:
    Gv::Handle<Gv::VirtualCamera> introVCam;
    Gv::Handle<Gv::VirtualCamera> defaultGameplayVCam;
    Gv::Handle<Gv::VirtualCamera> sniperModeVCam;
    Gv::Handle<Gv::VirtualCamera> gameCompletedVCam;
};

}  // namespace Quillfern::Gravelin
