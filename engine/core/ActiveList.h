#pragma once
// A list of live items (components) that a module's System walks every frame. Items may be added or
// removed while the list is walked: removal leaves a null slot that is compacted after the walk, so
// steady frames neither allocate nor shift entries.
#include <cstddef>
#include <vector>

namespace Gv {

template <typename T>
class ActiveList {
public:
    void Add(T* item) { items.push_back(item); }
    /// Removes `item` if listed; safe during ForEach.
    void Remove(T* item) {
        for (auto& p : items)
            if (p == item) {
                p = nullptr;
                dirty = true;
            }
        if (depth == 0) Compact();
    }
    /// Calls `f(T&)` for each item, in order of addition; items added meanwhile are reached too.
    template <typename F>
    void ForEach(F&& f) {
        ++depth;
        for (size_t i = 0; i < items.size(); ++i)
            if (T* p = items[i]) f(*p);
        --depth;
        if (depth == 0) Compact();
    }
    size_t Size() const { return items.size(); }
    const std::vector<T*>& Items() const { return items; }

private:
    void Compact() {
        if (!dirty) return;
        size_t w = 0;
        for (T* p : items)
            if (p) items[w++] = p;
        items.resize(w);
        dirty = false;
    }
    std::vector<T*> items;
    int depth = 0;
    bool dirty = false;
};

}  // namespace Gv
