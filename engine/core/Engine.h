#pragma once
// The engine: one frame loop of named phases, the running scenes, time, routines, the log and the
// services that engine modules add (physics, navigation, tweens, pool, rendering...).
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"

namespace Gv {

class Component;
class SceneObject;

/// The phases of one frame, in order.
enum class Phase {
    Input,     // pointer and window events are dispatched
    Physics,   // fixed physics steps, trigger contacts reported
    FirstRun,  // first-run hooks
    Update,    // frame updates (systems here run after the components)
    Routines,  // routines waiting for the next frame or for seconds (systems run after them)
    Tweens,
    Simulation,   // animators, navigation agents, particles
    LateUpdate,   // late updates (systems run after the components)
    CameraBrain,  // virtual-camera brain
    Render,
    EndOfFrame,  // routines waiting for the end of the frame (systems run after them)
    Count
};

/// Every system of the engine's modules, in the order they run: each belongs to one phase, and
/// inside a phase they run in this order whichever was installed first. Systems from outside the
/// engine (the app's bot, a test's probe) join a phase with AddSystem(Phase, ...) after these.
enum class SystemRank {
    UiInput,       // Input: pointer events reach the widgets
    Pool,          // Update: pooled copies return
    Tweens,        // Tweens
    Directors,     // Simulation: timelines first, as they switch the cameras and objects they drive,
    Animators,     //   then animators,
    NavAgents,     //   navigation agents
    Particles,     //   and particles
    ParticleDraw,  // LateUpdate: effects and widgets fill the draw queue
    UiDraw,
    CameraBrain,  // CameraBrain
    SceneLoads,   // EndOfFrame: background scene loads are polled first, so a load started in this
    AudioMix,     //   frame's routines is not finished behind the mixing of the frame's sounds
};

/// The phase a ranked system runs in.
constexpr Phase PhaseOf(SystemRank rank) {
    switch (rank) {
        case SystemRank::UiInput:
            return Phase::Input;
        case SystemRank::Pool:
            return Phase::Update;
        case SystemRank::Tweens:
            return Phase::Tweens;
        case SystemRank::Directors:
        case SystemRank::Animators:
        case SystemRank::NavAgents:
        case SystemRank::Particles:
            return Phase::Simulation;
        case SystemRank::ParticleDraw:
        case SystemRank::UiDraw:
            return Phase::LateUpdate;
        case SystemRank::CameraBrain:
            return Phase::CameraBrain;
        case SystemRank::SceneLoads:
        case SystemRank::AudioMix:
            return Phase::EndOfFrame;
    }
    return Phase::Count;
}

/// A per-frame step of an engine module.
class System {
public:
    virtual ~System() = default;
    virtual void Run(Engine& engine) = 0;
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The slots behind the handles of this engine's objects.
    HandleTable& Handles() { return handles; }
    Log& GetLog() { return log; }
    Time& GetTime() { return time; }
    const Time& GetTime() const { return time; }
    RoutineScheduler& Routines() { return routines; }
    Random& GetRandom() { return random; }
    Clock& GetClock() { return clock; }
    Screen& GetScreen() { return screen; }
    /// Tells the followers (PoseFollower) of each object listed as moved since the last call, once per
    /// object, in the order the objects were first listed (destroyed ones skipped), and starts a new
    /// list.
    void TellMovedFollowers();
    /// Makes room for `objects` listed at once, so that listing and telling allocate nothing.
    void ReserveMovedObjects(size_t objects);

    /// The scene being played.
    Scene& ActiveScene() { return *activeScene; }
    /// Objects that survive scene loads live here.
    Scene& PersistentScene() { return *persistentScene; }

    /// Runs one frame with the given real time step, in seconds.
    void Frame(float realDeltaTime);
    /// The phase being run, for checks.
    Phase CurrentPhase() const { return phase; }
    bool InFrame() const { return inFrame; }
    /// Whether the caller runs on the thread that made the engine: the only one that may make,
    /// destroy or switch objects and scenes (a background load's worker only reads and parses).
    bool OnMainThread() const { return std::this_thread::get_id() == mainThread; }

