/*
 * Keeps a scene's objects in an owning array, with a separate ordered list of the parentless ones.
 * Creation, moves and destruction all call SceneObject::RefreshActivity, which runs the hooks.
 * Those hooks may change the scene midway, so loops that run them go by index or over a collected
 * list.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

namespace Gv {

Scene::Scene(std::string n, Engine& e) : name(std::move(n)), engine(&e), handles(e.Handles()) {}

Scene::Scene(std::string n, HandleTable& h) : name(std::move(n)), engine(nullptr), handles(h) {}

Scene::~Scene() {
    DestroyAll();
}

void Scene::Start() {
    if (running || !engine) return;
    // Set before the loop because RefreshActivity reads Running(); with it still false no root
    // would activate.
    running = true;
    for (size_t i = 0; i < roots.size(); ++i) roots[i]->RefreshActivity();
}

void Scene::Own(std::unique_ptr<SceneObject> o) {
    o->scene = this;
    o->sceneIndex = objects.size();
    objects.push_back(std::move(o));
}

// Removes in constant time by moving the last object into the gap: taking index 1 of 5 puts the
// object from index 4 at 1. The array therefore has no lasting order; `roots` does.
std::unique_ptr<SceneObject> Scene::Disown(SceneObject* o) {
    size_t i = o->sceneIndex;
    std::unique_ptr<SceneObject> owned = std::move(objects[i]);
    if (i + 1 != objects.size()) {
        objects[i] = std::move(objects.back());
        objects[i]->sceneIndex = i;
    }
    objects.pop_back();
    return owned;
}

void Scene::AddRoot(SceneObject* o) {
    roots.push_back(o);
}

void Scene::RemoveRoot(SceneObject* o) {
    roots.erase(std::remove(roots.begin(), roots.end(), o), roots.end());
}

SceneObject* Scene::CreateObject(std::string objectName, SceneObject* parent) {
    auto o = std::make_unique<SceneObject>(*this, std::move(objectName));
    SceneObject* raw = o.get();
    Own(std::move(o));
    if (parent) {
        raw->parent = parent;
        parent->children.push_back(raw);
    } else {
        AddRoot(raw);
    }
    raw->RefreshActivity();
    return raw;
}

SceneObject* Scene::Find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    // The first root with a matching name decides: if the rest of the path is not found under it,
    // later roots of the same name are not tried.
    for (auto* r : roots)
        if (r->Name() == first) return slash == std::string_view::npos ? r : r->Find(path.substr(slash + 1));
    return nullptr;
}

void Scene::AdoptTree(std::unique_ptr<SceneObject> root,
                      std::vector<std::unique_ptr<SceneObject>> descendants) {
    SceneObject* raw = root.get();
    Own(std::move(root));
    for (auto& d : descendants) Own(std::move(d));
    if (!raw->parent) AddRoot(raw);
}

void Scene::CollectTree(SceneObject* root, std::vector<SceneObject*>& out) {
    out.push_back(root);
    for (auto* ch : root->children) CollectTree(ch, out);
}

void Scene::MoveTreeTo(SceneObject* root, Scene& other) {
    if (&other == this) return;
    std::vector<SceneObject*> tree;
    CollectTree(root, tree);
    // SetParent calls this with the new parent already linked; the tree then belongs in neither
    // root list.
    if (!root->parent) RemoveRoot(root);
    for (auto* o : tree) other.Own(Disown(o));
    if (!root->parent) other.AddRoot(root);
    root->RefreshActivity();
}

void Scene::DestroyTree(SceneObject* root) {
    if (root->scene != this) return;
    // Deactivate first (hooks run while the whole tree still exists), then destroy hooks.
    root->destroying = true;
    // With `destroying` set the root counts as inactive, which takes its whole subtree down with
    // it.
    root->RefreshActivity();
    std::vector<SceneObject*> tree;
    CollectTree(root, tree);
    for (auto* o : tree) {
        o->destroying = true;
        for (size_t i = 0; i < o->components.size(); ++i) {
            Component* c = o->components[i].get();
            if (engine && c->routineCount > 0) engine->Routines().StopAll(c);
            if (c->created) {
                // Cleared before the hook, so OnDestroy runs once; components never created get no
                // OnDestroy.
                c->created = false;
                c->OnDestroy();
            }
        }
    }
    root->DetachFromParent();
    for (auto* o : tree) {
        if (o->scene != this) continue;  // a hook may have moved it
        auto owned = Disown(o);
        // Parents are freed before their children, so the links are cut to leave none dangling.
        owned->parent = nullptr;
        owned->children.clear();
    }
}

void Scene::DestroyAll() {
    while (!roots.empty()) DestroyTree(roots.back());
    objects.clear();
}

}  // namespace Gv
