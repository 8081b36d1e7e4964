/*
 * Implements the object tree: activity, components, parenting, path lookup and a lazily computed
 * world pose. Activity flows down from parent to child and runs component hooks as it changes.
 * Transform setters store local values and mark the subtree dirty, and readers rebuild the world
 * pose from the nearest clean ancestor. Hooks can change the object while a loop is running, so
 * those loops go by index and flags are set before the hook is called.
 */
#include "engine/core/SceneObject.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

namespace Gv {

SceneObject::SceneObject(Scene& s, std::string n) : Identifiable(s.Handles()), name(std::move(n)) {}

SceneObject::~SceneObject() = default;

Engine* SceneObject::GetEngine() const {
    return scene ? scene->GetEngine() : nullptr;
}

SceneObject* SceneObject::Root() {
    SceneObject* o = this;
    while (o->parent) o = o->parent;
    return o;
}

bool SceneObject::LookupActive() const {
    // The cached flag stays false for objects that have not been in a running scene, so for a
    // stored hierarchy the own flags up the chain are checked instead.
    if (scene && scene->Running()) return activeInHierarchy;
    for (const SceneObject* o = this; o; o = o->parent)
        if (!o->activeSelf) return false;
    return true;
}

void SceneObject::SetActive(bool on) {
    if (activeSelf == on) return;
    // The own flag changes even under an inactive parent; hooks then wait until the parent becomes
    // active.
    activeSelf = on;
    RefreshActivity();
}

void SceneObject::RefreshActivity() {
    bool should =
        activeSelf && !destroying && scene && scene->Running() && (!parent || parent->activeInHierarchy);
    // An unchanged result ends the walk here, since the children depend on this object only
    // through this value.
    if (should == activeInHierarchy) return;
    activeInHierarchy = should;
    if (should)
        ActivateComponents();
    else
        DeactivateComponents();
    // Hooks may have changed this object's state again; children follow what it is now.
    for (size_t i = 0; i < children.size(); ++i) children[i]->RefreshActivity();
}

void SceneObject::ActivateComponents() {
    Engine* engine = GetEngine();
    // A hook may switch the object off, which ends the loop before later components are activated.
    for (size_t i = 0; i < components.size() && activeInHierarchy; ++i) {
        Component* c = components[i].get();
        if (!c->created) {
            // Stays set across later deactivations, so OnCreate runs once while OnActivate runs at
            // each activation.
            c->created = true;
            c->OnCreate();
            // OnCreate may have removed the component, so the pointer is compared with the slot
            // before `c` is read again.
            if (!activeInHierarchy || i >= components.size() || components[i].get() != c) continue;
        }
        if (c->enabled && !c->active) {
            c->active = true;
            // The engine is not null here: activation needs a running scene, and Scene::Start
            // refuses one without an engine.
            engine->RegisterActive(c);
            c->OnActivate();
        }
    }
}

void SceneObject::DeactivateComponents() {
    Engine* engine = GetEngine();
    for (size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        // Outside the active check, so routines held by a component that is not active stop too.
        if (engine && c->routineCount > 0) engine->Routines().StopAll(c);
        if (c->active) {
            c->active = false;
            engine->UnregisterActive(c);
            c->OnDeactivate();
        }
    }
}

void SceneObject::DestroyComponentImmediate(Component* component) {
    auto owned = [&] {
        return std::find_if(components.begin(), components.end(),
                            [&](const std::unique_ptr<Component>& c) { return c.get() == component; });
    };
    // Only the pointer value is compared, so a component of another object is turned away before
    // it is read.
    if (!component || owned() == components.end()) return;
    Engine* engine = GetEngine();
    if (engine && component->routineCount > 0) engine->Routines().StopAll(component);
    if (component->active) {
        component->active = false;
        engine->UnregisterActive(component);
        component->OnDeactivate();
    }
    if (component->created) {
        component->created = false;
        component->OnDestroy();
    }
    if (auto it = owned(); it != components.end()) components.erase(it);  // the hooks may have moved it
}

// On an inactive object the component is only stored; `created` stays false and ActivateComponents
// runs OnCreate later.
Component* SceneObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->AttachTo(*this);
    components.push_back(std::move(c));
    if (activeInHierarchy) {
        raw->created = true;
        raw->OnCreate();
        // OnCreate may have switched the object off, or off and on again. In the second case
        // ActivateComponents has already activated the component, and the `active` test prevents a
        // second registration.
        if (activeInHierarchy && raw->enabled && !raw->active) {
            raw->active = true;
            GetEngine()->RegisterActive(raw);
            raw->OnActivate();
        }
    }
    return raw;
}

