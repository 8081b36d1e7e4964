/*
 * Passes calls on to the kits of the engine bound to Host, which is looked up on each call, so a
 * newly bound engine is used at once; with none bound, the calls do nothing.
 */
#include "game/flow/AnalyticsWrapper.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/device/AnalyticsKit.h"
#include "engine/device/PublisherKit.h"
#include "sdk/tools/Host.h"

namespace Quillfern::Tools {

namespace {
// The number is sent as given: level 3 goes out as "3".
void Send(Gv::ProgressionStatus status, int level) {
    if (Gv::Engine* engine = Host::Get())
        engine->Service<Gv::AnalyticsKit>().AddProgressionEvent(status, std::to_string(level));
}
}  // namespace

void AnalyticsWrapper::Initialize() {
    Gv::Engine* engine = Host::Get();
    if (!engine) return;
    engine->Service<Gv::PublisherKit>().Initialize();
    engine->Service<Gv::AnalyticsKit>().Initialize();
}

void AnalyticsWrapper::StartLevel(int level) {
    Send(Gv::ProgressionStatus::Start, level);
}
void AnalyticsWrapper::FailLevel(int level) {
    Send(Gv::ProgressionStatus::Fail, level);
}
void AnalyticsWrapper::CompleteLevel(int level) {
    Send(Gv::ProgressionStatus::Complete, level);
}

}  // namespace Quillfern::Tools
