/*
 * Turns the timings of single frames into summaries and draws the recent ones as text built from
 * UI quads. Record puts a frame into a ring of samples and into running sums; LastSecond walks the
 * ring back from the newest sample, Run reads the sums, and both leave the means to Finish. Record
 * also formats the overlay's text into a fixed buffer now and then, and DrawOverlay reads that
 * buffer alone, so drawing a frame neither sums nor formats anything.
 */
#include "engine/render/FrameStats.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/DrawQueue.h"
#include "engine/render/Renderer.h"

namespace Gv {

namespace {

// A 5 × 7 block font for the overlay: rows top to bottom, bit 4 the leftmost column.
struct Glyph {
    char c;
    uint8_t rows[7];
};
constexpr Glyph Font[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}}, {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}}, {'/', {0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x10}},
};

// Folds to upper case, since the font has capitals only, going through unsigned char because
// toupper is undefined for negative values. Returns null for a character without a glyph, such as
// the space; DrawOverlay then draws nothing but still moves on by one cell.
const Glyph* GlyphOf(char c) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const Glyph& g : Font)
        if (g.c == c) return &g;
    return nullptr;
}

void Box(DrawQueue& q, float x0, float y0, float x1, float y1, Color color) {
    UiQuad quad;
    quad.corners[0] = {x0, y0};
    quad.corners[1] = {x0, y1};
    quad.corners[2] = {x1, y1};
    quad.corners[3] = {x1, y0};
    quad.color = color;
    q.uiQuads.push_back(quad);
}

// Shared by Describe and the overlay, so both show the same text. snprintf cuts the text to `size`
// and terminates it, which DrawOverlay needs, as it reads up to the zero. Times come in as seconds
// and are printed as milliseconds.
int Format(char* out, size_t size, const FrameSummary& s) {
    return std::snprintf(out, size,
                         "fps %.1f  frame %.1f ms mean  %.1f ms worst  busy %.1f ms\n"
                         "draw calls %d  physics %.2f ms  navigation %.2f ms  objects %d",
                         s.fps, s.meanFrame * 1000, s.worstFrame * 1000, s.meanBusy * 1000, s.drawCalls,
                         s.meanPhysics * 1000, s.meanNavigation * 1000, s.liveObjects);
}

}  // namespace

void FrameStats::Record(Engine& engine, double frameSeconds, double busySeconds) {
    // Looked up until found, then kept: a system that appears later is still picked up, but these
    // objects must outlive their use here and the calls must go on with the same engine.
    if (!renderer) renderer = engine.Get<Renderer>();
    if (!physics) physics = engine.Get<PhysicsWorld>();
    if (!navigation) navigation = engine.Get<NavMesh>();
    double physicsTotal = physics ? physics->Stats().bulletSeconds : 0;
    double navigationTotal = navigation ? navigation->Stats().crowdSeconds : 0;
    // Physics and navigation report running totals, so a frame's share is the difference from the
    // total at the previous call; a missing system counts as 0.
    Sample s{static_cast<float>(frameSeconds), static_cast<float>(busySeconds),
             static_cast<float>(physicsTotal - lastPhysicsTotal),
             static_cast<float>(navigationTotal - lastNavigationTotal)};
    lastPhysicsTotal = physicsTotal;
    lastNavigationTotal = navigationTotal;
    recent[next] = s;
    next = (next + 1) % Capacity;
    count = std::min(count + 1, Capacity);

    ++run.frames;
    run.seconds += frameSeconds;
    run.worstFrame = std::max(run.worstFrame, frameSeconds);
    runBusy += busySeconds;
    runPhysics += s.physics;
    runNavigation += s.navigation;
    drawCalls = renderer ? renderer->Stats().drawCalls : 0;
    liveObjects =
        static_cast<int>(engine.ActiveScene().ObjectCount() + engine.PersistentScene().ObjectCount());

    sinceRefresh += frameSeconds;
    // `sinceRefresh` starts at 1e9, so the first recorded frame fills the text at once. It goes
    // back to 0 rather than down by 0.25, so one long frame causes a single refresh.
    if (sinceRefresh >= 0.25) {
        sinceRefresh = 0;
        Format(overlayText.data(), overlayText.size(), LastSecond());
    }
}

