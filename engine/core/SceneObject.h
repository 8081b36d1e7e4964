#pragma once
// A scene object: name, tag, layer, own active flag, parent, ordered children, a transform and components.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/PoseFollower.h"

namespace Gv {

class Scene;

class SceneObject : public Identifiable {
public:
    /// An object to be owned by `scene`; it takes its handle slot in the scene's table.
    SceneObject(Scene& scene, std::string name);
    ~SceneObject() override;

    // --- identity ---
    const std::string& Name() const { return name; }
    void SetName(std::string n) { name = std::move(n); }
    const std::string& Tag() const { return tag; }
    void SetTag(std::string t) { tag = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag == t; }
    int Layer() const { return layer; }
    void SetLayer(int l) {
        if (l == layer) return;
        layer = l;
        ListIfFollowed();  // followers filter by layer as well
    }
    /// The scene the object lives in; null for the stored hierarchy of a template.
    Scene* GetScene() const { return scene; }
    Engine* GetEngine() const;

    // --- activity ---
    bool ActiveSelf() const { return activeSelf; }
    /// It and all its ancestors are active (and it lives in a running scene).
    bool ActiveInHierarchy() const { return activeInHierarchy; }
    /// Switches the object on or off; the hooks of every object whose activity changes run at once.
    void SetActive(bool on);
    /// Destruction requested and not yet carried out.
    bool IsDestroying() const { return destroying; }

    // --- hierarchy ---
    SceneObject* Parent() const { return parent; }
    SceneObject* Root();
    const std::vector<SceneObject*>& Children() const { return children; }
    int ChildCount() const { return static_cast<int>(children.size()); }
    SceneObject* GetChild(int i) const { return children.at(static_cast<size_t>(i)); }
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    /// Re-parents the object (null: to the scene root). With `worldPositionStays` its world pose is kept.
    void SetParent(SceneObject* newParent, bool worldPositionStays = true);
    /// A descendant by slash-separated path of names ("Body/Head"), or null.
    SceneObject* Find(std::string_view path) const;
    /// The path of names from `ancestor` (exclusive) down to this object; "" when it is `ancestor`.
    std::string PathFrom(const SceneObject* ancestor) const;
    bool IsChildOf(const SceneObject* ancestor) const;

    // --- transform ---
    Vector3 LocalPosition() const { return localPosition; }
    void SetLocalPosition(Vector3 p) {
        localPosition = p;
        MarkMoved();
    }
    Quaternion LocalRotation() const { return localRotation; }
    void SetLocalRotation(Quaternion q) {
        localRotation = q;
        MarkMoved();
    }
    Vector3 LocalScale() const { return localScale; }
    void SetLocalScale(Vector3 s) {
        localScale = s;
        MarkMoved();
    }
    Vector3 LocalEulerAngles() const { return localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

    Vector3 Position() const;
    void SetPosition(Vector3 p);
    Quaternion Rotation() const;
    void SetRotation(Quaternion q);
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    void SetPositionAndRotation(Vector3 p, Quaternion q);
    /// The product of the scales down the chain (rotation ignored).
    Vector3 LossyScale() const;
    /// Asks the processor for the lines that hold the transform, ahead of touching it: a loop over many
    /// objects spread over the heap calls this for all of them first.
    void PrefetchTransform() const {
        __builtin_prefetch(&localPosition, 1);
        __builtin_prefetch(&localScale, 1);
        __builtin_prefetch(&worldDirty, 1);
    }
    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
    Vector3 Right() const { return Rotation() * Vector3::Right(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }
    Matrix4x4 LocalToWorldMatrix() const;
    Matrix4x4 WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }
    Vector3 TransformPoint(Vector3 p) const { return LocalToWorldMatrix().MultiplyPoint(p); }
    Vector3 InverseTransformPoint(Vector3 p) const { return WorldToLocalMatrix().MultiplyPoint(p); }
    Vector3 TransformDirection(Vector3 d) const { return Rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(Rotation()) * d; }
    void Translate(Vector3 worldDelta) { SetPosition(Position() + worldDelta); }
    /// Turns the forward axis towards a world point.
    void LookAt(Vector3 worldPoint, Vector3 up = Vector3::Up());

    // --- followers ---
    /// Links a follower until it lets go (RemoveFollower). While the object has followers, each change
    /// of its world pose (its own, an ancestor's, a new parent) or of its layer lists it once in the
    /// engine's moved list, until Engine::TellMovedFollowers tells them.
    void AddFollower(PoseFollower& f) {
        WorkOutForFollowers();
        f.nextFollower = followers;
        followers = &f;
    }
    void RemoveFollower(PoseFollower& f);

    // --- components ---
    /// Adds a component; its creation and activation hooks run at once if the object is active.
    template <typename T, typename... A>
    T* AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    Component* AddComponent(std::unique_ptr<Component> c) { return Attach(std::move(c)); }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }
    /// Removes and destroys one of this object's components now (editor-style commands): its
    /// deactivation and destruction hooks run first. Does nothing for another object's component.
    void DestroyComponentImmediate(Component* component);

