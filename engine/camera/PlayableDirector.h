#pragma once
// The timeline player: plays a timeline of activation tracks, each switching one object on during its
// clips and off outside them (virtual cameras follow their objects, so tracks also cut between
// cameras). Time advances with game time (or real time) in Phase::Simulation; at the end the director
// stops, leaves each target as its track says and raises OnStopped.
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/data/Reflection.h"

namespace Gv {

/// One interval of a track, in seconds from the timeline's start: the target is on in [start, end).
struct TimelineClip {
    GRAVELIN_RECORD(TimelineClip)
    float start = 0;
    float end = 1;
    static void Reflect(TypeBuilder<TimelineClip>& t) {
        t.Field("start", &TimelineClip::start).Field("end", &TimelineClip::end);
    }
};

/// What a track leaves its target as when the director stops.
enum class PostPlayback { LeaveAsIs, Active, Inactive, Revert };

struct ActivationTrack {
    GRAVELIN_RECORD(ActivationTrack)
    Handle<SceneObject> target;
    std::vector<TimelineClip> clips;
    PostPlayback postPlayback = PostPlayback::LeaveAsIs;
    static void Reflect(TypeBuilder<ActivationTrack>& t) {
        t.Field("target", &ActivationTrack::target)
            .Field("clips", &ActivationTrack::clips)
            .Field("postPlayback", &ActivationTrack::postPlayback);
    }
};

/// The tracks and the length of a timeline; a `duration` of 0 means up to the latest clip end.
struct TimelineAsset {
    GRAVELIN_RECORD(TimelineAsset)
    float duration = 0;
    std::vector<ActivationTrack> tracks;
    static void Reflect(TypeBuilder<TimelineAsset>& t) {
        t.Field("duration", &TimelineAsset::duration).Field("tracks", &TimelineAsset::tracks);
    }
};

enum class PlayState { Stopped, Playing, Paused };
enum class DirectorUpdateMode { GameTime, UnscaledGameTime };
/// At the end of the timeline: stop, or start again from 0.
enum class DirectorWrapMode { None, Loop };

class DirectorSystem;

class PlayableDirector : public Component {
    GRAVELIN_COMPONENT(PlayableDirector)
public:
    TimelineAsset timeline;
    bool playOnAwake = true;  // plays from the start whenever the object becomes active
    DirectorUpdateMode timeUpdateMode = DirectorUpdateMode::GameTime;
    DirectorWrapMode extrapolationMode = DirectorWrapMode::None;

    static void Reflect(TypeBuilder<PlayableDirector>& t) {
        t.Field("timeline", &PlayableDirector::timeline)
            .Field("playOnAwake", &PlayableDirector::playOnAwake)
            .Field("timeUpdateMode", &PlayableDirector::timeUpdateMode)
            .Field("extrapolationMode", &PlayableDirector::extrapolationMode);
    }

    /// Raised once each time playing stops (at the end or by Stop), with the director.
    Event<PlayableDirector*> OnStopped;

    /// Plays from the start (a paused director resumes; a playing one goes on). Targets take their
    /// state for time 0 at once.
    void Play();
    /// Stops: the tracks' post-playback states apply, time returns to 0, OnStopped is raised.
    void Stop();
    void Pause();
    PlayState State() const { return state; }
    /// Seconds into the timeline.
    double Time() const { return time; }
    /// Length of the timeline in seconds.
    double Duration() const;

    /// Advances by `deltaTime` seconds and switches the targets. The engine calls it every frame
    /// while the component is active and enabled.
    void Advance(float deltaTime);

protected:
    void OnActivate() override;
    void OnDeactivate() override;

private:
    DirectorSystem* system = nullptr;  // the one it joined at activation
    void Evaluate();
    void Finish();

    PlayState state = PlayState::Stopped;
    double time = 0;
    std::vector<char> activeBefore;  // per track, for Revert
};

}  // namespace Gv