    /// Installs an engine module's system in its phase at its fixed rank.
    void AddSystem(SystemRank rank, System* system);
    void RemoveSystem(SystemRank rank, System* system) { RemoveSystem(PhaseOf(rank), system); }
    /// Adds a system from outside the engine; it runs after the ranked ones of its phase.
    void AddSystem(Phase phase, System* system);
    void RemoveSystem(Phase phase, System* system);

    /// Adds an owned service, found again by its type.
    template <typename T>
    T& AddService(std::unique_ptr<T> service) {
        T& ref = *service;
        services.push_back({std::type_index(typeid(T)), std::shared_ptr<void>(std::move(service))});
        return ref;
    }
    template <typename T, typename... A>
    T& EmplaceService(A&&... args) {
        return AddService(std::make_unique<T>(std::forward<A>(args)...));
    }
    /// The service of type T, or null. Look it up once and keep it; not meant for every frame.
    template <typename T>
    T* Get() const {
        for (const auto& s : services)
            if (s.type == std::type_index(typeid(T))) return static_cast<T*>(s.ptr.get());
        return nullptr;
    }

    /// The service of type T, made on first use: with `T(Engine&)` when T has that constructor (a
    /// service that needs the log or other services), else with its default constructor.
    template <typename T>
    T& Service() {
        if (T* s = Get<T>()) return *s;
        if constexpr (std::is_constructible_v<T, Engine&>)
            return EmplaceService<T>(*this);
        else
            return EmplaceService<T>();
    }

    /// Destroys an object at the end of the frame; it stays usable until then.
    void Destroy(SceneObject* object);
    /// Destroys an object now (editor-style commands, tests).
    void DestroyImmediate(SceneObject* object);
    /// Replaces the active scene at the end of the frame with the one `build` returns.
    void RequestSceneSwitch(std::function<std::unique_ptr<Scene>(Engine&)> build);
    /// Replaces the active scene now (outside a frame: start-up and tests).
    void SwitchSceneNow(std::unique_ptr<Scene> scene);
    /// Raises the application-pause hook on every object of both scenes.
    void SendApplicationPause(bool paused);

private:
    friend class SceneObject;
    friend class Component;

    void RegisterActive(Component* c);
    void UnregisterActive(Component* c);
    void RunSystems(Phase p);
    void RunFirstRuns();
    void RunUpdates(bool late);
    void RunDestruction();
    void RunSceneSwitch();
    void CompactActive();

    struct ServiceEntry {
        std::type_index type;
        std::shared_ptr<void> ptr;
    };

    HandleTable handles;  // declared first: everything holding a slot goes before it
    // Listed objects by id, as an object may go before it is told; the second list is the one being
    // told, so that a follower may move objects meanwhile (listed for the next call).
    std::vector<ObjectId> movedObjects, tellingObjects;
    Log log;
    Time time;
    Random random;
    Clock clock;
    Screen screen;
    RoutineScheduler routines{log};
    std::vector<ServiceEntry> services;  // destroyed after the scenes (declared before them)
    struct SystemEntry {
        int rank;  // a SystemRank, or Unranked
        System* system;
    };
    static constexpr int Unranked = 1 << 20;
    void InsertSystem(Phase phase, int rank, System* system);
    std::vector<SystemEntry> systems[static_cast<int>(Phase::Count)];
    Phase runningPhase = Phase::Count;  // the phase whose systems are running, and which one
    size_t runningIndex = 0;
    std::unique_ptr<Scene> persistentScene;
    std::unique_ptr<Scene> activeScene;
    std::vector<Component*>
        activeComponents;  // those with a frame hook; null slots compacted after each pass
    std::vector<ObjectId> firstRunQueue;
    std::vector<ObjectId> destroyQueue;
    std::function<std::unique_ptr<Scene>(Engine&)> pendingScene;
    std::thread::id mainThread = std::this_thread::get_id();
    Phase phase = Phase::Input;
    bool inFrame = false;
    bool activeDirty = false;
};

}  // namespace Gv
