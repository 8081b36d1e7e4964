/*
 * Runs coroutines in reusable slots. Start adopts a coroutine and runs it at once up to its first
 * wait, which SetWait records in the slot. RunFrameWaits and RunEndOfFrame then walk the slots in
 * start order and resume those that are due. When a routine ends or is stopped, Finish frees its
 * slot and changes the generation, so old handles no longer match.
 */
#include "engine/core/Routine.h"

#include <algorithm>
#include <array>
#include <exception>
#include <new>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace Gv {

namespace {
// Size-class free lists for coroutine frames (main thread only).
constexpr std::array<std::size_t, 6> kFrameClasses = {128, 256, 512, 1024, 2048, 4096};
std::array<std::vector<void*>, kFrameClasses.size()>& FreeFrames() {
    // Never destroyed: frames may be returned during static destruction, and kept frames stay reachable.
    static auto* lists = new std::array<std::vector<void*>, kFrameClasses.size()>();
    return *lists;
}
// Picks the smallest class that fits: 300 bytes go to the 512 list, index 2. Above 4096 the result
// is -1 and the frame uses the plain heap, so new and delete must both decide from the same size.
int FrameClass(std::size_t size) {
    for (size_t i = 0; i < kFrameClasses.size(); ++i)
        if (size <= kFrameClasses[i]) return static_cast<int>(i);
    return -1;
}
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    int c = FrameClass(size);
    if (c < 0) return ::operator new(size);
    auto& list = FreeFrames()[c];
    if (!list.empty()) {
        void* p = list.back();
        list.pop_back();
        return p;
    }
    // Room on the free list for every frame of this class, made now while the heap is touched
    // anyway, so returning a frame never allocates.
    static std::array<std::size_t, kFrameClasses.size()> made{};
    // The count rises only for frames taken from the heap, not for reused ones. With capacity 4,
    // the fifth frame reserves max(5, 8) = 8 places.
    if (++made[c] > list.capacity()) list.reserve(std::max(made[c], 2 * list.capacity()));
    return ::operator new(kFrameClasses[c]);
}

void Routine::promise_type::operator delete(void* p, std::size_t size) {
    int c = FrameClass(size);
    if (c < 0) {
        ::operator delete(p);
        return;
    }
    FreeFrames()[c].push_back(p);
}

// Returning normally sends the coroutine to its final suspend point, so Resume sees it as done and
// a waiting parent carries on despite the exception.
void Routine::promise_type::unhandled_exception() {
    if (!scheduler) return;
    try {
        throw;
    } catch (const std::exception& e) {
        scheduler->log.Exception(std::string("routine ended by an exception: ") + e.what());
    } catch (...) {
        scheduler->log.Exception("routine ended by an unknown exception");
    }
}

void Routine::WaitAwaiter::await_suspend(std::coroutine_handle<>) const noexcept {
    promise->scheduler->SetWait(promise->slot, kind, seconds);
}

bool Routine::ChildAwaiter::await_suspend(std::coroutine_handle<>) noexcept {
    RoutineScheduler* s = promise->scheduler;
    // Copied out before Adopt, which can grow the slot vector and move its elements.
    Component* owner = s->slots[promise->slot].owner;
    uint32_t childSlot = s->Adopt(child, owner);
    RoutineHandle h{childSlot, s->slots[childSlot].generation};
    s->Resume(childSlot);
    if (!s->IsRunning(h)) return false;  // finished at once: carry on without waiting
    s->SetWait(promise->slot, WaitKind::Routine, 0);
    s->slots[promise->slot].child = h;
    // Linked only after the child's first run, so a child that finishes during that run has no
    // parent to wake; returning false above lets the parent continue instead.
    s->slots[childSlot].parent = {promise->slot, s->slots[promise->slot].generation};
    return true;
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle) handle.destroy();
        handle = o.handle;
        o.handle = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle) handle.destroy();
}

RoutineScheduler::~RoutineScheduler() {
    StopEverything();
}

uint32_t RoutineScheduler::Adopt(Routine::CoHandle h, Component* owner) {
    uint32_t idx;
    if (!freeSlots.empty()) {
        idx = freeSlots.back();
        freeSlots.pop_back();
    } else {
        idx = static_cast<uint32_t>(slots.size());
        slots.emplace_back();
        // Every slot can come back to the free list without it growing mid-frame.
        if (freeSlots.capacity() < slots.capacity()) freeSlots.reserve(slots.capacity());
    }
    Slot& s = slots[idx];
    s.handle = h;
    s.owner = owner;
    s.kind = WaitKind::None;
    s.elapsed = 0;
    s.seconds = 0;
    s.child = {};
    s.parent = {};
    s.live = true;
    s.running = false;
    s.stopRequested = false;
    h.promise().scheduler = this;
    h.promise().slot = idx;
    order.push_back({idx, s.generation});
    ++liveCount;
    if (owner) ++owner->routineCount;
    return idx;
}

// Takes the coroutine out of the Routine object, so the scheduler now destroys it. The returned
// handle is empty if there was no coroutine or it ended before its first wait.
RoutineHandle RoutineScheduler::Start(Routine routine, Component* owner) {
    Routine::CoHandle h = routine.Release();
    if (!h) return {};
    uint32_t idx = Adopt(h, owner);
    RoutineHandle handle{idx, slots[idx].generation};
    Resume(idx);
    return IsRunning(handle) ? handle : RoutineHandle{};
}

