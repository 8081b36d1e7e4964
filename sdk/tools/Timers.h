#pragma once
// Timers driven by one shared TimeMachine: per-second and per-minute tickers that tick timers and
// complete finite ones whose action time (Unix seconds) has come.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/data/Reflection.h"
#include "sdk/tools/Singleton.h"

namespace Quillfern::Tools {

enum class TickInterval : int32_t { Min = 0, Sec = 1 };
enum class TimerType : int32_t { Infinite = 0, Finite = 1 };

/// Base of every timer; concrete timers say when they end and how they are shown. Timers are
/// records: a concrete timer declares GRAVELIN_RECORD and lists ReflectTimer first in its Reflect,
/// so the record serialiser (RecordJson.h) keeps and restores it; its events are not part of it.
class Timer {
public:
    Timer(TimerType type, TickInterval interval);
    Timer(TimerType type, TickInterval interval, double lifetime);
    virtual ~Timer() = default;

    TimerType Type() const { return type; }
    TickInterval Interval() const { return interval; }
    double Lifetime() const { return lifetime; }
    bool IsPause() const { return isPause; }
    bool IsCompleted() const { return isCompleted; }

    /// Unix time in seconds at which a finite timer completes.
    virtual double ActionTime() const = 0;
    /// The timer's display text.
    virtual std::string FormatedTime() const = 0;
    /// Raises OnTick.
    virtual void Tick();
    /// Marks the timer completed (once) and raises OnCompleted.
    virtual void Complete();
    virtual void OnStartEvent();
    virtual void OnKillEvent();

    Gv::EventHandler<Gv::EventArgs> OnStart, OnTick, OnKill, OnCompleted;

    /// The timer's own fields, for a concrete timer's Reflect.
    template <typename C>
    static void ReflectTimer(Gv::TypeBuilder<C>& t) {
        t.Field("type", &Timer::type)
            .Field("interval", &Timer::interval)
            .Field("lifetime", &Timer::lifetime)
            .Field("timeOfCreation", &Timer::timeOfCreation)
            .Field("isPause", &Timer::isPause)
            .Field("isCompleted", &Timer::isCompleted);
    }

protected:
    TimerType type;
    TickInterval interval;
    double lifetime = 0;
    /// Milliseconds since 1970-01-01 00:00 UTC at construction.
    double timeOfCreation;
    bool isPause = false;
    bool isCompleted = false;
};

struct TimerEventArgs : Gv::EventArgs {
    explicit TimerEventArgs(Timer* data) : Data(data) {}
    Timer* Data;
};

class TimeMachine : public Singleton<TimeMachine> {
    GRAVELIN_COMPONENT(TimeMachine)
public:
    static constexpr const char* FullName = "Quillfern.Tools.TimeMachine";

    /// Registers the timer once and raises its OnStart.
    void AddTimer(const std::shared_ptr<Timer>& timer);
    bool Contains(const std::shared_ptr<Timer>& timer) const;
    /// Unregisters the timer (if registered) and raises its OnKill in any case.
    void RemoveTimer(const std::shared_ptr<Timer>& timer);

protected:
    void OnCreate() override;

private:
    Gv::Routine Ticker(TickInterval interval, float period);
    std::vector<std::shared_ptr<Timer>> timers;
};

}  // namespace Quillfern::Tools
