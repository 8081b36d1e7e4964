/*
 * Runs timers from two endless routines, one pass per second and one per minute, over a single
 * shared list. Each pass ticks the unpaused timers of its own interval and completes the finite
 * ones that are due. Completion does not unregister a timer: it keeps ticking until it is removed.
 */
#include "sdk/tools/Timers.h"

#include <algorithm>

#include "sdk/tools/Formatting.h"

namespace Quillfern::Tools {

Timer::Timer(TimerType t, TickInterval i) : Timer(t, i, 0) {}

Timer::Timer(TimerType t, TickInterval i, double life)
    : type(t), interval(i), lifetime(life), timeOfCreation(TimeHelper::GetMillisecondsTimestamp()) {}

void Timer::Tick() {
    OnTick.Invoke(this, Gv::EventArgs{});
}

void Timer::Complete() {
    if (isCompleted) return;
    // Set before the event, so a handler that calls Complete again returns at once.
    isCompleted = true;
    OnCompleted.Invoke(this, Gv::EventArgs{});
}

void Timer::OnStartEvent() {
    OnStart.Invoke(this, Gv::EventArgs{});
}

void Timer::OnKillEvent() {
    OnKill.Invoke(this, Gv::EventArgs{});
}

void TimeMachine::OnCreate() {
    StartRoutine(Ticker(TickInterval::Sec, 1.0f));
    StartRoutine(Ticker(TickInterval::Min, 60.0f));
}

Gv::Routine TimeMachine::Ticker(TickInterval which, float period) {
    for (;;) {
        // The length is read again each step: timers may be added or removed by handlers.
        for (size_t i = 0; i < timers.size(); ++i) {
            // This copy keeps the timer alive if a handler removes it during its own tick.
            std::shared_ptr<Timer> t = timers[i];
            if (t->Interval() != which || t->IsPause()) continue;
            t->Tick();
            // Checked only once per pass, after the tick: a minute timer due 10 s after one pass
            // completes at the next, about 50 s late.
            if (t->Type() == TimerType::Finite && !t->IsCompleted() &&
                TimeHelper::GetUnixTimestamp() >= t->ActionTime())
                t->Complete();
        }
        co_await Gv::WaitForSeconds{period};
    }
}

void TimeMachine::AddTimer(const std::shared_ptr<Timer>& timer) {
    if (!timer || Contains(timer)) return;
    timers.push_back(timer);
    timer->OnStartEvent();
}

bool TimeMachine::Contains(const std::shared_ptr<Timer>& timer) const {
    return timer && std::find(timers.begin(), timers.end(), timer) != timers.end();
}

void TimeMachine::RemoveTimer(const std::shared_ptr<Timer>& timer) {
    if (!timer) return;
    // Erased before OnKill is raised, so its handlers already find the timer unregistered.
    timers.erase(std::remove(timers.begin(), timers.end(), timer), timers.end());
    timer->OnKillEvent();
}

}  // namespace Quillfern::Tools
