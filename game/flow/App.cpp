/*
 * Holds the progress, catalogue and audio manager of one run in a single RunState, which Ready
 * builds the first time a member needs it. Accessors go through Ready, so callers need no set-up
 * call, but an engine must be bound to Host first. Setters change the record in memory only;
 * progress lasts beyond the run once SaveData has written it. Binding an engine drops the state
 * and the event listeners, and the next access builds the state anew.
 */
#include "game/flow/App.h"

#include "game/combat/SoundRequests.h"

#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/Template.h"
#include "engine/device/EncryptedPreferenceStore.h"
#include "engine/tween/TweenManager.h"
#include "game/audio/AudioManager.h"
#include "game/screens/UISettingsView.h"
#include "sdk/tools/Host.h"

namespace Quillfern::Gravelin {

Gv::Event<int> App::OnChangedCurrentLevel;
Gv::Event<int> App::OnChangedGems;

namespace {

constexpr const char* CatalogueName = "LevelsDatabase";
constexpr const char* AudioManagerName = "AudioManager";

// The state of one run: made at first use, dropped when another engine is bound.
struct RunState {
    // Also marks the state as built: Ready returns early once this is set.
    Gv::Engine* engine = nullptr;
    std::shared_ptr<LevelsDatabase> levels;
    Gv::Handle<AudioManager> audioManager;
    DataStorer record;
};

RunState& State() {
    static RunState state;
    return state;
}

// Registers the reset while the program's static objects are initialised. Clearing both events
// keeps listeners from an earlier run from being called in the next.
const bool resetOnBind = [] {
    Tools::Host::OnBind([] {
        State() = RunState{};
        App::OnChangedCurrentLevel.Clear();
        App::OnChangedGems.Clear();
    });
    return true;
}();

Gv::Engine& BoundEngine() {
    Gv::Engine* engine = Tools::Host::Get();
    if (!engine) throw std::logic_error("App used before an engine was bound with Host::Bind");
    return *engine;
}

Gv::EncryptedPreferenceStore& Store() {
    return BoundEngine().Service<Gv::EncryptedPreferenceStore>();
}

// Keeps a damaged record's text under the first free numbered key, unless it is already kept there.
void KeepAside(Gv::EncryptedPreferenceStore& store, const std::string& text, Gv::Log& log) {
    // With key 1 holding another text and key 2 free, the text goes under 2; loading the same
    // damaged record again finds it there and adds no third copy.
    for (int n = 1;; ++n) {
        std::string key = std::string(App::RecordKey) + App::DamagedSuffix + std::to_string(n);
        if (store.HasKey(key)) {
            if (store.GetString(key, "") == text) return;
            continue;
        }
        if (!store.SetString(key, text))
            log.Warning(std::string("Saved record: could not keep the damaged text aside"));
        return;
    }
}

// The first-use initialisation; runs before any member's access completes.
RunState& Ready() {
    RunState& s = State();
    if (s.engine) return s;
    (void)resetOnBind;
    Gv::Engine& engine = BoundEngine();
    // Set before the remaining steps because App::LoadData below calls Ready again, which would
    // otherwise recurse without end.
    s.engine = &engine;
    Gv::Resources* resources = engine.Get<Gv::Resources>();
    if (!resources) throw std::logic_error("App needs the engine's Resources service");

    s.levels = resources->Load<LevelsDatabase>(CatalogueName);
    // An empty catalogue stands in for one that did not load, so Levels can return a reference.
    if (!s.levels) s.levels = std::make_shared<LevelsDatabase>();

    AudioManager* manager = nullptr;
    if (auto tpl = resources->Load<Gv::TemplateAsset>(AudioManagerName)) {
        Gv::SceneObject* copy = Gv::Instantiate(engine, *tpl->Root());
        manager = copy->GetComponent<AudioManager>();
        if (!manager) {
            engine.GetLog().Error(std::string(AudioManagerName) +
                                  ": the template's root has no AudioManager component");
            engine.Destroy(copy);
        }
    }
    if (!manager) {
        // A silent stand-in, so callers keep working when the template is broken (already logged).
        manager = engine.ActiveScene().CreateObject(AudioManagerName)->AddComponent<AudioManager>();
    }
    s.audioManager = manager;
    // Named effects asked for by combat code play through the one audio manager.
    SoundRequests::SetPlayer([](std::string_view name) {
        // Asks for the manager at each sound rather than capturing it, so a manager that is gone
        // means silence, not a dangling pointer.
        if (Gravelin::AudioManager* m = App::AudioManager()) m->PlayAudioClip(name);
    });

    App::LoadData();
    FrameworkUI::HyperCasual::UISettingsView::RestoreChosenLanguage(engine);
    return s;
}

}  // namespace

const LevelsDatabase& App::Levels() {
    return *Ready().levels;
}

AudioManager* App::AudioManager() {
    return Ready().audioManager.Get();
}

int App::CurrentLevelIndex() {
    return Ready().record.CurrentLevel();
}

// Listeners get the value read back from the record after the change, not the argument. They are
// called even when the level stays the same.
void App::SetCurrentLevelIndex(int value) {
    RunState& s = Ready();
    s.record.SetCurrentLevel(value);
    OnChangedCurrentLevel.Invoke(s.record.CurrentLevel());
}

namespace {
const LevelData& EntryAt(int index) {
    const LevelsDatabase& levels = App::Levels();
    int count = levels.Count();
    if (count == 0) return levels.GetLevelByIndex(0);  // reports the empty catalogue
    // Wraps any index into the catalogue: with 5 levels, 7 gives 2. The remainder of a negative
    // index is negative in C++, so -1 stays -1 here and the next line makes it 4.
    int wrapped = index % count;
    if (wrapped < 0) wrapped += count;
    return levels.GetLevelByIndex(wrapped);
}
}  // namespace

const LevelData& App::CurrentLevelData() {
    return EntryAt(CurrentLevelIndex());
}

// After the last level comes the first again: with 5 levels and index 4, the entry is 0. The
// current index itself does not move.
const LevelData& App::NextLevelData() {
    return EntryAt(CurrentLevelIndex() + 1);
}

int App::Gems() {
    return Ready().record.Gems();
}

void App::SetGems(int value) {
    RunState& s = Ready();
    s.record.SetGems(value);
    OnChangedGems.Invoke(s.record.Gems());
}

bool App::NeedToShowTutorial() {
    return Ready().record.NeedToShowTutorial();
}

// Unlike the level and the gems, this change raises no event.
void App::SetNeedToShowTutorial(bool value) {
    Ready().record.SetNeedToShowTutorial(value);
}

// Replaces the whole record, unsaved changes included, and raises no change events.
void App::LoadData() {
    RunState& s = Ready();
    Gv::EncryptedPreferenceStore& store = Store();
    // "null" serves as the default, so a missing record and a stored "null" both start a new one.
    std::string text = store.GetString(RecordKey, "null");
    if (text == "null") {
        s.record = DataStorer{};
        return;
    }
    StoredRecordRead read = ReadStoredRecord(text);
    if (read.damaged) {
        Gv::Log& log = s.engine->GetLog();
        log.Warning("Saved record \"" + std::string(RecordKey) + "\" is damaged (" + read.problem +
                    "): kept what could be read, the rest starts new; the text is kept under \"" + RecordKey +
                    DamagedSuffix + "N\"");
        // Kept before play goes on, because the next SaveData overwrites the text under RecordKey.
        KeepAside(store, text, log);
    }
    s.record = read.record;
}

void App::SaveData() {
    RunState& s = Ready();
    Gv::Log& log = s.engine->GetLog();
    // The two lines bracket the write, so a run that stops between them is known to have stopped
    // inside a save.
    log.Info("Saving progress: level " + std::to_string(s.record.CurrentLevel() + 1));
    if (Store().SetString(RecordKey, s.record.ToJson()))
        log.Info("Progress saved");
    else
        log.Warning("Saved record: could not be written; progress of this run is not saved");
}

// Leaves the record alone: progress is neither saved nor read again.
void App::ReloadGameScene() {
    Gv::Engine& engine = *Ready().engine;
    Gv::TweenManager::Of(engine).KillAll(false);
    // A time-scale tween killed halfway (the scope just lifted) must not slow the next attempt.
    engine.GetTime().timeScale = 1;
    Gv::SceneLoader::Of(engine).LoadScene(GameplaySceneName);
}

const DataStorer& App::Record() {
    return Ready().record;
}

}  // namespace Quillfern::Gravelin
