#pragma once
// Keeps the soldier where the portrait design puts him on every window shape: over the shoulder at
// the lower left, the lanes clear. On a wider screen the view sees more to the sides, so the soldier
// would drift towards the middle and stand in front of the field; on a narrower one the view widens
// upwards and he would float up. The framed view and the soldier slide apart across the view's image
// plane until the anchor, a point on the soldier, projects where it does on the design's 9 : 16
// screen: the view takes `viewShare` of the slide (with what moves with it: the scope's view on the
// same line of sight, the point it looks at), the soldier and his weapons the rest, the other way.
// Directions of view stay as they are. Sharing the slide keeps the view near its post, so the turn
// limits still reach every lane, and the soldier on his post.
#include <vector>

#include "engine/camera/VirtualCamera.h"
#include "engine/data/Reflection.h"

namespace Quillfern::Gravelin {

class ShoulderFraming : public Gv::Component {
    GRAVELIN_COMPONENT(ShoulderFraming)
public:
    /// The view framed for the design shape.
    Gv::Handle<Gv::VirtualCamera> view;
    /// The point on the soldier that keeps its place on screen.
    Gv::Handle<Gv::SceneObject> anchor;
    /// Objects under the same parent as the view that slide with it.
    std::vector<Gv::Handle<Gv::SceneObject>> followers;
    /// Objects under the same parent that slide the other way: the soldier and his weapons.
    std::vector<Gv::Handle<Gv::SceneObject>> body;
    /// The share of the slide the view takes (0..1).
    float viewShare = 0.5f;

    static void Reflect(Gv::TypeBuilder<ShoulderFraming>& t) {
        t.Field("view", &ShoulderFraming::view)
            .Field("anchor", &ShoulderFraming::anchor)
            .Field("followers", &ShoulderFraming::followers)
            .Field("body", &ShoulderFraming::body)
            .Field("viewShare", &ShoulderFraming::viewShare);
    }

    /// How far the view and the body slide apart, in their parent's space, for a screen of `aspect`
    /// (width ÷ height): zero on the design shape.
    Gv::Vector3 SlideFor(float aspect) const;

protected:
    void OnCreate() override;
    void Update() override;

private:
    // Authored local positions, and the anchor in the view's parent space.
    Gv::Vector3 viewRest, anchorRest;
    std::vector<Gv::Vector3> followerRest, bodyRest;
    float framedAspect = 0;
    Gv::Vector3 viewSlide, bodySlide;
};

}  // namespace Quillfern::Gravelin
