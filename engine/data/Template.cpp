/*
 * Builds object trees from JSON and copies existing ones, for scenes, templates and spawning at
 * run time. BuildObject walks the JSON depth first, reading identity, components, overrides and
 * children; an object with a "template" key starts as a copy of that template. Copying takes two
 * passes: Clone makes the objects and components and records source and copy pairs, then CopyAll
 * fills the fields using the finished map. References by path wait in the ReadContext until the
 * whole tree exists. Bad data throws LoadError, which FromJson turns into a failure value and
 * BuildScene lets through to its caller.
 */
#include "engine/data/Template.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/data/FieldCodec.h"
#include "engine/data/Resources.h"

namespace Gv {

// Internal access to object and component state for building and copying hierarchies.
class Instantiator {
public:
    // Sets both sides of the relation. Appending makes the child the last one, which MoveBefore
    // relies on.
    static void Link(SceneObject* child, SceneObject* parent) {
        child->parent = parent;
        parent->children.push_back(child);
    }
    static Component* AddRaw(SceneObject* o, std::unique_ptr<Component> c) {
        Component* raw = c.get();
        raw->AttachTo(*o);
        o->components.push_back(std::move(c));
        return raw;
    }
    static void SetEnabledRaw(Component* c, bool on) { c->enabled = on; }
    static bool EnabledRaw(const Component* c) { return c->enabled; }
    static void SetActiveRaw(SceneObject* o, bool on) { o->activeSelf = on; }
    static void Own(Scene& scene, std::unique_ptr<SceneObject> o) { scene.Own(std::move(o)); }
    static void AddRoot(Scene& scene, SceneObject* o) { scene.AddRoot(o); }
    static void Refresh(SceneObject* o) { o->RefreshActivity(); }
    /// Moves `child` (the last child of its parent) before its sibling `next`.
    static void MoveBefore(SceneObject* child, SceneObject* next) {
        // pop_back removes `child` without a search, so it must still be last. With children [A,
        // B, C], moving C before A gives [C, A, B].
        auto& siblings = child->parent->children;
        siblings.pop_back();
        siblings.insert(std::find(siblings.begin(), siblings.end(), next), child);
    }
    // Puts a finished copy into the scene, under `parent` or as a root. Activity is refreshed
    // after that, since Clone wrote activeSelf directly.
    static void Attach(SceneObject* root, SceneObject* parent) {
        Scene* scene = root->GetScene();
        if (parent)
            Link(root, parent);
        else
            scene->AddRoot(root);
        root->RefreshActivity();
    }
    // First pass of a copy. Component fields are left at their defaults, because a field may refer
    // to something further on in the tree that has no copy yet. The caller must run CopyAll over
    // `pairs` once the outermost call returns. With a null parent the copy is owned by the scene
    // but is not yet one of its roots.
    static SceneObject* Clone(const SceneObject& src, Scene& scene, SceneObject* parent, CopyContext& map,
                              std::vector<std::pair<const Component*, Component*>>& pairs) {
        auto owned = std::make_unique<SceneObject>(scene, src.Name());
        SceneObject* o = owned.get();
        scene.Own(std::move(owned));
        o->tag = src.tag;
        o->layer = src.layer;
        o->activeSelf = src.activeSelf;
        o->localPosition = src.localPosition;
        o->localRotation = src.localRotation;
        o->localScale = src.localScale;
        map.map[&src] = o;
        for (const auto& c : src.components) {
            const TypeInfo& type = c->GetType();
            if (!type.create) continue;  // a type that cannot be made from data is not copied
            Component* copy = AddRaw(o, type.create());
            copy->enabled = c->enabled;
            map.map[c.get()] = copy;
            pairs.emplace_back(c.get(), copy);
        }
        if (parent) Link(o, parent);
        for (const auto* ch : src.children) Clone(*ch, scene, o, map, pairs);
        return o;
    }
};

namespace {

// An absent key leaves the object's value alone, so a template copy or an override target keeps
// its position, rotation or scale unless the JSON gives a new one.
void ReadTransform(const Json& j, SceneObject* o, ReadContext& ctx) {
    if (j.contains("position")) {
        Vector3 p;
        FieldCodec<Vector3>::Read(j["position"], p, ctx, "position");
        o->SetLocalPosition(p);
    }
    if (j.contains("rotation")) {
        Quaternion q;
        FieldCodec<Quaternion>::Read(j["rotation"], q, ctx, "rotation");
        o->SetLocalRotation(q);
    }
    if (j.contains("scale")) {
        Vector3 s;
        FieldCodec<Vector3>::Read(j["scale"], s, ctx, "scale");
        o->SetLocalScale(s);
    }
}

void ReadIdentity(const Json& j, SceneObject* o, ReadContext& ctx) {
    if (j.contains("name")) {
        if (!j["name"].is_string()) ctx.Fail("name", "expected a text");
        o->SetName(j["name"].get<std::string>());
    }
    if (j.contains("tag")) {
        if (!j["tag"].is_string()) ctx.Fail("tag", "expected a text");
        o->SetTag(j["tag"].get<std::string>());
    }
    if (j.contains("layer")) {
        const Json& l = j["layer"];
        // Stays -1 for a value that is neither text nor a whole number, so the range check below
        // also rejects wrong types.
        int layer = -1;
        if (l.is_string())
            layer = Layers::FromName(l.get<std::string>());
        else if (l.is_number_integer())
            layer = l.get<int>();
        if (layer < 0 || layer >= Layers::Count) ctx.Fail("layer", "unknown layer " + l.dump());
        o->SetLayer(layer);
    }
    if (j.contains("active")) {
        if (!j["active"].is_boolean()) ctx.Fail("active", "expected true or false");
        Instantiator::SetActiveRaw(o, j["active"].get<bool>());
    }
    ReadTransform(j, o, ctx);
}

const TypeInfo& ComponentType(const Json& c, ReadContext& ctx) {
    if (!c.is_object()) ctx.Fail("", "a component must be an object with a \"type\"");
    if (!c.contains("type") || !c["type"].is_string()) ctx.Fail("type", "missing component type");
    std::string typeName = c["type"].get<std::string>();
    const TypeInfo* type = TypeRegistry::Find(typeName);
    // `create` is empty for plain records and abstract components, so these are refused along with
    // unregistered names.
    if (!type || !type->create) ctx.Fail("type", "unknown component type '" + typeName + "'");
    return *type;
}

void ReadComponentFields(const Json& c, const TypeInfo& type, Component* comp, ReadContext& ctx) {
    if (c.contains("enabled")) {
        if (!c["enabled"].is_boolean()) ctx.Fail("enabled", "expected true or false");
        Instantiator::SetEnabledRaw(comp, c["enabled"].get<bool>());
    }
    type.ReadAll(comp, c, ctx, {"type", "enabled"});
}

// With `overrideExisting` an entry updates the object's first component of its type, or adds one
// if there is none. Without it each entry adds a component, so two entries of one type give two
// components.
void ReadComponents(const Json& j, SceneObject* o, ReadContext& ctx, bool overrideExisting) {
    if (!j.contains("components")) return;
    const Json& list = j["components"];
    if (!list.is_array()) ctx.Fail("components", "expected a list");
    ctx.Push("components");
    for (size_t i = 0; i < list.size(); ++i) {
        ctx.Push(i);
        const TypeInfo& type = ComponentType(list[i], ctx);
        Component* target = nullptr;
        // TypeOf keeps a single TypeInfo per type, so comparing addresses compares types.
        if (overrideExisting)
            for (const auto& existing : o->Components())
                if (&existing->GetType() == &type) {
                    target = existing.get();
                    break;
                }
        if (!target) target = Instantiator::AddRaw(o, type.create());
        ReadComponentFields(list[i], type, target, ctx);
        ctx.Pop();
    }
    ctx.Pop();
}

// `nested`: the object is a copy of another template; `child`: it has a parent in the file.
void CheckKeys(const Json& j, ReadContext& ctx, bool nested, bool child) {
    static const char* plain[] = {"name",     "tag",   "layer",      "active",  "position",
                                  "rotation", "scale", "components", "children"};
    for (auto it = j.begin(); it != j.end(); ++it) {
        // A misspelt key fails the load instead of being ignored. "before" is refused on an object
        // without a parent, because PlaceBefore searches the parent's children.
        bool known = (nested && (it.key() == "template" || it.key() == "overrides")) ||
                     (child && it.key() == "before");
        for (const char* k : plain) known |= it.key() == k;
        if (!known) ctx.Fail(it.key(), "unknown field of an object");
    }
}

void ReadChildren(const Json& j, Scene& scene, SceneObject* o, ReadContext& ctx) {
    if (!j.contains("children")) return;
    const Json& kids = j["children"];
    if (!kids.is_array()) ctx.Fail("children", "expected a list");
    ctx.Push("children");
    for (size_t i = 0; i < kids.size(); ++i) {
        ctx.Push(i);
        HierarchyBuilder::BuildObject(kids[i], scene, o, ctx);
        ctx.Pop();
    }
    ctx.Pop();
}

// "overrides": {"Body/Head": {...}} changes descendants of a template copy, found by their path
// inside that template: identity and transform, fields of components (or added ones), added children.
void ReadOverrides(const Json& j, Scene& scene, SceneObject* o, ReadContext& ctx) {
    if (!j.contains("overrides")) return;
    const Json& list = j["overrides"];
    if (!list.is_object()) ctx.Fail("overrides", "expected an object of paths inside the template");
    std::string base = j["template"].get<std::string>();
    // Every path names an object of the base as it was copied, whatever earlier entries rename or add.
    std::vector<SceneObject*> targets;
    ctx.Push("overrides");
    for (auto it = list.begin(); it != list.end(); ++it) {
        // An empty path is refused: the root of the copy is changed by the keys beside
        // "overrides", not by an entry inside it.
        SceneObject* target = it.key().empty() ? nullptr : o->Find(it.key());
        if (!target) ctx.Fail(it.key(), "no object at this path in '" + base + "'");
        if (!it.value().is_object()) ctx.Fail(it.key(), "expected an object");
        targets.push_back(target);
    }
    // `i` keeps step with the iterator, pairing each entry with the target found above. If one
    // entry renames "Body", a later "Body/Head" entry still reaches its object, since the lookups
    // finished before the first change.
    size_t i = 0;
    for (auto it = list.begin(); it != list.end(); ++it, ++i) {
        ctx.Push(it.key());
        // An entry may hold neither "template" nor "before": its target already exists and keeps
        // its place.
        CheckKeys(it.value(), ctx, false, false);
        ReadIdentity(it.value(), targets[i], ctx);
        ReadComponents(it.value(), targets[i], ctx, true);
        ReadChildren(it.value(), scene, targets[i], ctx);
        ctx.Pop();
    }
    ctx.Pop();
}

// "before": "Sibling" places an added child ahead of that sibling instead of last.
void PlaceBefore(const Json& j, SceneObject* o, ReadContext& ctx) {
    if (!j.contains("before")) return;
    if (!j["before"].is_string()) ctx.Fail("before", "expected the name of a sibling");
    std::string name = j["before"].get<std::string>();
    // The first sibling with the name wins. `o` itself is skipped, so it may share that name. The
    // loop must end with the move, as MoveBefore changes the children being walked.
    for (SceneObject* sibling : o->Parent()->Children())
        if (sibling != o && sibling->Name() == name) {
            Instantiator::MoveBefore(o, sibling);
            return;
        }
    ctx.Fail("before", "no sibling named '" + name + "'");
}

}  // namespace

// The object returned is owned by `scene` and, when `parent` is set, already linked under it; with
// a null parent the caller must add it as a root. A LoadError leaves the objects made so far in
// `scene`, so a failed build means discarding the whole scene.
SceneObject* HierarchyBuilder::BuildObject(const Json& j, Scene& scene, SceneObject* parent,
                                           ReadContext& ctx) {
    if (!j.is_object()) ctx.Fail("", "expected an object");
    bool nested = j.contains("template");
    CheckKeys(j, ctx, nested, parent != nullptr);
    SceneObject* o;
    if (nested) {
        if (!j["template"].is_string()) ctx.Fail("template", "expected a template path");
        if (!ctx.GetResources()) ctx.Fail("template", "no resource loader for nested templates");
        // TryLoad answers repeats from its cache. It refuses a template that nests itself,
        // directly or through others, because that path is still marked as loading.
        auto loaded = ctx.GetResources()->TryLoad<TemplateAsset>(j["template"].get<std::string>());
        if (!loaded) ctx.Fail("template", loaded.Error());
        std::shared_ptr<TemplateAsset> t = *loaded;
        CopyContext map;
        std::vector<std::pair<const Component*, Component*>> pairs;
        o = Instantiator::Clone(*t->Root(), scene, parent, map, pairs);
        // The second pass runs before the JSON is read, so the object's own entries overwrite the
        // copied values. The map is complete by now, so Remap can find the copy of a component
        // that comes later in the tree.
        for (auto& [src, dst] : pairs) src->GetType().CopyAll(src, dst, map);
    } else {
        auto owned = std::make_unique<SceneObject>(scene, "Object");
        o = owned.get();
        Instantiator::Own(scene, std::move(owned));
        if (parent) Instantiator::Link(o, parent);
    }
    ReadIdentity(j, o, ctx);
    ReadComponents(j, o, ctx, nested);
    // Overrides are read before the added children, so an override path cannot reach a child added
    // by this object's own "children" list.
    if (nested) ReadOverrides(j, scene, o, ctx);
    ReadChildren(j, scene, o, ctx);
    // `o` is still its parent's last child here: Link appended it, and its own children went into
    // its own list.
    if (parent) PlaceBefore(j, o, ctx);
    return o;
}

void HierarchyBuilder::BuildScene(const Json& json, Scene& scene, ReadContext& ctx) {
    if (!json.is_object()) ctx.Fail("", "a scene must be an object with \"objects\"");
    for (auto it = json.begin(); it != json.end(); ++it)
        if (it.key() != "objects") ctx.Fail(it.key(), "unknown field of a scene");
    if (!json.contains("objects") || !json["objects"].is_array())
        ctx.Fail("objects", "expected a list of objects");
    ctx.resolvePath = [&scene](std::string_view path) { return scene.Find(path); };
    const Json& roots = json["objects"];
    ctx.Push("objects");
    for (size_t i = 0; i < roots.size(); ++i) {
        ctx.Push(i);
        SceneObject* o = BuildObject(roots[i], scene, nullptr, ctx);
        Instantiator::AddRoot(scene, o);
        ctx.Pop();
    }
    ctx.Pop();
    // Resolved after the last root is added, so an object may refer to one listed after it.
    ctx.RunDeferred();
}

TemplateAsset::~TemplateAsset() = default;

Loaded<std::shared_ptr<TemplateAsset>> TemplateAsset::FromJson(Resources* resources, const std::string& path,
                                                               const Json& json) {
    auto asset = std::make_shared<TemplateAsset>();
    asset->path = path;
    // Objects are created in a scene that owns them. This private one holds the template's objects
    // apart from the running scene and belongs to the asset.
    asset->storage = std::make_unique<Scene>(path, asset->handles);
    ReadContext ctx(path + ".json", resources);
    try {
        SceneObject* root = HierarchyBuilder::BuildObject(json, *asset->storage, nullptr, ctx);
        Instantiator::AddRoot(*asset->storage, root);
        // For the path "Prefabs/Levels/Level01" the root is named "Level01". A root that copies
        // another template keeps the name it copied.
        if (!json.contains("name") && !json.contains("template")) {
            size_t slash = path.find_last_of('/');
            root->SetName(slash == std::string::npos ? path : path.substr(slash + 1));
        }
        // Paths in a template are looked up from its root, and "" or "." names the root itself. In
        // a scene the lookup goes through Scene::Find instead.
        ctx.resolvePath = [root](std::string_view p) { return p.empty() || p == "." ? root : root->Find(p); };
        ctx.RunDeferred();
        asset->root = root;
    } catch (const LoadError& e) {
        return e.failure;
    }
    return asset;
}

Loaded<std::shared_ptr<TemplateAsset>> TemplateAsset::LoadAsset(Resources& resources,
                                                                const std::string& path) {
    auto text = resources.ReadFile(path + ".json");
    if (!text) return text.Failure();
    Json json = Json::parse(*text, nullptr, false);
    if (json.is_discarded()) return LoadFailure{path + ".json", "", "", "malformed JSON"};
    return FromJson(&resources, path, json);
}

// Runs both passes of a copy. The result is owned by `scene` but has no parent and is not a root
// yet; the Instantiate functions attach it.
SceneObject* CloneHierarchy(const SceneObject& original, Scene& scene) {
    CopyContext map;
    std::vector<std::pair<const Component*, Component*>> pairs;
    SceneObject* root = Instantiator::Clone(original, scene, nullptr, map, pairs);
    for (auto& [src, dst] : pairs) src->GetType().CopyAll(src, dst, map);
    return root;
}

SceneObject* Instantiate(Engine& engine, const SceneObject& original) {
    SceneObject* root = CloneHierarchy(original, engine.ActiveScene());
    Instantiator::Attach(root, nullptr);
    return root;
}

SceneObject* Instantiate(Engine& engine, const SceneObject& original, Vector3 position, Quaternion rotation,
                         SceneObject* parent) {
    // The copy must be owned by the scene its parent is in, which need not be the active one.
    Scene& scene = parent && parent->GetScene() ? *parent->GetScene() : engine.ActiveScene();
    SceneObject* root = CloneHierarchy(original, scene);
    if (parent) {
        // Linked first, so SetPosition and SetRotation work with the parent in place. Refresh
        // comes last, so activity is updated with the pose already set.
        Instantiator::Link(root, parent);
        root->SetPosition(position);
        root->SetRotation(rotation);
        Instantiator::Refresh(root);
    } else {
        root->SetLocalPosition(position);
        root->SetLocalRotation(rotation);
        Instantiator::Attach(root, nullptr);
    }
    return root;
}

SceneObject* Instantiate(Engine& engine, const SceneObject& original, SceneObject* parent) {
    Scene& scene = parent && parent->GetScene() ? *parent->GetScene() : engine.ActiveScene();
    SceneObject* root = CloneHierarchy(original, scene);
    // No pose is given, so the local position, rotation and scale copied from the original now
    // apply relative to `parent`.
    Instantiator::Attach(root, parent);
    return root;
}

}  // namespace Gv
