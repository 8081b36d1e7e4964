#include "game/combat/ShoulderFraming.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"

namespace Quillfern::Gravelin {

void ShoulderFraming::OnCreate() {
    const Gv::VirtualCamera* v = view.Get();
    const Gv::SceneObject* a = anchor.Get();
    if (!v || !a) return;
    const Gv::SceneObject& o = v->Object();
    viewRest = o.LocalPosition();
    const Gv::SceneObject* parent = o.Parent();
    anchorRest = parent ? parent->InverseTransformPoint(a->Position()) : a->Position();
    auto rest = [](const auto& objects, std::vector<Gv::Vector3>& out) {
        out.clear();
        for (const auto& item : objects) out.push_back(item ? item->LocalPosition() : Gv::Vector3{});
    };
    rest(followers, followerRest);
    rest(body, bodyRest);
}

Gv::Vector3 ShoulderFraming::SlideFor(float aspect) const {
    const Gv::VirtualCamera* v = view.Get();
    if (!v || !anchor || aspect <= 0) return {};
    // The anchor in the view's own space (x right, y up, z ahead), framed at the design shape.
    const Gv::Quaternion facing = v->Object().LocalRotation();
    const Gv::Vector3 q = Gv::Quaternion::Inverse(facing) * (anchorRest - viewRest);
    auto halfTan = [&](float a) {
        return std::tan(Gv::Camera::DrawnFieldOfView(v->fieldOfView, a) * Gv::Deg2Rad * 0.5f);
    };
    const float design = Gv::Camera::DesignAspect;
    // Screen offsets scale with the half-extents of the image plane; the slide makes them up.
    const float sx = halfTan(aspect) * aspect / (halfTan(design) * design);
    const float sy = halfTan(aspect) / halfTan(design);
    return facing * Gv::Vector3{q.x * (1 - sx), q.y * (1 - sy), 0};
}

// Placed every frame before the tweens run: a shake of the view or of its look-at point moves it
// about the framed place, and one started before the window changed shape settles there too.
void ShoulderFraming::Update() {
    Gv::VirtualCamera* v = view.Get();
    if (!v || !anchor) return;
    const Gv::Screen& s = GetEngine().GetScreen();
    const float aspect = s.height > 0 ? static_cast<float>(s.width) / static_cast<float>(s.height) : 0;
    if (aspect != framedAspect) {
        framedAspect = aspect;
        const Gv::Vector3 apart = SlideFor(aspect);
        const float share = std::clamp(viewShare, 0.0f, 1.0f);
        viewSlide = apart * share;
        bodySlide = apart * (share - 1);
    }
    v->Object().SetLocalPosition(viewRest + viewSlide);
    auto place = [](const auto& objects, const std::vector<Gv::Vector3>& rest, Gv::Vector3 slide) {
        for (size_t i = 0; i < objects.size() && i < rest.size(); ++i)
            if (Gv::SceneObject* o = objects[i].Get()) o->SetLocalPosition(rest[i] + slide);
    };
    place(followers, followerRest, viewSlide);
    place(body, bodyRest, bodySlide);
}

}  // namespace Quillfern::Gravelin
