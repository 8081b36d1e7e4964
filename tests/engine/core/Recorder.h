/*
 * Each override hands a fixed word to Say, which appends an entry such as "A.late" to one list
 * that lives as long as the process, so calls on different objects stay in the order they
 * happened. Nothing here empties that list; a test that compares it whole has to clear it first.
 */
#pragma once
// A component that writes every hook it receives into a shared journal, for order tests.
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/data/Reflection.h"

namespace Gv::Tests {

// The static of an inline function is one object across translation units, so recorders and test
// files share it.
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
}

class Recorder : public Component {
    GRAVELIN_COMPONENT(Recorder)
public:
    std::string label;
    static void Reflect(TypeBuilder<Recorder>& t) { t.Field("label", &Recorder::label); }

    std::string Name() const { return label.empty() ? Object().Name() : label; }

protected:
    void Say(const char* hook) { Journal().push_back(Name() + "." + hook); }
    void OnCreate() override { Say("create"); }
    void OnActivate() override { Say("activate"); }
    void OnFirstRun() override { Say("first"); }
    void Update() override { Say("update"); }
    void LateUpdate() override { Say("late"); }
    void OnApplicationPause(bool paused) override { Say(paused ? "pause" : "resume"); }
    void OnDeactivate() override { Say("deactivate"); }
    void OnDestroy() override { Say("destroy"); }
};

}  // namespace Gv::Tests