// Means and rate from the frames' sums, and the counts of the latest frame.
FrameSummary FrameStats::Finish(FrameSummary s, double busy, double physics, double navigation) const {
    // With no frames the means and the rate stay 0 instead of dividing by zero. The rate is frames
    // over summed time, not a mean of rates: 3 frames in 0.05 s give 60.
    if (s.frames > 0) {
        auto n = static_cast<double>(s.frames);
        s.meanFrame = s.seconds / n;
        s.meanBusy = busy / n;
        s.meanPhysics = physics / n;
        s.meanNavigation = navigation / n;
        s.fps = s.seconds > 0 ? n / s.seconds : 0;
    }
    s.drawCalls = drawCalls;
    s.liveObjects = liveObjects;
    return s;
}

FrameSummary FrameStats::Run() const {
    FrameSummary s = run;
    return Finish(s, runBusy, runPhysics, runNavigation);
}

FrameSummary FrameStats::LastSecond() const {
    FrameSummary s;
    double busy = 0, phys = 0, nav = 0;
    // Newest frame first, until a second is covered or the samples run out. The slack is for float
    // rounding: 0.01f is slightly below 0.01, so a hundred of them sum to about 0.99999998, and a
    // plain `< 1.0` would take in a 101st frame.
    for (size_t i = 0; i < count && s.seconds < 1.0 - 1e-6; ++i) {  // a hundred 10 ms frames make a second
        // `next` is the slot to be written next, so the newest sample lies one before it. Adding
        // Capacity first keeps the unsigned sum from wrapping: with `next` 0 and `i` 0 the index
        // is 1023.
        const Sample& f = recent[(next + Capacity - 1 - i) % Capacity];
        ++s.frames;
        s.seconds += f.frame;
        s.worstFrame = std::max(s.worstFrame, static_cast<double>(f.frame));
        busy += f.busy;
        phys += f.physics;
        nav += f.navigation;
    }
    return Finish(s, busy, phys, nav);
}

std::string FrameStats::Describe(const FrameSummary& s) {
    char text[256];
    Format(text, sizeof text, s);
    return text;
}

void FrameStats::DrawOverlay(DrawQueue& q, int width, int height) const {
    // Lines and their longest length, for the backing panel.
    int lines = 1, column = 0, longest = 0;
    for (const char* c = overlayText.data(); *c; ++c) {
        if (*c == '\n') {
            ++lines;
            column = 0;
        } else {
            longest = std::max(longest, ++column);
        }
    }
    if (longest == 0) return;
    // Dots grow with the window's shorter side, as long as the longest line still fits across.
    const int fitting = (width - 8) / (6 * longest + 8);
    // The panel is 6 * longest + 8 dots wide, the 8 being both margins. At 1280 × 720 with 60
    // characters, 1272 / 368 gives 3 and 720 / 300 gives 2, so a dot is 2 pixels; it is at least 1
    // even where the text does not fit.
    const float dot = static_cast<float>(std::max(1, std::min(std::min(width, height) / 300, fitting)));
    const float margin = 4 * dot, advance = 6 * dot, lineHeight = 9 * dot;
    const auto top = static_cast<float>(height);
    Box(q, 0, top - (2 * margin + static_cast<float>(lines) * lineHeight),
        2 * margin + static_cast<float>(longest) * advance, top, {0, 0, 0, 0.6f});
    float x = margin, baseline = top - margin - lineHeight;
    for (const char* c = overlayText.data(); *c; ++c) {
        if (*c == '\n') {
            x = margin;
            baseline -= lineHeight;
            continue;
        }
        if (const Glyph* g = GlyphOf(*c))
            for (int row = 0; row < 7; ++row) {
                // UI y grows upwards, so row 0, the glyph's top, gets the highest position. The 7
                // rows lie 1 to 8 dots above the line's base, which leaves a gap within the 9-dot
                // line height.
                float y0 = baseline + static_cast<float>(6 - row) * dot + dot;
                // One quad per run of lit dots in the row.
                for (int bit = 4; bit >= 0;) {
                    if (!(g->rows[row] >> bit & 1)) {
                        --bit;
                        continue;
                    }
                    // For the row 0x0E (01110) the run starts at bit 3 and stops at bit 0: one
                    // quad, 1 dot in from the left and 3 dots wide. A run to the right edge stops
                    // at -1, which the same subtraction handles.
                    int start = bit;
                    while (bit >= 0 && (g->rows[row] >> bit & 1)) --bit;
                    float x0 = x + static_cast<float>(4 - start) * dot;
                    Box(q, x0, y0, x0 + static_cast<float>(start - bit) * dot, y0 + dot, {1, 1, 1, 1});
                }
            }
        x += advance;
    }
}

}  // namespace Gv
