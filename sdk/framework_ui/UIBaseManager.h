#pragma once
// The base of a scene's UI manager. When created it collects every screen at and below its object
// (inactive ones included, hierarchy order), initialises them in order (each then its views), and
// then initialises every framework button below it. It shows nothing by itself: the derived
// manager decides what comes first.
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/data/Reflection.h"
#include "engine/render/Camera.h"

namespace Quillfern::FrameworkUI {

class UIBaseCanvas;
class UIBaseParticles;

class UIBaseManager : public Gv::Component {
    GRAVELIN_COMPONENT(UIBaseManager)
public:
    /// The camera that draws the UI (scene data); used to map screen points into the canvas.
    Gv::Handle<Gv::Camera> uiCamera;

    /// Declares the manager's scene data; derived managers call it from their own Reflect.
    template <typename C>
    static void ReflectBase(Gv::TypeBuilder<C>& t) {
        t.Field("uiCamera", &UIBaseManager::uiCamera);
    }
    static void Reflect(Gv::TypeBuilder<UIBaseManager>& t) { ReflectBase(t); }

    Gv::Camera* UICamera() const { return uiCamera.Get(); }
    /// Every screen below the manager, in hierarchy order.
    const std::vector<Gv::Handle<UIBaseCanvas>>& Screens() const { return screens; }
    /// The particle-flight component on the manager's own object, or null.
    UIBaseParticles* ParticlesManager() const;
    /// The first screen whose object's name equals `name` exactly (case-sensitive), or null.
    UIBaseCanvas* GetScreenByName(std::string_view name) const;

protected:
    UIBaseManager() = default;  // a base: the game derives its own manager
    void OnCreate() override;

private:
    std::vector<Gv::Handle<UIBaseCanvas>> screens;
    Gv::Handle<UIBaseParticles> particlesManager;
};

}  // namespace Quillfern::FrameworkUI