void RoutineScheduler::SetWait(uint32_t slot, WaitKind kind, float seconds) {
    Slot& s = slots[slot];
    s.kind = kind;
    s.seconds = seconds;
    s.elapsed = 0;
    // The rising stamp lets the passes tell waits begun before them from newer ones.
    s.seq = ++seq;
}

void RoutineScheduler::Resume(uint32_t idx) {
    // While this is set, Stop and StopAll only request a stop, because destroying a coroutine that
    // is executing is undefined behaviour.
    slots[idx].running = true;
    slots[idx].kind = WaitKind::None;
    Routine::CoHandle h = slots[idx].handle;
    h.resume();
    Slot& s = slots[idx];  // the vector may have grown while the routine ran
    s.running = false;
    if (!h.done() && !s.stopRequested) return;
    bool completed = h.done();
    // Copied before Finish, which frees the slot for reuse.
    RoutineHandle parent = s.parent;
    Finish(idx);
    // A routine waiting for this one carries on at once, in the same pass.
    if (completed && IsRunning(parent) && !slots[parent.index].running &&
        slots[parent.index].kind == WaitKind::Routine)
        Resume(parent.index);
}

void RoutineScheduler::Finish(uint32_t idx) {
    Slot& s = slots[idx];
    if (!s.live) return;
    Routine::CoHandle h = s.handle;
    if (s.owner) --s.owner->routineCount;
    s.live = false;
    s.handle = {};
    s.owner = nullptr;
    // Generation 0 means no routine to IsRunning, so a wrapped counter skips it.
    if (++s.generation == 0) s.generation = 1;
    freeSlots.push_back(idx);
    --liveCount;
    orderDirty = true;
    // Comes last because destroying the frame runs the destructors of its locals, which may call
    // back into the scheduler; by now the slot is fully released.
    h.destroy();
}

// A routine with a stop pending already counts as not running, although its frame still exists.
bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    return handle.generation != 0 && handle.index < slots.size() && slots[handle.index].live &&
           slots[handle.index].generation == handle.generation && !slots[handle.index].stopRequested;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!IsRunning(handle)) return;
    Slot& s = slots[handle.index];
    if (s.running) {
        s.stopRequested = true;  // destroyed once it suspends
        return;
    }
    Finish(handle.index);
}

void RoutineScheduler::StopAll(const Component* owner) {
    if (!owner || owner->routineCount == 0) return;
    for (uint32_t i = 0; i < slots.size(); ++i) {
        Slot& s = slots[i];
        if (!s.live || s.owner != owner) continue;
        if (s.running)
            s.stopRequested = true;
        else
            Finish(i);
    }
}

void RoutineScheduler::StopEverything() {
    for (uint32_t i = 0; i < slots.size(); ++i)
        if (slots[i].live) Finish(i);
    CompactOrder();
}

void RoutineScheduler::CompactOrder() {
    if (!orderDirty) return;
    // Moves live entries down in place and keeps their order: live, dead, live becomes two
    // entries.
    size_t w = 0;
    for (size_t r = 0; r < order.size(); ++r)
        if (IsLive(order[r])) order[w++] = order[r];
    order.resize(w);
    orderDirty = false;
}

void RoutineScheduler::RunFrameWaits(float deltaTime, float unscaledDeltaTime) {
    // Routines started during the pass are appended beyond n and wait for a later pass. Dead
    // entries stay until CompactOrder, so the indexes hold.
    size_t n = order.size();
    for (size_t i = 0; i < n; ++i) {
        if (!IsLive(order[i])) continue;
        uint32_t idx = order[i].index;
        Slot& s = slots[idx];
        if (s.running || s.seq > frameStartSeq) continue;
        bool due = false;
        switch (s.kind) {
            case WaitKind::NextFrame:
                due = true;
                break;
            case WaitKind::Seconds:
                s.elapsed += deltaTime;
                // The small margin absorbs rounding in the summed times: 0.999995 elapsed is
                // enough for a wait of 1 second.
                due = s.elapsed + 1e-5 >= s.seconds;
                break;
            case WaitKind::RealSeconds:
                s.elapsed += unscaledDeltaTime;
                due = s.elapsed + 1e-5 >= s.seconds;
                break;
            case WaitKind::Routine:
                // Catches a child that was stopped rather than completed, since Resume wakes the
                // parent only on completion.
                due = !IsRunning(s.child);
                break;
            default:
                break;
        }
        if (due) Resume(idx);
    }
    CompactOrder();
}

void RoutineScheduler::RunEndOfFrame() {
    // With seq at 40, an end-of-frame wait begun during this pass is stamped 41 or more and stays
    // for the next call.
    uint64_t phaseSeq = seq;
    size_t n = order.size();
    for (size_t i = 0; i < n; ++i) {
        if (!IsLive(order[i])) continue;
        uint32_t idx = order[i].index;
        Slot& s = slots[idx];
        if (s.running || s.kind != WaitKind::EndOfFrame || s.seq > phaseSeq) continue;
        Resume(idx);
    }
    CompactOrder();
}

}  // namespace Gv
