#pragma once
// Handles to scene objects and components that read as empty once the target is destroyed.
// Each engine owns a slot table (index + generation), and so does each stored template hierarchy;
// an id names the table that issued it, so a handle never finds another engine's objects, and a
// stale handle finds a newer generation in its slot (or its table gone) and resolves to nothing.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "engine/core/Assert.h"

namespace Gv {

class Identifiable;

/// Index + generation of a live Identifiable in the table numbered `table`. Zero generation means
/// "none".
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;
    uint32_t table = 0;  // the issuing table's number: registry slot and its generation
    constexpr bool operator==(const ObjectId&) const = default;
    constexpr explicit operator bool() const { return generation != 0; }
};

/// The slots behind the handles of one engine (or one stored hierarchy). Main thread only.
class HandleTable {
public:
    HandleTable();
    ~HandleTable();
    HandleTable(const HandleTable&) = delete;
    HandleTable& operator=(const HandleTable&) = delete;

    ObjectId Acquire(Identifiable* target);
    void Release(ObjectId id);
    /// The live target of `id` when this table issued it; null when it was destroyed or when the id
    /// belongs to another table.
    Identifiable* Resolve(ObjectId id) const {
        if (id.table != number || id.generation == 0 || id.index >= slots.size()) return nullptr;
        const Slot& slot = slots[id.index];
        return slot.generation == id.generation ? slot.target : nullptr;
    }
    /// The live target of `id` in the table that issued it; null once the target or its table is gone.
    static Identifiable* Find(ObjectId id) {
        const HandleTable* t = Issuer(id);
        return t ? t->Resolve(id) : nullptr;
    }
    /// The live table that issued `id`, or null.
    static const HandleTable* Issuer(ObjectId id);

private:
    struct Slot {
        Identifiable* target = nullptr;
        uint32_t generation = 0;
    };
    uint32_t number;             // how ids name this table
    std::vector<Slot> slots{1};  // slot 0 is never used
    std::vector<uint32_t> freeSlots;
    std::thread::id owner = std::this_thread::get_id();  // the one thread that takes and frees slots
};

/// Base of everything a handle can point at.
class Identifiable {
public:
    /// Takes a slot in `table` at once.
    explicit Identifiable(HandleTable& table) : id(table.Acquire(this)) {}
    Identifiable(const Identifiable&) = delete;
    Identifiable& operator=(const Identifiable&) = delete;
    virtual ~Identifiable();
    /// Empty until the object has a slot.
    ObjectId Id() const { return id; }

protected:
    /// No slot yet: a component takes one in its object's table when it is attached.
    Identifiable() = default;
    void TakeSlot(HandleTable& table) {
        if (!id) id = table.Acquire(this);
    }

private:
    ObjectId id;
};

/// A non-owning reference that never dangles: Get() is null once the target is gone.
template <typename T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) : id(target ? static_cast<const Identifiable*>(target)->Id() : ObjectId{}) {}
    T* Get() const { return static_cast<T*>(HandleTable::Find(id)); }
    /// The target, which must be alive: where it may be gone, test the handle or use Get().
    T* operator->() const { return Live(); }
    T& operator*() const { return *Live(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Handle& o) const { return id == o.id; }
    bool operator==(const T* p) const { return Get() == p; }
    ObjectId Id() const { return id; }
    void Reset() { id = {}; }

private:
    T* Live() const {
        T* target = Get();
        GRAVELIN_ASSERT(target, "handle used with no live target (destroyed, or never set)");
        return target;
    }
    ObjectId id;
};

}  // namespace Gv

template <>
struct std::hash<Gv::ObjectId> {
    size_t operator()(const Gv::ObjectId& id) const {
        uint64_t slot = (static_cast<uint64_t>(id.table) << 32) | id.index;
        return std::hash<uint64_t>()(slot * 0x9E3779B97F4A7C15ull ^ id.generation);
    }
};
