/*
 * Converts reflected records to JSON text and back through their TypeInfo, without knowing the C++
 * type. Both readers start with Parse and then read one member at a time through ReadOne, which
 * turns a thrown LoadError into text. The strict reader stops at the first problem, the tolerant
 * one collects them all in its report.
 */
#include "engine/data/RecordJson.h"

namespace Gv {

namespace {

bool Parse(const TypeInfo& type, std::string_view text, Json& json, std::string& error) {
    try {
        json = Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {  // parse errors, and numbers too large for a double
        error = type.name + ": malformed JSON: " + e.what();
        return false;
    }
    if (!json.is_object()) {
        error = type.name + ": expected a JSON object, found " + json.type_name();
        return false;
    }
    return true;
}

// The message of a LoadError without the file and path prefix that ReadContext adds.
std::string ReadOne(const FieldBase& field, void* record, const Json& value, const std::string& typeName) {
    ReadContext ctx(typeName, nullptr);
    try {
        field.Read(record, value, ctx);
    } catch (const LoadError& e) {
        return e.what();
    }
    // An empty text means the member was read; both readers test for that.
    return {};
}

}  // namespace

std::string RecordToJson(const TypeInfo& type, const void* record, JsonStyle style) {
    // Invalid UTF-8 in a string member is written as U+FFFD instead of throwing.
    return type.WriteAll(record).dump(style == JsonStyle::Indented ? 4 : -1, ' ', false,
                                      Json::error_handler_t::replace);
}

// On failure, members before the bad one may already be written to `record`, so the caller passes
// a scratch copy, as FromJson does. `error` is set to "" on success.
bool RecordFromJson(const TypeInfo& type, std::string_view text, void* record, std::string* error) {
    std::string message;
    Json json;
    if (Parse(type, text, json, message)) {
        // Unknown members are looked for before anything is read, so they leave `record`
        // untouched.
        for (auto it = json.begin(); it != json.end() && message.empty(); ++it)
            if (!type.FindField(it.key())) message = type.name + ": unknown member '" + it.key() + "'";
        for (const auto& field : type.fields) {
            if (!message.empty()) break;
            auto it = json.find(field->name);
            if (it == json.end())
                message = type.name + ": missing member '" + field->name + "'";
            else
                message = ReadOne(*field, record, *it, type.name);
        }
    }
    if (error) *error = message;
    return message.empty();
}

RecordReadReport RecordFromJsonTolerant(const TypeInfo& type, std::string_view text, void* record,
                                        const void* original) {
    RecordReadReport report;
    Json json;
    // Text that is not a JSON object returns here with `parsed` false and the record unchanged.
    if (!Parse(type, text, json, report.error)) return report;
    report.parsed = true;
    for (auto it = json.begin(); it != json.end(); ++it)
        if (!type.FindField(it.key())) report.unknown.push_back(it.key());
    for (const auto& field : type.fields) {
        auto it = json.find(field->name);
        if (it == json.end()) {
            // An absent member is only noted; the record keeps its value.
            report.missing.push_back(field->name);
            continue;
        }
        std::string problem = ReadOne(*field, record, *it, type.name);
        if (problem.empty()) continue;
        // `original` must be a separate object, because `record` may already be damaged at this
        // point.
        field->Copy(original, record, CopyContext{});  // a half-read list or record goes back as it was
        report.bad.push_back({field->name, std::move(problem)});
    }
    return report;
}

}  // namespace Gv
