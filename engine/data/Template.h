#pragma once
// Templates: stored object hierarchies loaded from JSON, instantiated as fresh copies.
//
// File format (assets/<path>.json), one object:
//   {"name": "Enemy", "tag": "Enemy", "layer": "Destructible", "active": true,
//    "position": [0,0,0], "rotation": [0,90,0], "scale": [1,1,1],
//    "components": [{"type": "Enemy", "enabled": true, "health": 100, "model": "Body/Mesh"}],
//    "children": [ ...objects... ]}
// Any object, the root too, may instead be {"template": "Prefabs/Gun", ...}: a copy of another
// template whose name, tag, layer, active flag and transform may be overridden; its "components"
// entries set fields of the copy's first component of that type (or add one), and its "children" are
// added. A copy's "overrides" change its descendants by their path inside the copied template, with
// the same keys:  "overrides": {"Barrel/Muzzle": {"position": [0,0,2], "components": [...]}}.
// A template whose root is such a copy derives from that base template. An added child placed
// "before": "Sibling" goes ahead of that sibling instead of last.
// References inside a template are paths from its root ("" is the root itself).
#include <memory>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/data/Reflection.h"

namespace Gv {

class Engine;
class Resources;
class Scene;
class SceneObject;

class TemplateAsset {
public:
    ~TemplateAsset();
    /// The stored hierarchy; never active, never runs hooks. Instantiate copies of it.
    SceneObject* Root() const { return root; }
    const std::string& Path() const { return path; }

    static Loaded<std::shared_ptr<TemplateAsset>> LoadAsset(Resources& resources, const std::string& path);
    /// Builds a template from JSON already read (`path` names it in errors).
    static Loaded<std::shared_ptr<TemplateAsset>> FromJson(Resources* resources, const std::string& path,
                                                           const Json& json);

private:
    HandleTable handles;  // the stored objects' own slots (declared first: outlives them)
    std::unique_ptr<Scene> storage;
    SceneObject* root = nullptr;
    std::string path;
};

/// Builds object hierarchies from JSON into a scene (running hooks only if the scene runs).
class HierarchyBuilder {
public:
    /// Builds the roots of a scene file ({"objects": [...]}) into `scene`. Throws LoadError.
    static void BuildScene(const Json& json, Scene& scene, ReadContext& ctx);
    /// Builds one object tree (not yet attached to any parent) into `scene`. Throws LoadError.
    static SceneObject* BuildObject(const Json& json, Scene& scene, SceneObject* parent, ReadContext& ctx);
};

/// Copies `original` (a template's root or any live object) into the active scene at the root, with
/// its own local pose. Creation and activation hooks of its active objects run before it returns.
SceneObject* Instantiate(Engine& engine, const SceneObject& original);
/// The same at a world position and rotation, under `parent` when given.
SceneObject* Instantiate(Engine& engine, const SceneObject& original, Vector3 position, Quaternion rotation,
                         SceneObject* parent = nullptr);
/// The same under `parent`, keeping the original's local pose relative to it.
SceneObject* Instantiate(Engine& engine, const SceneObject& original, SceneObject* parent);

/// Copies a hierarchy into `scene` without attaching or activating it (used by the functions above).
SceneObject* CloneHierarchy(const SceneObject& original, Scene& scene);

}  // namespace Gv