int SceneObject::SiblingIndex() const {
    // With neither parent nor scene it searches its own children, where it does not occur, and so
    // returns 0.
    const auto& list = parent ? parent->children : (scene ? scene->roots : children);
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void SceneObject::SetSiblingIndex(int index) {
    auto* list = parent ? &parent->children : (scene ? &scene->roots : nullptr);
    if (!list) return;
    auto it = std::find(list->begin(), list->end(), this);
    if (it == list->end()) return;
    list->erase(it);
    // Clamped after the removal, so the index counts positions among the remaining siblings.
    // Moving A to 2 in A, B, C, D gives B, C, A, D; an index of 10 becomes 3, the end.
    index = std::clamp(index, 0, static_cast<int>(list->size()));
    list->insert(list->begin() + index, this);
}

void SceneObject::SetAsLastSibling() {
    auto* list = parent ? &parent->children : (scene ? &scene->roots : nullptr);
    // The size is one past the last valid index; SetSiblingIndex clamps it once the object is
    // taken out.
    if (list) SetSiblingIndex(static_cast<int>(list->size()));
}

// Leaves the object in no list at all; the caller must link it again or destroy it.
void SceneObject::DetachFromParent() {
    if (parent) {
        auto& sib = parent->children;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
        parent = nullptr;
    } else if (scene) {
        scene->RemoveRoot(this);
    }
}

void SceneObject::SetParent(SceneObject* newParent, bool worldPositionStays) {
    if (newParent == parent) return;
    if (newParent && (newParent == this || newParent->IsChildOf(this))) return;  // no cycles
    ListIfFollowed();
    // The world pose has to be read while the old parent is still linked; afterwards it could not
    // be recovered.
    Vector3 wp = Position();
    Quaternion wr = Rotation();
    Vector3 ws = LossyScale();
    DetachFromParent();
    if (newParent) {
        parent = newParent;
        newParent->children.push_back(this);
        // Ownership follows the new parent into its scene, and the whole subtree goes along. With
        // a null parent the object stays in its current scene.
        if (newParent->scene != scene && newParent->scene && scene)
            scene->MoveTreeTo(this, *newParent->scene);
    } else if (scene) {
        scene->AddRoot(this);
    }
    worldDirty = false;  // marks the whole subtree: its ancestors changed
    MarkWorldDirty();
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        Vector3 ps = parent ? parent->LossyScale() : Vector3::One();
        // Each axis is divided by the parent's: a world scale of 6 under a parent scale of 2 gives
        // a local 3. Under a parent scale of 0 no local value can restore it, so the world value
        // is kept as is.
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        localScale = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
        MarkWorldDirty();
    }
    // Told after the pose is settled, so OnParentChanged reads the final transform.
    TellParentChanged();
    RefreshActivity();
}

void SceneObject::TellParentChanged() {
    for (size_t i = 0; i < components.size(); ++i) components[i]->OnParentChanged();
    for (size_t i = 0; i < children.size(); ++i) children[i]->TellParentChanged();
}

// Goes down one name at a time, taking the first child that matches without backtracking to a
// sibling of the same name. Empty parts are skipped, so "Body//Head" equals "Body/Head", and an
// empty path returns this object.
SceneObject* SceneObject::Find(std::string_view path) const {
    const SceneObject* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        const SceneObject* next = nullptr;
        for (auto* ch : cur->children)
            if (ch->name == part) {
                next = ch;
                break;
            }
        cur = next;
    }
    return const_cast<SceneObject*>(cur);
}

// Builds the path from the leaf upwards by prepending names. If `ancestor` is null or not above
// this object, the path starts at the root's name.
std::string SceneObject::PathFrom(const SceneObject* ancestor) const {
    std::string path;
    for (const SceneObject* o = this; o && o != ancestor; o = o->parent)
        path = path.empty() ? o->name : o->name + "/" + path;
    return path;
}

// The walk starts at the object itself, so an object counts as a child of itself.
bool SceneObject::IsChildOf(const SceneObject* ancestor) const {
    for (const SceneObject* o = this; o; o = o->parent)
        if (o == ancestor) return true;
    return false;
}

