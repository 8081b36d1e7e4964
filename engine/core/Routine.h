#pragma once
// Resumable routines: C++20 coroutines started on a component. A routine runs at once up to its first
// wait; it waits for the next frame, the end of the frame (after rendering), seconds of game time or
// seconds of real time. It is stopped by its handle, by its component's object becoming inactive, or
// by destruction; a stopped routine never resumes.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Gv {

class Component;
class Log;
class RoutineScheduler;

/// Wait until the routine phase of the next frame.
struct NextFrame {};
/// Wait until the end of this frame, after rendering.
struct EndOfFrame {};
/// Wait this many seconds of game time (scaled by the time scale).
struct WaitForSeconds {
    float seconds;
};
/// Wait this many seconds of real time (the time scale is ignored).
struct WaitForSecondsRealtime {
    float seconds;
};

enum class WaitKind : uint8_t { None, NextFrame, EndOfFrame, Seconds, RealSeconds, Routine };

/// Names one started routine; empty once it has ended or was stopped.
struct RoutineHandle {
    uint32_t index = 0;
    uint32_t generation = 0;
    explicit operator bool() const { return generation != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

/// The return type of a routine function. Not started until handed to Component::StartRoutine.
class [[nodiscard]] Routine {
public:
    struct promise_type;
    using CoHandle = std::coroutine_handle<promise_type>;

    struct WaitAwaiter {
        promise_type* promise;
        WaitKind kind;
        float seconds;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<>) const noexcept;
        void await_resume() const noexcept {}
    };
    struct ChildAwaiter {
        promise_type* promise;
        CoHandle child;
        bool await_ready() const noexcept { return false; }
        bool await_suspend(std::coroutine_handle<>) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineScheduler* scheduler = nullptr;
        uint32_t slot = 0;

        Routine get_return_object() { return Routine(CoHandle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        WaitAwaiter await_transform(NextFrame) { return {this, WaitKind::NextFrame, 0}; }
        WaitAwaiter await_transform(EndOfFrame) { return {this, WaitKind::EndOfFrame, 0}; }
        WaitAwaiter await_transform(WaitForSeconds w) { return {this, WaitKind::Seconds, w.seconds}; }
        WaitAwaiter await_transform(WaitForSecondsRealtime w) {
            return {this, WaitKind::RealSeconds, w.seconds};
        }
        /// Runs another routine on the same component and waits until it ends.
        ChildAwaiter await_transform(Routine&& child) { return {this, child.Release()}; }

        // Frames come from size-class free lists, so starting routines in steady state does not
        // touch the heap.
        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size);
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : handle(o.handle) { o.handle = {}; }
    Routine& operator=(Routine&& o) noexcept;
    ~Routine();
    explicit operator bool() const { return static_cast<bool>(handle); }
    CoHandle Release() {
        CoHandle h = handle;
        handle = {};
        return h;
    }

private:
    explicit Routine(CoHandle h) : handle(h) {}
    CoHandle handle;
};

/// Owns and resumes every running routine of one engine.
class RoutineScheduler {
public:
    explicit RoutineScheduler(Log& log) : log(log) {}
    ~RoutineScheduler();

    /// Starts `routine` on `owner` and runs it up to its first wait.
    RoutineHandle Start(Routine routine, Component* owner);
    void Stop(RoutineHandle handle);
    void StopAll(const Component* owner);
    bool IsRunning(RoutineHandle handle) const;
    size_t RunningCount() const { return liveCount; }

    /// Marks the start of a frame: waits registered before this point are due this frame.
    void BeginFrame() { frameStartSeq = seq; }
    /// Resumes routines waiting for the next frame, for seconds (game or real) or for a child routine.
    void RunFrameWaits(float deltaTime, float unscaledDeltaTime);
    /// Resumes routines waiting for the end of this frame.
    void RunEndOfFrame();
    /// Stops every routine (engine shutdown).
    void StopEverything();

private:
    friend class Routine;
    struct Slot {
        Routine::CoHandle handle;
        Component* owner = nullptr;
        double elapsed = 0;
        float seconds = 0;
        uint64_t seq = 0;
        RoutineHandle child;
        RoutineHandle parent;  // a routine waiting for this one to end
        uint32_t generation = 1;
        WaitKind kind = WaitKind::None;
        bool live = false;
        bool running = false;
        bool stopRequested = false;
    };

    uint32_t Adopt(Routine::CoHandle h, Component* owner);
    void SetWait(uint32_t slot, WaitKind kind, float seconds);
    void Resume(uint32_t slot);
    void Finish(uint32_t slot);
    void CompactOrder();
    bool IsLive(RoutineHandle h) const {
        return slots[h.index].live && slots[h.index].generation == h.generation;
    }

    Log& log;
    std::vector<Slot> slots;
    std::vector<uint32_t> freeSlots;
    std::vector<RoutineHandle> order;  // started routines in start order (stale entries compacted away)
    uint64_t seq = 0;
    uint64_t frameStartSeq = 0;
    size_t liveCount = 0;
    bool orderDirty = false;
};

}  // namespace Gv
