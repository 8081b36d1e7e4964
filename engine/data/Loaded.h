#pragma once
// What a loader of outside data gives back: the value, or where and why it did not load. Templates,
// levels, saved records, scenes and level files named on the command line all answer this way, so
// a caller checks one thing and prints one form of error.
//
//   Loaded<std::string> text = resources.ReadFile("Scenes/Boot.json");
//   if (!text) log.Error(text.Error());  // "Scenes/Boot.json: cannot open file"
#include <string>
#include <utility>
#include <variant>

#include "engine/core/Assert.h"

namespace Gv {

/// Where and why outside data did not load.
struct LoadFailure {
    std::string file;   // the file, or the resource path, that did not load
    std::string path;   // where inside it: a JSON path ("/children/2"), an element path, "line 7"; or empty
    std::string field;  // the field or attribute at fault; or empty
    std::string message;

    /// The printed form, "file: path: field 'name': message", without the parts that are empty.
    std::string Describe() const;
};

/// A loaded value or the failure that stopped it.
template <typename T>
class [[nodiscard]] Loaded {
public:
    Loaded(T value) : state(std::in_place_index<0>, std::move(value)) {}
    Loaded(LoadFailure failure) : state(std::in_place_index<1>, std::move(failure)) {}

    bool Ok() const { return state.index() == 0; }
    explicit operator bool() const { return Ok(); }

    /// The value; only after checking Ok().
    T& Value() & {
        GRAVELIN_ASSERT(Ok(), "value of a failed load read");
        return std::get<0>(state);
    }
    const T& Value() const& {
        GRAVELIN_ASSERT(Ok(), "value of a failed load read");
        return std::get<0>(state);
    }
    T&& Value() && {
        GRAVELIN_ASSERT(Ok(), "value of a failed load read");
        return std::get<0>(std::move(state));
    }
    T& operator*() & { return Value(); }
    const T& operator*() const& { return Value(); }
    T* operator->() { return &Value(); }
    const T* operator->() const { return &Value(); }

    /// Why it failed; only when it did.
    const LoadFailure& Failure() const {
        GRAVELIN_ASSERT(!Ok(), "failure of a load that succeeded read");
        return std::get<1>(state);
    }
    /// The failure's printed form, or "" when the load succeeded.
    std::string Error() const { return Ok() ? std::string() : Failure().Describe(); }

private:
    std::variant<T, LoadFailure> state;
};

}  // namespace Gv
