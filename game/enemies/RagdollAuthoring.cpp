/*
 * Works on two views of one template: the parsed file text, which is edited, and a live instance,
 * on which the command runs. RunRagdollCommand notes values, components to be removed and
 * references on the instance, runs the command, compares, and has FileEditor carry only the
 * differences into the JSON. Layout then prints that JSON in the file's own style. Object paths
 * link the two views, so PathIn, Split and Locate must keep to one form: names joined by '/', with
 * "" for the root.
 */
#include "game/enemies/RagdollAuthoring.h"

#include <algorithm>
#include <functional>
#include <span>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/data/Resources.h"
#include "engine/data/Template.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/enemies/Ragdoll.h"

namespace Quillfern::Gravelin {

using Gv::Json;

namespace {

struct CommandWord {
    std::string_view word;
    RagdollCommand command;
};
// A new command needs a row here and a case in both switches of RunRagdollCommand.
constexpr CommandWord CommandWords[] = {{"setup", RagdollCommand::Setup},
                                        {"update-projection", RagdollCommand::UpdateProjection},
                                        {"update-drag", RagdollCommand::UpdateDrag},
                                        {"delete-rigidbodies", RagdollCommand::DeleteRigidbodies}};

// Empty parts are dropped, so "Hips//Spine/" gives {"Hips", "Spine"} and "" gives an empty list,
// which Locate takes as the object it stands on.
std::vector<std::string> Split(std::string_view path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (end > start) parts.emplace_back(path.substr(start, end - start));
        // When no slash is left, end is the path's size, so this steps past it and ends the loop.
        start = end + 1;
    }
    return parts;
}

std::string Join(std::span<const std::string> parts) {
    std::string out;
    for (const std::string& p : parts) out += (out.empty() ? "" : "/") + p;
    return out;
}

/// The object's path from the instance's root ("" for the root itself), as references are written.
std::string PathIn(const Gv::SceneObject& root, const Gv::SceneObject& object) {
    std::vector<std::string> names;
    // Climbs from the object and stops before the root, whose name is not part of the path; the
    // names come out deepest first and are reversed below.
    for (const Gv::SceneObject* o = &object; o && o != &root; o = o->Parent()) names.push_back(o->Name());
    std::reverse(names.begin(), names.end());
    return Join(names);
}

// Null means that nothing is referenced, while "" is a valid reference to the root; the two must
// stay distinct.
Json Reference(const Gv::SceneObject& root, const Gv::Component* c) {
    return c ? Json(PathIn(root, c->Object())) : Json(nullptr);
}

// Finds where a template file says what an object of its instance holds: the object's own entry, or,
// for an object that comes from a copied template, that copy's entry in "overrides".
class FileEditor {
public:
    FileEditor(Json& file, Gv::Resources& resources) : file(file), resources(resources) {}

    /// The object's entry of component `type`, added when missing; null (with `error`) when the
    /// file does not hold the object.
    Json* Component(const std::string& path, std::string_view type) {
        // Locate may add an override entry on its way, so even looking an object up can change the
        // JSON.
        Spot spot = Locate(file, Split(path), path);
        if (!spot.node) return nullptr;
        // Indexing adds a missing "components" as null, which the next line turns into an empty
        // list.
        Json& list = (*spot.node)["components"];
        if (!list.is_array()) list = Json::array();
        for (Json& c : list)
            if (c.is_object() && c.value("type", "") == type) return &c;
        // The new entry holds its type alone; the caller adds the field that changed. The returned
        // pointer is meant for use at once, since a later edit can move the list's elements.
        list.push_back(Json{{"type", std::string(type)}});
        return &list.back();
    }

