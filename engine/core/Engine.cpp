/*
 * Runs the frame as a fixed sequence of phases made of ranked systems, component hooks and
 * routines, and owns the scenes and services they use. The system and component lists may change
 * while walked, so they are walked by index, and removal leaves a null slot that is squeezed out
 * afterwards. Queued objects are held by id and looked up again when their turn comes, so ones
 * already gone are skipped. Queued destruction and scene switches run at the end of the frame,
 * after its passes.
 */
#include "engine/core/Engine.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Reflection.h"

namespace Gv {

Engine::Engine()
    : persistentScene(std::make_unique<Scene>("DontDestroyOnLoad", *this)),
      activeScene(std::make_unique<Scene>("Untitled", *this)) {
    persistentScene->Start();
    activeScene->Start();
}

Engine::~Engine() {
    inFrame = false;
    // Objects go while routines and services still exist, since their hooks may use them.
    activeScene->DestroyAll();
    persistentScene->DestroyAll();
    routines.StopEverything();
    activeScene.reset();
    persistentScene.reset();
    // Services go in reverse order of addition: later modules may lean on earlier ones.
    while (!services.empty()) services.pop_back();
}

void Engine::TellMovedFollowers() {
    // Swapping first means moves listed while followers are told go to the other list, not the one
    // being walked.
    movedObjects.swap(tellingObjects);
    for (ObjectId id : tellingObjects)
        if (auto* o = static_cast<SceneObject*>(handles.Resolve(id))) {
            o->listedMoved = false;
            o->TellFollowers();
        }
    tellingObjects.clear();
}

void Engine::ReserveMovedObjects(size_t objects) {
    // The two lists trade places on each telling, so both need the room.
    movedObjects.reserve(objects);
    tellingObjects.reserve(objects);
}

void Engine::InsertSystem(Phase p, int rank, System* system) {
    auto& list = systems[static_cast<int>(p)];
    // Equal ranks keep the order they were added in.
    auto at = std::upper_bound(list.begin(), list.end(), rank,
                               [](int r, const SystemEntry& e) { return r < e.rank; });
    // Taken before the insert, which invalidates the iterator. With ranks 10 and 30, and 30
    // running at index 1, adding 20 lands at 1 and moves runningIndex to 2, so 30 isn't run twice;
    // adding 40 lands at 2 and is reached later.
    size_t index = static_cast<size_t>(at - list.begin());
    list.insert(at, {rank, system});
    // Installed while its phase runs: one ranked after the running system still runs this frame.
    if (runningPhase == p && index <= runningIndex) ++runningIndex;
}

void Engine::AddSystem(SystemRank rank, System* system) {
    InsertSystem(PhaseOf(rank), static_cast<int>(rank), system);
}

void Engine::AddSystem(Phase p, System* system) {
    InsertSystem(p, Unranked, system);
}

void Engine::RemoveSystem(Phase p, System* system) {
    // Entries are cleared in place, so indexes hold if the phase is running; RunSystems erases
    // them after its pass.
    for (auto& e : systems[static_cast<int>(p)])
        if (e.system == system) e.system = nullptr;
}

void Engine::RunSystems(Phase p) {
    phase = p;
    auto& list = systems[static_cast<int>(p)];
    runningPhase = p;
    for (runningIndex = 0; runningIndex < list.size(); ++runningIndex)
        if (System* s = list[runningIndex].system) s->Run(*this);
    runningPhase = Phase::Count;
    std::erase_if(list, [](const SystemEntry& e) { return e.system == nullptr; });
}

namespace {
// Most components (colliders, bodies, renderers) have no per-frame hook: walking them twice a frame
// only to call empty functions cost more than many of the hooks that do run. A type that derives
// from a declared component without declaring itself is kept in the passes, as it may add hooks.
bool RunsUpdates(const Component& c) {
    const TypeInfo& t = c.GetType();
    // typeid gives the concrete type, so a mismatch shows that the type data was inherited from a
    // base.
    return t.updates || !t.componentType || *t.componentType != typeid(c);
}
}  // namespace

void Engine::RegisterActive(Component* c) {
    if (RunsUpdates(*c)) {
        c->activeIndex = static_cast<int>(activeComponents.size());
        activeComponents.push_back(c);
    }
    if (!c->firstRunDone && !c->firstRunQueued) {
        c->firstRunQueued = true;
        firstRunQueue.push_back(c->Id());
    }
}

void Engine::UnregisterActive(Component* c) {
    if (c->activeIndex >= 0) {
        // Emptied in place, since RunUpdates may be walking the list and other components hold
        // their own indexes.
        activeComponents[static_cast<size_t>(c->activeIndex)] = nullptr;
        c->activeIndex = -1;
        activeDirty = true;
    }
}

void Engine::CompactActive() {
    if (!activeDirty) return;
    size_t w = 0;
    for (size_t r = 0; r < activeComponents.size(); ++r) {
        Component* c = activeComponents[r];
        if (!c) continue;
        // The index must follow the component, or its later removal would empty another's slot.
        c->activeIndex = static_cast<int>(w);
        activeComponents[w++] = c;
    }
    activeComponents.resize(w);
    activeDirty = false;
}

void Engine::RunFirstRuns() {
    phase = Phase::FirstRun;
    // Components activated during this pass get their first run in the same pass.
    size_t i = 0;
    for (; i < firstRunQueue.size(); ++i) {
        auto* c = static_cast<Component*>(handles.Resolve(firstRunQueue[i]));
        if (!c) continue;
        if (!c->active) {  // switched off before its first run: it stays queued for when it returns
            // With firstRunDone still false, RegisterActive queues it again at the next
            // activation.
            c->firstRunQueued = false;
            continue;
        }
        c->firstRunQueued = false;
        c->firstRunDone = true;
        c->OnFirstRun();
    }
    firstRunQueue.clear();
}

void Engine::RunUpdates(bool late) {
    phase = late ? Phase::LateUpdate : Phase::Update;
    size_t n = activeComponents.size();  // components activated during the pass wait for the next frame
    for (size_t i = 0; i < n; ++i) {
        Component* c = activeComponents[i];
        // A component activated in Update is within the LateUpdate count, but waits until
        // OnFirstRun has run next frame.
        if (!c || !c->firstRunDone) continue;
        if (late)
            c->LateUpdate();
        else
            c->Update();
    }
    CompactActive();
}

void Engine::Frame(float realDeltaTime) {
    inFrame = true;
    time.pausedDeltaTime = time.paused ? realDeltaTime : 0.0f;
    // While paused both deltas are 0 and pausedDeltaTime carries the real one. Unpaused at
    // timeScale 0.5, a real 0.02 gives deltaTime 0.01 and unscaledDeltaTime 0.02.
    if (time.paused) realDeltaTime = 0;
    time.unscaledDeltaTime = realDeltaTime;
    time.deltaTime = realDeltaTime * time.timeScale;
    time.time += time.deltaTime;
    time.unscaledTime += realDeltaTime;
    ++time.frameCount;
    routines.BeginFrame();

    RunSystems(Phase::Input);
    RunSystems(Phase::Physics);
    RunFirstRuns();
    RunUpdates(false);
    RunSystems(Phase::Update);
    phase = Phase::Routines;
    routines.RunFrameWaits(time.deltaTime, time.unscaledDeltaTime);
    RunSystems(Phase::Routines);
    RunSystems(Phase::Tweens);
    RunSystems(Phase::Simulation);
    RunUpdates(true);
    RunSystems(Phase::LateUpdate);
    RunSystems(Phase::CameraBrain);
    RunSystems(Phase::Render);
    phase = Phase::EndOfFrame;
    routines.RunEndOfFrame();
    RunSystems(Phase::EndOfFrame);
    RunDestruction();
    RunSceneSwitch();
    inFrame = false;
}

void Engine::Destroy(SceneObject* object) {
    GRAVELIN_ASSERT(OnMainThread(), "object destroyed off the main thread");
    if (!object || object->destroying) return;
    object->destroying = true;
    destroyQueue.push_back(object->Id());
}

void Engine::DestroyImmediate(SceneObject* object) {
    GRAVELIN_ASSERT(OnMainThread(), "object destroyed off the main thread");
    if (!object || !object->scene) return;
    object->scene->DestroyTree(object);
}

void Engine::RunDestruction() {
    // Destruction hooks may ask for more destruction: run until the queue stays empty.
    for (size_t i = 0; i < destroyQueue.size(); ++i) {
        auto* o = static_cast<SceneObject*>(handles.Resolve(destroyQueue[i]));
        if (o && o->scene) o->scene->DestroyTree(o);
    }
    destroyQueue.clear();
    CompactActive();
}

void Engine::RequestSceneSwitch(std::function<std::unique_ptr<Scene>(Engine&)> build) {
    GRAVELIN_ASSERT(OnMainThread(), "scene switch asked for off the main thread");
    // A later request replaces this one if the switch has not run yet.
    pendingScene = std::move(build);
}

void Engine::RunSceneSwitch() {
    if (!pendingScene) return;
    // Moved out before the call, so a request made by the builder itself is kept for the next
    // frame.
    auto build = std::move(pendingScene);
    pendingScene = nullptr;
    std::unique_ptr<Scene> next = build(*this);
    if (next) SwitchSceneNow(std::move(next));
}

void Engine::SwitchSceneNow(std::unique_ptr<Scene> scene) {
    GRAVELIN_ASSERT(OnMainThread(), "scene switched off the main thread");
    // activeScene stays null while the old scene's objects are destroyed, and the new scene starts
    // after they are gone.
    std::unique_ptr<Scene> old = std::move(activeScene);
    old->DestroyAll();
    old.reset();
    CompactActive();
    activeScene = std::move(scene);
    activeScene->Start();
}

void Engine::SendApplicationPause(bool paused) {
    // Sizes are read again at each step because the callbacks may add or remove roots.
    for (Scene* s : {persistentScene.get(), activeScene.get()})
        for (size_t i = 0; i < s->RootObjects().size(); ++i)
            s->RootObjects()[i]->BroadcastApplicationPause(paused);
}

}  // namespace Gv
