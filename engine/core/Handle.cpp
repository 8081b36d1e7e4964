/*
 * Gives each handle table a number that no other live table shares, and turns ids back into live
 * objects. A number packs a registry slot with that slot's generation, so a lookup first finds the
 * table through the registry and then the object through the table's own slots. Both levels work
 * alike: taking and freeing a slot each raise its generation, which makes older ids miss.
 * Identifiable's destructor closes the loop by releasing its slot if the table still lives.
 */
#include "engine/core/Handle.h"

#include <stdexcept>

namespace Gv {

namespace {

// The live tables, found by the slot in their number. A slot's generation grows each time its table
// goes, so the ids of a gone table never match the table that takes the slot next.
struct Registered {
    HandleTable* table = nullptr;
    uint16_t generation = 0;
};

// Local statics are built on first use, so even a table made during static initialization finds
// them ready, and they outlive it.
std::vector<Registered>& Registry() {
    static std::vector<Registered> registry(1);  // slot 0 is never used: number 0 means no table
    return registry;
}

std::vector<uint32_t>& FreeRegistrySlots() {
    static std::vector<uint32_t> free;
    return free;
}

constexpr uint32_t SlotOf(uint32_t number) {
    return number & 0xFFFFu;
}
constexpr uint32_t GenerationOf(uint32_t number) {
    return number >> 16;
}

HandleTable* LiveTable(uint32_t number) {
    auto& registry = Registry();
    uint32_t slot = SlotOf(number);
    if (slot == 0 || slot >= registry.size() || registry[slot].generation != GenerationOf(number))
        return nullptr;
    return registry[slot].table;
}

}  // namespace

HandleTable::HandleTable() {
    auto& registry = Registry();
    auto& free = FreeRegistrySlots();
    uint32_t slot;
    if (!free.empty()) {
        slot = free.back();
        free.pop_back();
    } else {
        // A slot must fit in the low 16 bits of the number.
        if (registry.size() > 0xFFFFu) throw std::length_error("more than 65535 handle tables alive at once");
        slot = static_cast<uint32_t>(registry.size());
        registry.push_back({});
    }
    Registered& r = registry[slot];
    r.table = this;
    // Zero is skipped on wrap-around. A slot's first table gets generation 1 and its destruction
    // makes it 2, so the next table there has 3.
    if (++r.generation == 0) r.generation = 1;
    number = (static_cast<uint32_t>(r.generation) << 16) | slot;
}

HandleTable::~HandleTable() {
    Registered& r = Registry()[SlotOf(number)];
    r.table = nullptr;
    if (++r.generation == 0) r.generation = 1;  // ids of this table now miss
    FreeRegistrySlots().push_back(SlotOf(number));
}

const HandleTable* HandleTable::Issuer(ObjectId id) {
    return LiveTable(id.table);
}

ObjectId HandleTable::Acquire(Identifiable* target) {
    GRAVELIN_ASSERT(std::this_thread::get_id() == owner, "engine object made off the main thread");
    uint32_t index;
    if (!freeSlots.empty()) {
        index = freeSlots.back();
        freeSlots.pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.push_back({});
    }
    Slot& s = slots[index];
    s.target = target;
    if (++s.generation == 0) s.generation = 1;
    return {index, s.generation, number};
}

void HandleTable::Release(ObjectId id) {
    GRAVELIN_ASSERT(std::this_thread::get_id() == owner, "engine object destroyed off the main thread");
    const bool issued = id.table == number && id.index != 0 && id.index < slots.size() &&
                        slots[id.index].generation == id.generation;
    GRAVELIN_ASSERT(issued, "handle slot released twice (or to a table that did not issue it)");
    // If the assertion does not stop the program, leaving here keeps a slot from entering the free
    // list twice.
    if (!issued) return;
    Slot& s = slots[id.index];
    s.target = nullptr;
    if (++s.generation == 0) s.generation = 1;  // stale handles now miss
    freeSlots.push_back(id.index);
}

Identifiable::~Identifiable() {
    // An object that never took a slot has table 0, which finds nothing, and one that outlives its
    // table has nothing to release.
    if (HandleTable* table = LiveTable(id.table)) table->Release(id);
}

}  // namespace Gv
