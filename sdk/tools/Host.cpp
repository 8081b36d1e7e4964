/*
 * Keeps one engine pointer for the whole process; Bind stores it before running the resets, so a
 * reset calling Get sees the new engine.
 */
#include "sdk/tools/Host.h"

#include <vector>

namespace Quillfern::Tools {

namespace {
Gv::Engine* bound = nullptr;
// A function-local static exists by first use, even during static initialisation.
std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> r;
    return r;
}
}  // namespace

void Host::Bind(Gv::Engine* engine) {
    bound = engine;
    for (auto& r : Resets()) r();
}

Gv::Engine* Host::Get() {
    return bound;
}

void Host::OnBind(std::function<void()> reset) {
    Resets().push_back(std::move(reset));
}

}  // namespace Quillfern::Tools
