#pragma once
// JSON text of bare arrays, through a wrapper record: [1,2,3] is written as {"Items":[1,2,3]}.
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/data/RecordJson.h"

class JsonHelper {
public:
    /// The record the arrays travel in.
    template <typename T>
    struct Wrapper {
        GRAVELIN_RECORD(Wrapper)
        std::vector<T> Items;
        static void Reflect(Gv::TypeBuilder<Wrapper>& t) { t.Field("Items", &Wrapper::Items); }
    };

    /// The array in `json` ({"Items":[...]}). Throws std::invalid_argument, naming the member at
    /// fault, for malformed text, a missing "Items", another member or an item of the wrong kind.
    template <typename T>
    static std::vector<T> FromJson(const std::string& json) {
        Wrapper<T> wrapper;
        std::string error;
        if (!Gv::FromJson(json, wrapper, &error)) throw std::invalid_argument("JSON array: " + error);
        return std::move(wrapper.Items);
    }
    /// {"Items":[...]} without white space.
    template <typename T>
    static std::string ToJson(const std::vector<T>& array) {
        return ToJson(array, false);
    }
    /// The same, indented when `prettyPrint`.
    template <typename T>
    static std::string ToJson(const std::vector<T>& array, bool prettyPrint) {
        Wrapper<T> wrapper;
        wrapper.Items = array;
        return Gv::ToJson(wrapper, prettyPrint ? Gv::JsonStyle::Indented : Gv::JsonStyle::Compact);
    }
};
