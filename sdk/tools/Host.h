#pragma once
// The engine that the SDK's static facades (helpers, singletons, the event bus's error log) work
// with. The application binds its engine at start; tests bind theirs.
#include <functional>

namespace Gv {
class Engine;
}

namespace Quillfern::Tools {

class Host {
public:
    /// Binds the engine (null to unbind). Binding starts a new run: per-run state such as the
    /// singletons' quitting flags is reset.
    static void Bind(Gv::Engine* engine);
    /// The bound engine, or null.
    static Gv::Engine* Get();
    /// Registers a reset to run at every Bind (for per-run static state).
    static void OnBind(std::function<void()> reset);
};

}  // namespace Quillfern::Tools
