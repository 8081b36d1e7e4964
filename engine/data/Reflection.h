#pragma once
// Reflection: every component type and plain record declares its fields once, in a static
// `Reflect(TypeBuilder<T>&)`. That list serves loading from JSON, copying on instantiation, writing
// JSON (the record serialiser) and error messages. Codecs for each field type live in FieldCodec.h.
//
//   class Enemy : public Gv::Component {
//       GRAVELIN_COMPONENT(Enemy)
//   public:
//       float health = 100;
//       Gv::Handle<Gv::SceneObject> model;
//       static void Reflect(Gv::TypeBuilder<Enemy>& t) { t.Field("health", &Enemy::health).Field("model",
//       &Enemy::model); }
//   };
//   // once, in the module's type registration:  Gv::TypeRegistry::Register<Enemy>();
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/data/Loaded.h"

namespace Gv {

/// JSON with member order kept: data files and saved records are written in declaration order.
using Json = nlohmann::ordered_json;

class Resources;
class SceneObject;

/// A resource reference held in a field: its path and the loaded asset.
template <typename T>
struct AssetRef {
    std::string path;
    std::shared_ptr<T> asset;
    T* operator->() const { return asset.get(); }
    T* Get() const { return asset.get(); }
    explicit operator bool() const { return static_cast<bool>(asset); }
};

/// Loads a resource through the loader (defined with Resources).
template <typename T>
Loaded<std::shared_ptr<T>> LoadResource(Resources* resources, const std::string& path);

/// Bad data met while reading JSON into objects: thrown from deep inside the field codecs and caught
/// where the loader returns its Loaded. what() is the failure's printed form.
class LoadError : public std::runtime_error {
public:
    explicit LoadError(LoadFailure failure);
    LoadFailure failure;
};

/// State while reading one file: where we are (for errors) and what references still need resolving.
class ReadContext {
public:
    ReadContext(std::string file, Resources* resources) : file(std::move(file)), resources(resources) {}

    const std::string& File() const { return file; }
    Resources* GetResources() const { return resources; }
    /// The JSON path being read, as "/children/2/components/0".
    const std::string& Path() const { return path; }
    void Push(std::string_view segment);
    void Push(size_t index);
    void Pop();
    /// Throws a LoadError for `field` at the current path.
    [[noreturn]] void Fail(std::string_view field, const std::string& what) const;

    /// Queues work to run once the whole hierarchy exists (references by path).
    void Defer(std::function<void(ReadContext&)> fixup);
    void RunDeferred();
    /// Finds an object by reference path inside the hierarchy being built; set by the builder.
    std::function<SceneObject*(std::string_view path)> resolvePath;

private:
    std::string file;
    Resources* resources;
    std::string path;
    std::vector<size_t> marks;
    std::vector<std::function<void(ReadContext&)>> deferred;
};

/// Maps objects and components of a source hierarchy to their copies while instantiating.
class CopyContext {
public:
    /// The copy of `source` if it lies in the copied hierarchy, else `source` itself.
    Identifiable* Remap(Identifiable* source) const {
        auto it = map.find(source);
        return it == map.end() ? source : it->second;
    }
    std::unordered_map<const Identifiable*, Identifiable*> map;
};

class FieldBase {
public:
    FieldBase(std::string n, std::type_index owner) : name(std::move(n)), declaredBy(owner) {}
    virtual ~FieldBase() = default;
    virtual void Read(void* object, const Json& value, ReadContext& ctx) const = 0;
    virtual Json Write(const void* object) const = 0;
    virtual void Copy(const void* source, void* target, const CopyContext& ctx) const = 0;
    const std::string name;
    /// The class that declares the member (a base class for an inherited one).
    const std::type_index declaredBy;
};

template <typename T, typename Enable = void>
struct FieldCodec;  // specialised in FieldCodec.h

class TypeInfo {
public:
    std::string name;
    std::vector<std::unique_ptr<FieldBase>> fields;
    /// Makes a default instance (component types only).
    std::function<std::unique_ptr<Component>()> create;
    /// Component types: the type itself, and whether it (or a base below Component) overrides Update or
    /// LateUpdate. Components that override neither are left out of the frame's update passes.
    const std::type_info* componentType = nullptr;
    bool updates = true;

