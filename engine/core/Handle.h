#pragma once
// Handles to scene objects and components that read as empty once the target is destroyed.
// Every Identifiable owns a slot in one table (index + generation); a stale handle finds a newer
// generation in its slot and resolves to nothing.
#include <cstdint>
#include <vector>

namespace Gv {

class Identifiable;

/// Index + generation of a live Identifiable. Zero generation means "none".
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;
    constexpr bool operator==(const ObjectId&) const = default;
    constexpr explicit operator bool() const { return generation != 0; }
};

/// The slot table behind every handle. Main thread only.
class HandleTable {
public:
    static ObjectId Acquire(Identifiable* target);
    static void Release(ObjectId id);
    /// The live target of `id`, or null when it was destroyed.
    static Identifiable* Resolve(ObjectId id) {
        auto& s = Slots();
        if (id.generation == 0 || id.index >= s.size()) return nullptr;
        const Slot& slot = s[id.index];
        return slot.generation == id.generation ? slot.target : nullptr;
    }

private:
    struct Slot {
        Identifiable* target = nullptr;
        uint32_t generation = 0;
    };
    static std::vector<Slot>& Slots();
    static std::vector<uint32_t>& FreeList();
};

/// Base of everything a handle can point at.
class Identifiable {
public:
    Identifiable() : id(HandleTable::Acquire(this)) {}
    Identifiable(const Identifiable&) = delete;
    Identifiable& operator=(const Identifiable&) = delete;
    virtual ~Identifiable() { HandleTable::Release(id); }
    ObjectId Id() const { return id; }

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
    T* Get() const { return static_cast<T*>(HandleTable::Resolve(id)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Handle& o) const { return id == o.id; }
    bool operator==(const T* p) const { return Get() == p; }
    ObjectId Id() const { return id; }
    void Reset() { id = {}; }

private:
    ObjectId id;
};

}  // namespace Gv
