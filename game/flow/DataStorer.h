#pragma once
// The player's progress: the level index, a gem count and whether the drag tutorial is still to be
// shown. Stored as compact JSON in declaration order: {"currentLevel":0,"gems":0,"needToShowTutorial":true}.
#include <string>
#include <string_view>

#include "engine/data/Reflection.h"

namespace Quillfern::Gravelin {

class DataStorer {
    GRAVELIN_RECORD(DataStorer)
public:
    /// A new record: level 0, no gems, tutorial to be shown.
    DataStorer() = default;

    int CurrentLevel() const { return currentLevel; }
    void SetCurrentLevel(int value) { currentLevel = value; }
    int Gems() const { return gems; }
    void SetGems(int value) { gems = value; }
    bool NeedToShowTutorial() const { return needToShowTutorial; }
    void SetNeedToShowTutorial(bool value) { needToShowTutorial = value; }

    /// The stored form: one JSON object, no whitespace, members in declaration order.
    std::string ToJson() const;

    static void Reflect(Gv::TypeBuilder<DataStorer>& t) {
        t.Field("currentLevel", &DataStorer::currentLevel)
            .Field("gems", &DataStorer::gems)
            .Field("needToShowTutorial", &DataStorer::needToShowTutorial);
    }

private:
    int currentLevel = 0;
    int gems = 0;
    bool needToShowTutorial = true;
};

/// What reading a stored record gave.
struct StoredRecordRead {
    DataStorer record;
    /// The text was not exactly the stored form (not JSON, members missing, of the wrong kind or
    /// unknown): the members that parsed were kept, the others have their new-record values.
    bool damaged = false;
    /// What was wrong, for the log; empty when not damaged.
    std::string problem;
};

/// Reads the stored text of a record. Never throws: damage is reported in the result.
StoredRecordRead ReadStoredRecord(std::string_view text);

}  // namespace Quillfern::Gravelin
