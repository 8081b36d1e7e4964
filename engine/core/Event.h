#pragma once
// Multicast events. A handler is an owner plus a member function (or a free function); removal
// finds the same pair; raising calls handlers in subscription order. An owner that is an engine
// object (scene object, component) is held by its id: once it is destroyed its handlers are
// skipped and dropped, so a forgotten Unsubscribe cannot call into freed memory.
//
// Two shapes are used: sender-and-arguments events, `EventHandler<TArgs>` (handler signature
// `void(Sender, const TArgs&)`), and class-level callback lists with one argument, `Event<T>`.
#include <cstddef>
#include <type_traits>
#include <vector>

#include "engine/core/Handle.h"

namespace Gv {

/// The sender of a sender-and-arguments event: whatever raised it, or null.
using Sender = const void*;

/// Empty base of every event-argument record.
struct EventArgs {
    virtual ~EventArgs() = default;
};

template <typename... Args>
class Event {
public:
    using Thunk = void (*)(void* owner, Args... args);

    /// Adds `owner->*Method` as a handler. The same pair may be added more than once.
    template <auto Method, typename C>
    void Subscribe(C* owner) {
        entries.push_back({static_cast<void*>(owner), IdOf(owner), &MemberThunk<Method, C>});
    }
    /// Removes the last subscription of `owner->*Method`, if any.
    template <auto Method, typename C>
    void Unsubscribe(C* owner) {
        Remove(static_cast<void*>(owner), IdOf(owner), &MemberThunk<Method, C>);
    }
    /// Adds a free (or static) function as a handler.
    template <auto Function>
    void Subscribe() {
        entries.push_back({nullptr, {}, &FreeThunk<Function>});
    }
    template <auto Function>
    void Unsubscribe() {
        Remove(nullptr, {}, &FreeThunk<Function>);
    }
    /// Removes every subscription of `owner`.
    void UnsubscribeAll(const void* owner) {
        for (auto& e : entries)
            if (e.owner == owner) e.thunk = nullptr;
        Compact();
    }

    /// Calls the handlers in subscription order. Handlers added while raising are not called this
    /// time; handlers removed while raising are not called any more.
    void Invoke(Args... args) {
        ++depth;
        size_t n = entries.size();
        for (size_t i = 0; i < n; ++i) {
            Entry e = entries[i];
            if (!e.thunk) continue;
            if (OwnerGone(e))
                entries[i].thunk = nullptr;
            else
                e.thunk(e.owner, args...);
        }
        --depth;
        Compact();
    }
    void operator()(Args... args) { Invoke(args...); }

    size_t Count() const {
        size_t c = 0;
        for (const auto& e : entries) c += e.thunk && !OwnerGone(e);
        return c;
    }
    bool Empty() const { return Count() == 0; }
    void Clear() {
        for (auto& e : entries) e.thunk = nullptr;
        Compact();
    }

private:
    struct Entry {
        void* owner;
        ObjectId ownerId;  // set when the owner is an engine object
        Thunk thunk;
    };

    template <typename C>
    static ObjectId IdOf(C* owner) {
        if constexpr (std::is_base_of_v<Identifiable, C>)
            return static_cast<const Identifiable*>(owner)->Id();
        else
            return {};
    }
    static bool OwnerGone(const Entry& e) { return e.ownerId && !HandleTable::Find(e.ownerId); }

    template <auto Method, typename C>
    static void MemberThunk(void* owner, Args... args) {
        (static_cast<C*>(owner)->*Method)(args...);
    }
    template <auto Function>
    static void FreeThunk(void*, Args... args) {
        Function(args...);
    }

    void Remove(void* owner, ObjectId ownerId, Thunk thunk) {
        for (size_t i = entries.size(); i-- > 0;) {
            const Entry& e = entries[i];
            if (e.owner == owner && e.ownerId == ownerId && e.thunk == thunk) {
                entries[i].thunk = nullptr;
                break;
            }
        }
        Compact();
    }
    void Compact() {
        if (depth > 0) return;
        size_t w = 0;
        for (size_t r = 0; r < entries.size(); ++r)
            if (entries[r].thunk && !OwnerGone(entries[r])) entries[w++] = entries[r];
        entries.resize(w);
    }

    std::vector<Entry> entries;
    int depth = 0;
};

/// A sender-and-arguments event.
template <typename TArgs>
using EventHandler = Event<Sender, const TArgs&>;

}  // namespace Gv