    /// Removes the object's entry of component `type`; false (with `error`) when the file itself
    /// does not hold that entry, as for an object that comes from another template.
    bool Remove(const std::string& path, std::string_view type) {
        Spot spot = Locate(file, Split(path), path);
        if (!spot.node) return false;
        const std::string where = "'" + (path.empty() ? std::string("the root") : path) + "'";
        // An entry inherited from another template is not in this file to erase. Locate may have
        // added an empty override by now, but the caller returns no text on failure, so it goes no
        // further.
        if (spot.copied) {
            error = where + " comes from another template: run the command on that template";
            return false;
        }
        if (spot.node->contains("components") && (*spot.node)["components"].is_array()) {
            Json& list = (*spot.node)["components"];
            for (size_t i = 0; i < list.size(); ++i)
                if (list[i].is_object() && list[i].value("type", "") == type) {
                    // Only the first match goes, and the return comes before the shifted indices
                    // could be used.
                    list.erase(i);
                    return true;
                }
        }
        error = where + " holds no " + std::string(type) + " in this file";
        return false;
    }

    std::string error;

private:
    struct Spot {
        Json* node = nullptr;
        bool copied = false;  // the object, or what it holds, comes from a copied template
    };

    // Walks down one name per call and commits to the first child that matches. If no child
    // matches and the node copies a template, the rest of the path becomes a key in that node's
    // overrides: for "Model/Hips/Head", where the file lists "Model" as a copy without a child
    // "Hips", the result is the entry "Hips/Head" in the overrides of "Model".
    Spot Locate(Json& node, std::span<const std::string> path, const std::string& whole) {
        if (path.empty()) return {&node, node.contains("template")};
        // The file's own children are tried before the overrides, so an object written out here is
        // edited in its own entry.
        if (node.contains("children") && node["children"].is_array())
            for (Json& child : node["children"])
                if (NameOf(child) == path.front()) return Locate(child, path.subspan(1), whole);
        if (node.contains("template")) {
            Json& overrides = node["overrides"];
            if (!overrides.is_object()) overrides = Json::object();
            // The entry is made without asking the copied template whether it has such an object;
            // callers pass paths taken from the live instance.
            Json& entry = overrides[Join(path)];
            if (!entry.is_object()) entry = Json::object();
            return {&entry, true};
        }
        error = "no object '" + whole + "' in the file";
        return {};
    }

    // A child without a name of its own goes by the root name of the template it copies. An empty
    // result matches no path part, because Split drops empty ones.
    std::string NameOf(const Json& object) {
        if (object.contains("name") && object["name"].is_string()) return object["name"].get<std::string>();
        if (!object.contains("template") || !object["template"].is_string()) return {};
        auto copied = resources.Load<Gv::TemplateAsset>(object["template"].get<std::string>());
        return copied ? copied->Root()->Name() : std::string();
    }

    Json& file;
    Gv::Resources& resources;
};

// The file's own layout: its indent, and whether lists of plain values stand on one line.
struct Layout {
    int indent = 1;
    bool inlineLists = false;

    explicit Layout(const std::string& text) {
        size_t line = text.find('\n');
        if (line != std::string::npos) {
            // Takes the leading spaces of the second line as one indent step: in "{\n  \"name\""
            // the newline is at 1 and the quote at 4, giving 4 - 1 - 1 = 2. A text without such
            // spaces keeps the default of 1.
            size_t spaces = text.find_first_not_of(' ', line + 1);
            if (spaces != std::string::npos && spaces > line + 1)
                indent = static_cast<int>(spaces - line - 1);
        }
        // One list such as "[1, 2]" is enough to decide for the whole file; "[]" and "[{" tell
        // nothing about plain lists, so the search goes on.
        for (size_t i = text.find('['); i != std::string::npos; i = text.find('[', i + 1))
            if (i + 1 < text.size() && text[i + 1] != '\n' && text[i + 1] != ']' && text[i + 1] != '{') {
                inlineLists = true;
                break;
            }
    }