    const FieldBase* FindField(std::string_view fieldName) const;
    /// Reads every member of a JSON object into `object`; unknown members are errors. `skip` names
    /// members handled by the caller (such as "type").
    void ReadAll(void* object, const Json& json, ReadContext& ctx,
                 std::initializer_list<std::string_view> skip = {}) const;
    Json WriteAll(const void* object) const;
    void CopyAll(const void* source, void* target, const CopyContext& ctx) const;
};

template <typename C>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info(info) {}
    /// Declares a field; the order of declaration is the order written.
    template <typename T, typename Owner>
    TypeBuilder& Field(const char* fieldName, T Owner::*member) {
        info.fields.push_back(
            std::make_unique<MemberField<T>>(fieldName, typeid(Owner), static_cast<T C::*>(member)));
        return *this;
    }
    /// Declares a field kept in a member record of the component (such as its creation settings),
    /// under the record member's name; the component declares it.
    template <typename T, typename Record, typename Owner>
    TypeBuilder& Field(const char* fieldName, Record Owner::*record, T Record::*member) {
        info.fields.push_back(std::make_unique<RecordField<T, Record>>(
            fieldName, typeid(C), static_cast<Record C::*>(record), member));
        return *this;
    }

private:
    template <typename T, typename Record>
    class RecordField final : public FieldBase {
    public:
        RecordField(const char* n, std::type_index owner, Record C::*r, T Record::*m)
            : FieldBase(n, owner), record(r), member(m) {}
        void Read(void* object, const Json& value, ReadContext& ctx) const override {
            FieldCodec<T>::Read(value, Of(object), ctx, name);
        }
        Json Write(const void* object) const override { return FieldCodec<T>::Write(Of(object)); }
        void Copy(const void* source, void* target, const CopyContext& ctx) const override {
            FieldCodec<T>::Copy(Of(source), Of(target), ctx);
        }

    private:
        T& Of(void* object) const { return (static_cast<C*>(object)->*record).*member; }
        const T& Of(const void* object) const { return (static_cast<const C*>(object)->*record).*member; }
        Record C::*record;
        T Record::*member;
    };
    template <typename T>
    class MemberField final : public FieldBase {
    public:
        MemberField(const char* n, std::type_index owner, T C::*m) : FieldBase(n, owner), member(m) {}
        void Read(void* object, const Json& value, ReadContext& ctx) const override {
            FieldCodec<T>::Read(value, static_cast<C*>(object)->*member, ctx, name);
        }
        Json Write(const void* object) const override {
            return FieldCodec<T>::Write(static_cast<const C*>(object)->*member);
        }
        void Copy(const void* source, void* target, const CopyContext& ctx) const override {
            FieldCodec<T>::Copy(static_cast<const C*>(source)->*member, static_cast<C*>(target)->*member,
                                ctx);
        }

    private:
        T C::*member;
    };
    TypeInfo& info;
};

template <typename C>
concept Reflected = requires(TypeBuilder<C>& b) {
    C::Reflect(b);
};

/// The reflection data of C (its TypeName and Reflect), built on first use.
template <typename C>
const TypeInfo& TypeOf() {
    static const TypeInfo info = [] {
        TypeInfo t;
        t.name = C::TypeName;
        if constexpr (Reflected<C>) {
            TypeBuilder<C> b(t);
            C::Reflect(b);
        }
        // "type" and "enabled" are the component entry's own keys in data files.
        if constexpr (std::is_base_of_v<Component, C>)
            for (const auto& f : t.fields)
                if (f->name == "type" || f->name == "enabled")
                    throw std::logic_error(t.name + ": a component field may not be called '" + f->name +
                                           "'");
        if constexpr (std::is_base_of_v<Component, C>) {
            t.componentType = &typeid(C);
            t.updates = C::OverridesUpdates();
        }
        if constexpr (std::is_base_of_v<Component, C> && std::is_default_constructible_v<C> &&
                      !std::is_abstract_v<C>) {
            t.create = [] { return std::unique_ptr<Component>(std::make_unique<C>()); };
        }
        return t;
    }();
    return info;
}

/// Component and data types by name, for loading.
class TypeRegistry {
public:
    template <typename C>
    static void Register() {
        Add(&TypeOf<C>());
    }
    static const TypeInfo* Find(std::string_view name);
    static void Add(const TypeInfo* info);
};

}  // namespace Gv

/// Declares a component type: its name for data files and its reflection data.
#define GRAVELIN_COMPONENT(ClassName)                                                          \
public:                                                                                        \
    static constexpr const char* TypeName = #ClassName;                                        \
    const ::Gv::TypeInfo& GetType() const override {                                           \
        return ::Gv::TypeOf<ClassName>();                                                      \
    }                                                                                          \
    /* A hook not overridden names Component's own, whose member pointer is Component's. */    \
    static constexpr bool OverridesUpdates() {                                                 \
        return !std::is_same_v<decltype(&ClassName::Update), void (::Gv::Component::*)()> ||   \
               !std::is_same_v<decltype(&ClassName::LateUpdate), void (::Gv::Component::*)()>; \
    }                                                                                          \
                                                                                               \
private:

/// Declares a plain record type (no component): its name for data files.
#define GRAVELIN_RECORD(ClassName) \
public:                            \
    static constexpr const char* TypeName = #ClassName;

// Every user of reflection needs the field codecs.
#include "engine/data/FieldCodec.h"
