#pragma once
// A headless engine with a physics world and helpers that build simple bodies and walls.
#include <gtest/gtest.h>

#include "engine/core/Layers.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "support/TestEngine.h"

namespace Gv::Tests {

/// Counts trigger entries and keeps the colliders reported.
class TriggerRecorder : public Component {
    GRAVELIN_COMPONENT(TriggerRecorder)
public:
    std::vector<Handle<Collider>> entered;

protected:
    void OnTriggerEnter(Collider& other) override { entered.emplace_back(&other); }
};

class PhysicsTest : public ::testing::Test {
protected:
    TestEngine t;
    PhysicsWorld& world() { return PhysicsWorld::Of(t.engine()); }

    /// A static box collider.
    BoxCollider* Box(const std::string& name, Vector3 position, Vector3 size = {1, 1, 1},
                     int layer = Layers::Default) {
        SceneObject* o = t.Create(name);
        o->SetPosition(position);
        o->SetLayer(layer);
        auto* c = o->AddComponent<BoxCollider>();
        c->SetSize(size);
        return c;
    }
    /// A dynamic sphere body.
    Rigidbody* Ball(const std::string& name, Vector3 position, float radius = 0.5f, float mass = 1) {
        SceneObject* o = t.Create(name);
        o->SetPosition(position);
        o->AddComponent<SphereCollider>()->SetRadius(radius);
        auto* rb = o->AddComponent<Rigidbody>();
        rb->SetMass(mass);
        rb->SetDrag(rb->Drag(), 0);
        return rb;
    }
    /// Ground: a wide box whose top face is at y = 0.
    BoxCollider* Ground() { return Box("Ground", {0, -0.5f, 0}, {40, 1, 40}); }
};

}  // namespace Gv::Tests
