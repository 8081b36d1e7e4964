/*
 * Turns the progress record into JSON text and back, and words whatever was wrong with that text
 * as one string for the log.
 */
#include "game/flow/DataStorer.h"

#include "engine/data/RecordJson.h"

namespace Quillfern::Gravelin {

std::string DataStorer::ToJson() const {
    return Gv::ToJson(*this);
}

namespace {

std::string Join(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "'" : ", '") + n + "'";
    return out;
}

}  // namespace

StoredRecordRead ReadStoredRecord(std::string_view text) {
    StoredRecordRead result;
    Gv::RecordReadReport report = Gv::FromJsonTolerant(text, result.record);
    if (report.Complete()) return result;
    result.damaged = true;
    if (!report.parsed) {
        result.problem = report.error;
        return result;
    }
    // The parts are joined by semicolons: with gems absent and an unrecognised foo the text is
    // missing 'gems'; unknown 'foo'.
    std::string& p = result.problem;
    if (!report.missing.empty()) p += "missing " + Join(report.missing);
    for (const auto& bad : report.bad) p += (p.empty() ? "" : "; ") + bad.error;
    if (!report.unknown.empty()) p += (p.empty() ? "unknown " : "; unknown ") + Join(report.unknown);
    return result;
}

}  // namespace Quillfern::Gravelin
