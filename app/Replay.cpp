/*
 * Turns a run into lines of JSON and back. The writer puts the header out first and then numbers
 * each frame as it comes; the reader takes the first line as the header and holds every later line
 * to that numbering. The parsing helpers throw a LineFault that says only what is wrong, and
 * ReadReplay catches it and adds the file and line, so one fault discards the whole replay.
 */
#include "Replay.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace Gv::App {

using json = nlohmann::ordered_json;

namespace {

const char* KindName(PointerEvent::Kind kind) {
    switch (kind) {
        case PointerEvent::Kind::Down:
            return "down";
        case PointerEvent::Kind::Move:
            return "move";
        case PointerEvent::Kind::Up:
            return "up";
    }
    // Reached only by a value outside the enumerators; ParseFrame refuses this name when reading.
    return "?";
}

// A fault in one line, named by what is wrong there.
struct LineFault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

const json& Field(const json& object, const char* name) {
    auto it = object.find(name);
    if (it == object.end()) throw LineFault(std::string("no \"") + name + "\"");
    return *it;
}

int64_t WholeField(const json& object, const char* name) {
    const json& value = Field(object, name);
    // Goes by how the number is written: 3 passes, 3.0 does not.
    if (!value.is_number_integer()) throw LineFault(std::string("\"") + name + "\" is not a whole number");
    return value.get<int64_t>();
}

float FiniteNumber(const json& value, const std::string& what) {
    // The JSON library writes NaN and infinity as null, so such a value in a recording is refused
    // here as not a number.
    if (!value.is_number() || !std::isfinite(value.get<double>())) throw LineFault(what + " is not a number");
    return value.get<float>();
}

ReplayHeader ParseHeader(const json& line, const std::string& build) {
    ReplayHeader h;
    h.format = static_cast<int>(WholeField(line, "format"));
    // Checked before the other fields, so a file in another format is reported as that and not as
    // lacking some field.
    if (h.format != ReplayFormat)
        throw LineFault("format " + std::to_string(h.format) + ", this build reads only format " +
                        std::to_string(ReplayFormat));
    const json& b = Field(line, "build");
    if (!b.is_string()) throw LineFault("\"build\" is not a string");
    h.build = b.get<std::string>();
    if (h.build != build) throw LineFault("recorded by " + h.build + ", this is " + build);
    // A missing seed and a null one mean the same, a run started without a seed; h.seed then stays
    // empty.
    if (auto it = line.find("seed"); it != line.end() && !it->is_null()) {
        // The parser stores non-negative whole numbers as unsigned, so the full 64-bit range
        // passes while -1 is refused.
        if (!it->is_number_unsigned()) throw LineFault("\"seed\" is not a whole number >= 0");
        h.seed = it->get<uint64_t>();
    }
    h.level = static_cast<int>(WholeField(line, "level"));
    h.width = static_cast<int>(WholeField(line, "width"));
    h.height = static_cast<int>(WholeField(line, "height"));
    if (h.level < 0 || h.width < 1 || h.height < 1)
        throw LineFault("\"level\", \"width\" or \"height\" out of range");
    const json& autoplay = Field(line, "autoplay");
    if (!autoplay.is_boolean()) throw LineFault("\"autoplay\" is not true or false");
    h.autoplay = autoplay.get<bool>();
    return h;
}

ReplayFrame ParseFrame(const json& line, int64_t expected) {
    int64_t frame = WholeField(line, "frame");
    // Numbers must rise by one from 0, which catches lost, repeated or swapped lines: frame 6
    // where 5 is due is a fault.
    if (frame != expected)
        throw LineFault("frame " + std::to_string(frame) + " where frame " + std::to_string(expected) +
                        " comes next");
    ReplayFrame f;
    f.step = FiniteNumber(Field(line, "step"), "\"step\"");
    // A step of 0 is valid, since frames drawn while the window is paused pass no game time.
    if (f.step < 0 || f.step > 1) throw LineFault("\"step\" is not from 0 to 1 second");
    // The writer leaves "events" out of a frame without input, so its absence is no fault.
    if (auto it = line.find("events"); it != line.end()) {
        if (!it->is_array()) throw LineFault("\"events\" is not a list");
        for (size_t i = 0; i < it->size(); ++i) {
            const json& e = (*it)[i];
            std::string what = "event " + std::to_string(i + 1);
            if (!e.is_array() || e.size() != 4 || !e[0].is_string() || !e[1].is_number_integer())
                throw LineFault(what + " is not [kind, pointer, x, y]");
            PointerEvent event;
            std::string kind = e[0].get<std::string>();
            if (kind == "down")
                event.kind = PointerEvent::Kind::Down;
            else if (kind == "move")
                event.kind = PointerEvent::Kind::Move;
            else if (kind == "up")
                event.kind = PointerEvent::Kind::Up;
            else
                throw LineFault(what + " has the kind \"" + kind + "\", not down, move or up");
            event.pointerId = e[1].get<int>();
            event.position = {FiniteNumber(e[2], what + "'s x"), FiniteNumber(e[3], what + "'s y")};
            f.events.push_back(event);
        }
    }
    return f;
}

}  // namespace

std::optional<ReplayWriter> ReplayWriter::Open(const std::string& file, const ReplayHeader& h,
                                               std::string& error) {
    ReplayWriter writer(file);
    // The seed starts as null to hold its place in the ordered object; a real seed then overwrites
    // it there.
    json line = {{"format", h.format}, {"build", h.build},   {"seed", nullptr},       {"level", h.level},
                 {"width", h.width},   {"height", h.height}, {"autoplay", h.autoplay}};
    if (h.seed) line["seed"] = *h.seed;
    writer.out << line.dump() << "\n";
    // Flushing sends the header out now, so a file that cannot be opened or written is reported
    // before the run starts. A failed open shows here too, as the stream stays failed.
    if (!writer.out.flush()) {
        error = "cannot write the replay " + file;
        return std::nullopt;
    }
    return writer;
}

void ReplayWriter::Frame(float step, const std::vector<PointerEvent>& events) {
    // The step widens exactly from float to double and is written with enough digits to read back
    // as the same float, which a replay needs to repeat the run.
    json line = {{"frame", frames++}, {"step", step}};
    if (!events.empty()) {
        json list = json::array();
        for (const PointerEvent& e : events)
            list.push_back({KindName(e.kind), e.pointerId, e.position.x, e.position.y});
        line["events"] = std::move(list);
    }
    out << line.dump() << "\n";
}

std::optional<Replay> ReadReplay(const std::string& file, const std::string& build, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot read the replay " + file;
        return std::nullopt;
    }
    Replay replay;
    int64_t number = 0;
    try {
        for (std::string text; std::getline(in, text);) {
            ++number;
            // The false turns parse exceptions off: bad text, a blank line included, gives a
            // discarded value that becomes a LineFault.
            json line = json::parse(text, nullptr, false);
            if (line.is_discarded()) throw LineFault("not valid JSON");
            if (!line.is_object()) throw LineFault("not a JSON object");
            if (number == 1)
                replay.header = ParseHeader(line, build);
            else
                replay.frames.push_back(ParseFrame(line, number - 2));
        }
        if (number == 0) throw LineFault("empty file, no header");
    } catch (const LineFault& fault) {
        error =
            "replay " + file + " line " + std::to_string(std::max<int64_t>(number, 1)) + ": " + fault.what();
        return std::nullopt;
    }
    return replay;
}

}  // namespace Gv::App
