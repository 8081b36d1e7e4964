#include "engine/core/Handle.h"

namespace Gv {

std::vector<HandleTable::Slot>& HandleTable::Slots() {
    static std::vector<Slot> slots(1);  // slot 0 is never used
    return slots;
}

std::vector<uint32_t>& HandleTable::FreeList() {
    static std::vector<uint32_t> free;
    return free;
}

ObjectId HandleTable::Acquire(Identifiable* target) {
    auto& slots = Slots();
    auto& free = FreeList();
    uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.push_back({});
    }
    Slot& s = slots[index];
    s.target = target;
    if (++s.generation == 0) s.generation = 1;
    return {index, s.generation};
}

void HandleTable::Release(ObjectId id) {
    auto& slots = Slots();
    if (id.index == 0 || id.index >= slots.size() || slots[id.index].generation != id.generation) return;
    Slot& s = slots[id.index];
    s.target = nullptr;
    if (++s.generation == 0) s.generation = 1;  // stale handles now miss
    FreeList().push_back(id.index);
}

}  // namespace Gv