    template <typename T>
    T* GetComponent() const {
        for (const auto& c : components)
            if (auto* t = ComponentAs<T>(c.get())) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components)
            if (auto* t = ComponentAs<T>(c.get())) out.push_back(t);
        return out;
    }
    /// This object first, then its descendants depth first in child order.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !LookupActive()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto* ch : children)
            if (includeInactive || ch->activeSelf)
                if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    /// This object first, then its ancestors up to the root.
    template <typename T>
    T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponentsInParent() const {
        std::vector<T*> out;
        for (const SceneObject* o = this; o; o = o->parent)
            for (auto* t : o->GetComponents<T>()) out.push_back(t);
        return out;
    }

    // --- lifetime ---
    /// Keeps the (root) object across scene loads.
    void DontDestroyOnLoad();
    bool SurvivesSceneLoads() const { return survivesLoads; }

    /// Sends the application-pause hook to every component of this object and its descendants.
    void BroadcastApplicationPause(bool paused);
    void SendTriggerEnter(Collider& other);

private:
    friend class Scene;
    friend class Engine;
    friend class Component;
    friend class Instantiator;

    Component* Attach(std::unique_ptr<Component> c);
    template <typename T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !LookupActive()) return;
        for (const auto& c : components)
            if (auto* t = ComponentAs<T>(c.get())) out.push_back(t);
        for (auto* ch : children) ch->CollectInChildren<T>(out, includeInactive);
    }
    // Active for lookups: in the hierarchy of a running scene, or by own flags in stored templates.
    bool LookupActive() const;
    void RefreshActivity();    // recompute activeInHierarchy down the subtree and run hooks
    void TellParentChanged();  // runs OnParentChanged on every component of the subtree
    void ActivateComponents();
    void DeactivateComponents();
    void DetachFromParent();

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool activeSelf = true;
    bool activeInHierarchy = false;
    bool destroying = false;
    bool survivesLoads = false;
    SceneObject* parent = nullptr;
    std::vector<SceneObject*> children;
    // Declared before the components, which may let go of the object as they are destroyed.
    PoseFollower* followers = nullptr;
    bool listedMoved = false;  // in the engine's moved list, not yet taken
    void ListIfFollowed() {
        if (followers && !listedMoved) ListMoved();
    }
    void ListMoved();
    // From when a child's pose is worked out, every change above it lists it again (MarkWorldDirty); a
    // root has nothing above it, and its own changes always list it.
    void WorkOutForFollowers() {
        if (parent) UpdateWorld();
    }
    void TellFollowers() {
        WorkOutForFollowers();
        for (PoseFollower* f = followers; f; f = f->nextFollower) f->OnObjectMoved();
    }
    std::vector<std::unique_ptr<Component>> components;
    Scene* scene = nullptr;
    size_t sceneIndex = 0;  // slot in the scene's object list
    Vector3 localPosition;
    Quaternion localRotation;
    Vector3 localScale = Vector3::One();
    // The world pose, worked out when first read after a change of this object or an ancestor; a
    // dirty object's descendants are all dirty too.
    mutable Matrix4x4 worldMatrix;
    mutable Quaternion worldRotation;
    mutable Vector3 worldScale;
    mutable bool worldDirty = true;
    void MarkWorldDirty();
    // Its own pose changed: followers hear of it even when the world pose was still to be worked out.
    void MarkMoved() {
        ListIfFollowed();
        MarkWorldDirty();
    }
    void UpdateWorld() const;
};

template <typename T>
T* Component::GetComponent() const {
    return object->GetComponent<T>();
}

}  // namespace Gv