    // Writes a value at the current position: the caller has already padded its first line, and
    // `depth` is the level of the line it stands on. With an indent of 2, members at depth 1 get 4
    // spaces and the closing brace 2. No newline follows the value.
    void Write(const Json& j, int depth, std::string& out) const {
        auto pad = [&](int d) { out.append(static_cast<size_t>(d * indent), ' '); };
        if (j.is_object() && !j.empty()) {
            out += "{\n";
            size_t i = 0;
            for (auto it = j.begin(); it != j.end(); ++it, ++i) {
                pad(depth + 1);
                // Dumping the key as a JSON value gives it its quotes and escapes.
                out += Json(it.key()).dump() + ": ";
                Write(it.value(), depth + 1, out);
                out += i + 1 < j.size() ? ",\n" : "\n";
            }
            pad(depth);
            out += "}";
        } else if (j.is_array() && !j.empty()) {
            bool plain = std::all_of(j.begin(), j.end(), [](const Json& e) { return e.is_primitive(); });
            if (inlineLists && plain) {
                out += "[";
                for (size_t i = 0; i < j.size(); ++i) out += (i ? ", " : "") + j[i].dump();
                out += "]";
                return;
            }
            out += "[\n";
            for (size_t i = 0; i < j.size(); ++i) {
                pad(depth + 1);
                Write(j[i], depth + 1, out);
                out += i + 1 < j.size() ? ",\n" : "\n";
            }
            pad(depth);
            out += "]";
        } else {
            // Plain values and also empty objects and lists end here, so the latter stay "{}" and
            // "[]" on one line.
            out += j.dump();
        }
    }
};

// A value of one component that a command may change, read before and after it.
struct Watched {
    std::string path, type, field;
    // Refers to the live component, so it must not be called once the instance or that component
    // is destroyed.
    std::function<Json()> read;
    Json before;
};

template <typename C>
Watched Watch(const Gv::SceneObject& root, const C& component, const char* type, const char* field) {
    // The result is used unchecked: `field` must be a name that C's reflection lists.
    const Gv::FieldBase* f = Gv::TypeOf<C>().FindField(field);
    Watched w{
        PathIn(root, component.Object()), type, field, [f, &component] { return f->Write(&component); }, {}};
    w.before = w.read();
    return w;
}

}  // namespace

// The match is exact and case-sensitive.
std::optional<RagdollCommand> ParseRagdollCommand(std::string_view word) {
    for (const CommandWord& c : CommandWords)
        if (c.word == word) return c.command;
    return std::nullopt;
}

