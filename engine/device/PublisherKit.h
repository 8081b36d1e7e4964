#pragma once
// The publisher kit: one set-up call at boot. Local only: it records that it was set up, in the log.
namespace Gv {

class Engine;
class Log;

class PublisherKit {
public:
    /// `log` must outlive the kit.
    explicit PublisherKit(Log& log) : log(log) {}
    explicit PublisherKit(Engine& engine);

    /// Sets the kit up; a second call is a warning and changes nothing.
    void Initialize();
    bool IsInitialized() const { return initialized; }

private:
    Log& log;
    bool initialized = false;
};

}  // namespace Gv
