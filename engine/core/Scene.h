#pragma once
// A scene owns its objects. A running scene belongs to an engine and runs hooks; a stored scene (the
// hierarchy of a template) never does. A scene's objects take their handle slots in its table: the
// engine's for a running scene, the template's own for a stored one.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Gv {

class Engine;
class HandleTable;
class SceneObject;

class Scene {
public:
    /// A scene of `engine`, run once started.
    Scene(std::string name, Engine& engine);
    /// The stored hierarchy of a template, whose objects take their slots in `handles`.
    Scene(std::string name, HandleTable& handles);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name; }
    /// The engine, or null for a stored hierarchy.
    Engine* GetEngine() const { return engine; }
    HandleTable& Handles() const { return handles; }
    /// Objects of a running scene are active in the hierarchy and get their hooks.
    bool Running() const { return running; }
    /// Makes the scene run: every active root is activated, hooks included.
    void Start();

    /// A new empty object, active, at the root or under `parent`; its hooks run at once when active.
    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
    /// Root objects in order.
    const std::vector<SceneObject*>& RootObjects() const { return roots; }
    /// A root by name, or a descendant by path ("Root/Child").
    SceneObject* Find(std::string_view path) const;
    size_t ObjectCount() const { return objects.size(); }

    /// Takes ownership of a detached object tree built elsewhere (no hooks run).
    void AdoptTree(std::unique_ptr<SceneObject> root, std::vector<std::unique_ptr<SceneObject>> descendants);
    /// Moves a root tree from this scene to `other`, keeping its activity.
    void MoveTreeTo(SceneObject* root, Scene& other);
    /// Destroys an object tree now: deactivation and destroy hooks, then the objects go.
    void DestroyTree(SceneObject* root);
    /// Destroys every object (scene unload).
    void DestroyAll();

private:
    friend class SceneObject;
    friend class Instantiator;
    void AddRoot(SceneObject* o);
    void RemoveRoot(SceneObject* o);
    void Own(std::unique_ptr<SceneObject> o);
    std::unique_ptr<SceneObject> Disown(SceneObject* o);
    void CollectTree(SceneObject* root, std::vector<SceneObject*>& out);

    std::string name;
    Engine* engine;
    HandleTable& handles;
    bool running = false;
    std::vector<std::unique_ptr<SceneObject>> objects;
    std::vector<SceneObject*> roots;
};

}  // namespace Gv