// Each failure returns through `fail` with ok false and an empty text, so a half-edited JSON never
// reaches the caller.
RagdollAuthoring RunRagdollCommand(Gv::Engine& engine, const std::string& templatePath,
                                   const std::string& objectPath, RagdollCommand command) {
    RagdollAuthoring result;
    const std::string file = templatePath + ".json";
    auto fail = [&](const std::string& what) {
        result.error = file + ": " + what;
        return result;
    };
    Gv::Resources* resources = engine.Get<Gv::Resources>();
    if (!resources) return fail("no resource loader");
    std::string error;
    auto text = resources->ReadFile(file);
    if (!text) return fail(text.Error());
    // With exceptions switched off, bad JSON comes back as a discarded value, tested on the next
    // line.
    Json json = Json::parse(*text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return fail("not a JSON object");
    auto loaded = resources->TryLoad<Gv::TemplateAsset>(templatePath);
    if (!loaded) return fail(loaded.Error());
    std::shared_ptr<Gv::TemplateAsset> asset = *loaded;

    Gv::SceneObject* root = Gv::Instantiate(engine, *asset->Root());
    // Destroys the instance on each way out, failures included. Being declared after `asset`, it
    // goes first, while the template is still held.
    struct Discard {
        Gv::Engine& engine;
        Gv::SceneObject* object;
        ~Discard() { engine.DestroyImmediate(object); }
    } discard{engine, root};
    Gv::SceneObject* target = objectPath.empty() ? root : root->Find(objectPath);
    if (!target) return fail("no object '" + objectPath + "'");
    auto* ragdoll = target->GetComponent<::Ragdoll>();
    if (!ragdoll)
        return fail("'" + (objectPath.empty() ? std::string("the root") : objectPath) + "' has no Ragdoll");

    // Reads the handles at the time of the call, so calling it before and after the command gives
    // two comparable snapshots. A handle that no longer resolves becomes null.
    auto references = [&] {
        Json list = Json::array();
        for (const auto& b : ragdoll->rigidbodies) list.push_back(Reference(*root, b.Get()));
        return Json{{"rigidbodies", list},
                    {"head", Reference(*root, ragdoll->head.Get())},
                    {"spine", Reference(*root, ragdoll->spine.Get())}};
    };
    const Json referencesBefore = references();
    std::vector<Watched> watched;
    std::vector<std::pair<std::string, std::string>> removed;  // object path, component type
    // Must run before the command: delete-rigidbodies destroys the very components whose paths and
    // types are noted here.
    for (const auto& handle : ragdoll->rigidbodies) {
        Gv::Rigidbody* body = handle.Get();
        if (!body) continue;
        Gv::SceneObject& o = body->Object();
        auto* joint = o.GetComponent<Gv::CharacterJoint>();
        switch (command) {
            case RagdollCommand::UpdateDrag:
                for (const char* field : {"drag", "angularDrag"})
                    watched.push_back(Watch(*root, *body, "Rigidbody", field));
                break;
            case RagdollCommand::UpdateProjection:
                if (joint) watched.push_back(Watch(*root, *joint, "CharacterJoint", "enableProjection"));
                break;
            case RagdollCommand::DeleteRigidbodies:
                // The file lists a collider under its concrete type, so the name is asked from the
                // object found rather than written as "Collider".
                if (auto* collider = o.GetComponent<Gv::Collider>())
                    removed.emplace_back(PathIn(*root, o), collider->GetType().name);
                if (joint) removed.emplace_back(PathIn(*root, o), "CharacterJoint");
                removed.emplace_back(PathIn(*root, o), "Rigidbody");
                break;
            // Setup changes only the body list, head and spine, which the reference snapshots
            // cover.
            case RagdollCommand::Setup:
                break;
        }
    }

    switch (command) {
        case RagdollCommand::Setup:
            ragdoll->Setup();
            break;
        case RagdollCommand::UpdateProjection:
            ragdoll->UpdateProjection();
            break;
        case RagdollCommand::UpdateDrag:
            ragdoll->UpdateDrag();
            break;
        case RagdollCommand::DeleteRigidbodies:
            ragdoll->DeleteRigidbodies();
            break;
    }

    FileEditor editor(json, *resources);
    for (const Watched& w : watched) {
        Json after = w.read();
        // An unchanged value is left out, so a body whose drag was already right gains no entry or
        // override.
        if (after == w.before) continue;
        Json* entry = editor.Component(w.path, w.type);
        if (!entry) return fail(editor.error);
        (*entry)[w.field] = after;
        ++result.written;
    }
    for (const auto& [path, type] : removed) {
        if (!editor.Remove(path, type)) return fail(editor.error);
        ++result.written;
    }
    const Json referencesAfter = references();
    // Each field is compared whole: a body list that differs in three places is written once and
    // counts one.
    for (const auto& [field, value] : referencesAfter.items()) {
        if (value == referencesBefore[field]) continue;
        Json* entry = editor.Component(PathIn(*root, *target), "Ragdoll");
        if (!entry) return fail(editor.error);
        (*entry)[field] = value;
        ++result.written;
    }

    // Without a change the old text is returned as it is, since printing the JSON again could
    // alter its spacing.
    if (result.written == 0) {
        result.text = *text;
    } else {
        Layout(*text).Write(json, 0, result.text);
        // Write ends without a newline, so one is added only where the old text had it.
        if (!text->empty() && text->back() == '\n') result.text += '\n';
    }
    result.ok = true;
    return result;
}

}  // namespace Quillfern::Gravelin
