/*
 * Switches objects on and off along a timeline. A per-engine system walks its list of directors
 * and passes each the game or unscaled frame time; Advance moves the time on, loops it or ends it,
 * and Evaluate works out the targets' states afresh from the clips. Finish serves both Stop and
 * reaching the end. Play must record the targets' states before its first Evaluate, because Finish
 * reads them back for Revert tracks.
 */
#include "engine/camera/PlayableDirector.h"

#include <algorithm>

#include "engine/core/ActiveList.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

namespace Gv {

class DirectorSystem final : public System {
public:
    static DirectorSystem& Of(Engine& e) {
        if (auto* s = e.Get<DirectorSystem>()) return *s;
        auto& s = e.EmplaceService<DirectorSystem>();
        e.AddSystem(SystemRank::Directors, &s);
        return s;
    }
    void Run(Engine& engine) override {
        const Time& t = engine.GetTime();
        directors.ForEach([&t](PlayableDirector& d) {
            d.Advance(d.timeUpdateMode == DirectorUpdateMode::GameTime ? t.deltaTime : t.unscaledDeltaTime);
        });
    }
    ActiveList<PlayableDirector> directors;
};

void PlayableDirector::OnActivate() {
    system = &DirectorSystem::Of(GetEngine());
    system->directors.Add(this);
    if (playOnAwake) Play();
}

void PlayableDirector::OnDeactivate() {
    system->directors.Remove(this);
}

double PlayableDirector::Duration() const {
    if (timeline.duration > 0) return timeline.duration;
    float end = 0;
    for (const auto& track : timeline.tracks)
        for (const auto& c : track.clips) end = std::max(end, c.end);
    return end;
}

void PlayableDirector::Play() {
    if (state == PlayState::Playing) return;
    // A resume from pause skips this block, so Revert still returns targets to what they were
    // before playing began.
    if (state == PlayState::Stopped) {
        time = 0;
        activeBefore.resize(timeline.tracks.size());
        for (size_t i = 0; i < timeline.tracks.size(); ++i) {
            SceneObject* o = timeline.tracks[i].target.Get();
            activeBefore[i] = o && o->ActiveSelf();
        }
    }
    state = PlayState::Playing;
    Evaluate();
}

void PlayableDirector::Pause() {
    if (state == PlayState::Playing) state = PlayState::Paused;
}

void PlayableDirector::Stop() {
    if (state == PlayState::Stopped) return;
    Finish();
}

void PlayableDirector::Advance(float deltaTime) {
    if (state != PlayState::Playing) return;
    time += std::max(deltaTime, 0.0f);
    double length = Duration();
    if (time >= length) {
        // Looping keeps the overshoot: with length 4, a time of 4.5 becomes 0.5. A length of 0
        // can't loop, as subtracting it would never end.
        if (extrapolationMode == DirectorWrapMode::Loop && length > 0) {
            while (time >= length) time -= length;
        } else {
            // Clips are evaluated at the exact end before Finish, since LeaveAsIs keeps whatever
            // that sets.
            time = length;
            Evaluate();
            Finish();
            return;
        }
    }
    Evaluate();
}

void PlayableDirector::Evaluate() {
    // A clip covers [start, end); one reaching the timeline's end also covers the end itself, so
    // what is on in the last moments stays on when playing stops there.
    double length = Duration();
    // With length 5, a clip from 2 to 5 is still on at time 5, while one from 0 to 3 is off.
    // Overlapping clips act as their union.
    for (const auto& track : timeline.tracks) {
        SceneObject* o = track.target.Get();
        if (!o) continue;
        bool on = false;
        for (const auto& c : track.clips)
            on = on || (time >= c.start && (time < c.end || (time >= length && c.end >= length)));
        if (o->ActiveSelf() != on) o->SetActive(on);
    }
}

void PlayableDirector::Finish() {
    // Set first, so a Stop called from a target's hooks returns at once instead of finishing
    // twice.
    state = PlayState::Stopped;
    for (size_t i = 0; i < timeline.tracks.size(); ++i) {
        const auto& track = timeline.tracks[i];
        SceneObject* o = track.target.Get();
        if (!o) continue;
        switch (track.postPlayback) {
            case PostPlayback::LeaveAsIs:
                break;
            case PostPlayback::Active:
                o->SetActive(true);
                break;
            case PostPlayback::Inactive:
                o->SetActive(false);
                break;
            case PostPlayback::Revert:
                o->SetActive(i < activeBefore.size() && activeBefore[i]);
                break;
        }
    }
    // State and time are reset before listeners run, so one may call Play to start again.
    time = 0;
    OnStopped.Invoke(this);
}

}  // namespace Gv
