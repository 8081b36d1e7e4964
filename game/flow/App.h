#pragma once
// The static facade over the player's progress and the two shared services: the level catalogue and
// the audio manager. The first use of any member (after Host::Bind) loads the catalogue
// "LevelsDatabase", instantiates the template "AudioManager" (which survives scene loads) and reads
// the saved record. Binding another engine starts afresh.
#include <string>

#include "engine/core/Event.h"
#include "game/flow/DataStorer.h"
#include "game/flow/LevelsDatabase.h"

namespace Quillfern::Gravelin {

class AudioManager;

class App {
public:
    /// The preference key of the saved record in the encrypted store.
    static constexpr const char* RecordKey = "dataStorer";
    /// Where a damaged record's text is kept: RecordKey + this + a number from 1.
    static constexpr const char* DamagedSuffix = ".damaged-";
    static constexpr const char* GameplaySceneName = "GameplayDefault";

    /// Raised with the new value when CurrentLevelIndex or Gems is set.
    static Gv::Event<int> OnChangedCurrentLevel;
    static Gv::Event<int> OnChangedGems;

    /// The catalogue (empty, with an error in the log, when it did not load).
    static const LevelsDatabase& Levels();
    /// The audio manager of this run; null only once its object has been destroyed.
    static Gravelin::AudioManager* AudioManager();

    /// The saved 0-based level index; it keeps counting past the catalogue's end.
    static int CurrentLevelIndex();
    /// Sets the index and raises OnChangedCurrentLevel; does not save.
    static void SetCurrentLevelIndex(int value);
    /// The entry at CurrentLevelIndex mod Levels().Count(); std::out_of_range for an empty catalogue.
    static const LevelData& CurrentLevelData();
    /// The entry at (CurrentLevelIndex + 1) mod Levels().Count().
    static const LevelData& NextLevelData();
    static int Gems();
    /// Sets the gem count and raises OnChangedGems; does not save.
    static void SetGems(int value);
    static bool NeedToShowTutorial();
    static void SetNeedToShowTutorial(bool value);

    /// Reads the saved record, or makes a new one when there is none. A damaged record logs one
    /// warning, keeps what parsed (new-record values for the rest) and its text is kept aside under
    /// RecordKey + DamagedSuffix + N; the next SaveData writes a sound record.
    static void LoadData();
    /// Writes the record under RecordKey.
    static void SaveData();
    /// Kills every running tween without completing it, sets the time scale back to 1, then loads
    /// the gameplay scene, replacing the current one at the end of the frame.
    static void ReloadGameScene();
    static std::string GetGameplaySceneName() { return GameplaySceneName; }

    /// The record of this run (for tests and tools).
    static const DataStorer& Record();
};

}  // namespace Quillfern::Gravelin
