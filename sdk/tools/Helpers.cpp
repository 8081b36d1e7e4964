/*
 * Small stateless helpers for remapping, delays, distances and word forms, plus a rectangle
 * outline that is queued on the engine bound in Host.
 */
#include "sdk/tools/Helpers.h"

#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/render/DrawQueue.h"
#include "sdk/tools/Host.h"

namespace Quillfern::Tools {

float Helpers::ToAnotherSystemValue(float currFrom, float minFrom, float maxFrom, float minTo, float maxTo) {
    // Goes through a percentage: 15 from [0, 10] to [100, 200] gives p = 150, then 250, beyond the
    // target range.
    float p = (currFrom - minFrom) * 100.0f / (maxFrom - minFrom);
    return p * (maxTo - minTo) / 100.0f + minTo;
}

// The action is taken by value, so the suspended routine owns its copy while it waits.
Gv::Routine Helpers::ActionAfterDelay(float delay, std::function<void()> action) {
    co_await Gv::WaitForSeconds{delay};
    action();
}

Gv::Routine Helpers::ActionAfterEndFrame(std::function<void()> action) {
    co_await Gv::EndOfFrame{};
    action();
}

float Helpers::DistanceXY(Gv::Vector3 a, Gv::Vector3 b) {
    float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

float Helpers::DistanceXZ(Gv::Vector3 a, Gv::Vector3 b) {
    float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

std::string Helpers::PluralForm(int n, const std::string& form1, const std::string& form2,
                                const std::string& form3) {
    long m = std::labs(static_cast<long>(n)) % 100;
    // The teens must be tested before the last digit: 12 takes form3, though 22 takes form2. The
    // sign is ignored.
    if (m >= 11 && m <= 19) return form3;
    long d = m % 10;
    if (d == 1) return form1;
    if (d >= 2 && d <= 4) return form2;
    return form3;
}

void Helpers::DrawRectangle(Gv::Rect r, Gv::Color c) {
    Gv::Engine* e = Host::Get();
    // Without a bound engine there is no queue, so nothing is drawn.
    if (!e) return;
    auto& lines = e->Service<Gv::DrawQueue>().lines;
    lines.push_back({{r.xMin(), r.yMin(), 0}, {r.xMax(), r.yMin(), 0}, c});
    lines.push_back({{r.xMin(), r.yMax(), 0}, {r.xMax(), r.yMax(), 0}, c});
    lines.push_back({{r.xMax(), r.yMin(), 0}, {r.xMax(), r.yMax(), 0}, c});
    lines.push_back({{r.xMin(), r.yMin(), 0}, {r.xMin(), r.yMax(), 0}, c});
}

}  // namespace Quillfern::Tools