// Stops at objects already dirty. Such an object, if followed, is listed still: it was listed when
// it became dirty and has not been told since, as being told (like gaining a follower) works out
// the pose of a child. Any change above a clean object reaches it: clean objects have clean ancestors.
void SceneObject::MarkWorldDirty() {
    if (worldDirty) return;
    worldDirty = true;
    ListIfFollowed();
    for (SceneObject* c : children) c->MarkWorldDirty();
}

void SceneObject::RemoveFollower(PoseFollower& f) {
    // `link` points at the pointer that leads to the current follower, so the head and later
    // entries are unlinked the same way. A follower that is not in the list changes nothing.
    for (PoseFollower** link = &followers; *link; link = &(*link)->nextFollower)
        if (*link == &f) {
            *link = f.nextFollower;
            f.nextFollower = nullptr;
            return;
        }
}

void SceneObject::ListMoved() {
    Engine* engine = GetEngine();
    if (!engine) return;
    // Keeps ListIfFollowed from adding a second entry. Without an engine it stays false, as
    // nothing was listed.
    listedMoved = true;
    engine->movedObjects.push_back(Id());
}

// Recurses upwards only as far as the first clean ancestor, then combines each parent's result
// with the local values on the way back. The parent must be up to date before its matrix is read.
void SceneObject::UpdateWorld() const {
    if (!worldDirty) return;
    Matrix4x4 local = Matrix4x4::TRS(localPosition, localRotation, localScale);
    if (parent) {
        parent->UpdateWorld();
        worldMatrix = parent->worldMatrix * local;
        worldRotation = parent->worldRotation * localRotation;
        // Multiplied axis by axis: a parent's 2 and a local 3 give 6 whatever the rotation.
        worldScale = Vector3::Scale(parent->worldScale, localScale);
    } else {
        worldMatrix = local;
        worldRotation = localRotation;
        worldScale = localScale;
    }
    worldDirty = false;
}

Vector3 SceneObject::Position() const {
    if (!parent) return localPosition;
    // Only the parent's matrix is needed, so this object's own world pose may stay dirty.
    parent->UpdateWorld();
    return parent->worldMatrix.MultiplyPoint(localPosition);
}

void SceneObject::SetPosition(Vector3 p) {
    localPosition = parent ? parent->WorldToLocalMatrix().MultiplyPoint(p) : p;
    MarkMoved();
}

Quaternion SceneObject::Rotation() const {
    if (!parent) return localRotation;  // a root's own: no world matrix needed
    UpdateWorld();
    return worldRotation;
}

void SceneObject::SetRotation(Quaternion q) {
    // World rotation is parent times local, so the parent's inverse goes on the left.
    localRotation = parent ? Quaternion::Inverse(parent->Rotation()) * q : q;
    MarkMoved();
}

void SceneObject::SetPositionAndRotation(Vector3 p, Quaternion q) {
    // Both conversions depend on the parent's pose alone, so neither call disturbs the other's
    // result.
    SetPosition(p);
    SetRotation(q);
}

Vector3 SceneObject::LossyScale() const {
    UpdateWorld();
    return worldScale;
}

Matrix4x4 SceneObject::LocalToWorldMatrix() const {
    UpdateWorld();
    return worldMatrix;
}

void SceneObject::LookAt(Vector3 worldPoint, Vector3 up) {
    Vector3 d = worldPoint - Position();
    // A target at the object's own position gives no direction, so the rotation is kept.
    if (d.SqrMagnitude() > 0) SetRotation(Quaternion::LookRotation(d, up));
}

void SceneObject::DontDestroyOnLoad() {
    SceneObject* root = Root();
    // The flag goes on the root because whole trees are moved; calling this on a child keeps its
    // entire tree. Without an engine only the flag is set.
    root->survivesLoads = true;
    Engine* e = GetEngine();
    if (e && root->scene && root->scene != &e->PersistentScene())
        root->scene->MoveTreeTo(root, e->PersistentScene());
}

void SceneObject::BroadcastApplicationPause(bool paused) {
    // Components that are not active are skipped, but the walk still visits every child.
    for (size_t i = 0; i < components.size(); ++i)
        if (components[i]->active) components[i]->OnApplicationPause(paused);
    for (size_t i = 0; i < children.size(); ++i) children[i]->BroadcastApplicationPause(paused);
}

void SceneObject::SendTriggerEnter(Collider& other) {
    for (size_t i = 0; i < components.size(); ++i)
        if (components[i]->active) components[i]->OnTriggerEnter(other);
}

}  // namespace Gv
