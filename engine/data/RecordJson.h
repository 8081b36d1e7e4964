#pragma once
// JSON text of plain records (GRAVELIN_RECORD + Reflect): members in declaration order, no
// whitespace unless the indented form is asked for. Reading is either strict (every member present
// and well typed, or nothing changes) or tolerant (keeps what parses and says what did not).
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/Reflection.h"

namespace Gv {

enum class JsonStyle { Compact, Indented };

/// What a tolerant read found wrong. `parsed` is false when the text is not a JSON object at all
/// (then nothing was read and `error` says why).
struct RecordReadReport {
    struct Problem {
        std::string member;
        std::string error;
    };
    bool parsed = false;
    std::string error;
    std::vector<std::string> missing;  // members of the record absent from the text
    std::vector<Problem> bad;          // members present with a value of the wrong kind (left as they were)
    std::vector<std::string> unknown;  // members of the text the record does not have (ignored)
    /// True when every member was read and nothing else was there.
    bool Complete() const { return parsed && missing.empty() && bad.empty() && unknown.empty(); }
};

/// Type-erased forms behind the templates below.
std::string RecordToJson(const TypeInfo& type, const void* record, JsonStyle style);
bool RecordFromJson(const TypeInfo& type, std::string_view text, void* record, std::string* error);
/// `original` holds the values to restore for members that fail to read.
RecordReadReport RecordFromJsonTolerant(const TypeInfo& type, std::string_view text, void* record,
                                        const void* original);

/// The record as JSON text, e.g. {"currentLevel":3,"gems":0,"needToShowTutorial":false}.
template <Reflected T>
std::string ToJson(const T& record, JsonStyle style = JsonStyle::Compact) {
    return RecordToJson(TypeOf<T>(), &record, style);
}

/// Reads `text` into `out`. Malformed text, a missing or unknown member or a value of the wrong kind
/// fails: returns false with `error` naming the member, and leaves `out` unchanged.
template <Reflected T>
bool FromJson(std::string_view text, T& out, std::string* error = nullptr) {
    T read = out;
    if (!RecordFromJson(TypeOf<T>(), text, &read, error)) return false;
    out = std::move(read);
    return true;
}

/// Reads what it can of `text` into `out`: members that parse are set, the others keep their value.
template <Reflected T>
RecordReadReport FromJsonTolerant(std::string_view text, T& out) {
    const T original = out;
    return RecordFromJsonTolerant(TypeOf<T>(), text, &out, &original);
}

}  // namespace Gv
