// The audio manager: the ring used in turn, the 50 ms repeat guard, loops, music and the stored
// mute flag, on a small ring of the test's own and on the shipped template.
#include <gtest/gtest.h>

#include <set>

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "game/audio/AudioManager.h"
#include "game/flow/App.h"
#include "tests/game/flow/GameRun.h"

namespace Gv::Tests {
namespace {

using Quillfern::Gravelin::App;
using Quillfern::Gravelin::AudioManager;

// A manager with a ring of three sources and four one-clip sounds, plus "Shot" with two variants.
constexpr const char* SmallManager = R"({"name": "Audio", "components": [{"type": "AudioManager",
    "clips": [{"name": "A", "clips": ["Sounds/Click1"]}, {"name": "B", "clips": ["Sounds/Ak47Shot1"]},
              {"name": "C", "clips": ["Sounds/M40Shot1"]}, {"name": "D", "clips": ["Sounds/BazookaShot1"]},
              {"name": "Shot", "clips": ["Sounds/Ak47Shot1", "Sounds/Ak47Shot2"]},
              {"name": "A", "clips": ["Sounds/Explosion1"]}],
    "audioSourceContainer": ["S0", "S1", "S2"], "backgroundAudioSource": "Music"}],
  "children": [{"name": "S0", "components": [{"type": "AudioSource"}]},
               {"name": "S1", "components": [{"type": "AudioSource"}]},
               {"name": "S2", "components": [{"type": "AudioSource"}]},
               {"name": "Music", "components": [{"type": "AudioSource", "clip": "Sounds/MusicLoop", "loop": true}]}]})";

// Gives each test a fresh three-source ring whose next index starts at 0. The manager belongs to
// the scene inside run, so the pointer is good only as long as run is.
struct SmallRing {
    GameRun run;
    AudioManager* manager = nullptr;
    SmallRing() {
        SceneObject* o = run.t().SpawnJson(SmallManager);
        manager = o ? o->GetComponent<AudioManager>() : nullptr;
        // A constructor can't use ASSERT_TRUE, because that macro returns a value's worth of
        // control from a void function, so a failed spawn is recorded with EXPECT_TRUE.
        EXPECT_TRUE(manager);
    }
    // Slots are numbered as in audioSourceContainer, which is also the numbering NextIndex
    // reports.
    AudioSource& Slot(int i) const { return *manager->Sources()[static_cast<size_t>(i)]; }
    std::string ClipOf(int i) const { return Slot(i).clip.path; }
};

// Four sounds go through three slots: A takes 0, B takes 1, C takes 2, and D wraps round to 0
// while A still holds it.
TEST(AudioManager, EffectsTakeTheRingInTurnAndTheWrapCutsTheOldestOff) {
    SmallRing r;
    r.manager->PlayAudioClip("A");
    // Moves A's playback on by 10 ms, so that a time of 0 on slot 0 further down can only come
    // from D having started afresh.
    r.run.t().Step(0.01f);
    for (const char* name : {"B", "C", "D"}) r.manager->PlayAudioClip(name);
    EXPECT_EQ(r.ClipOf(0), "Sounds/BazookaShot1");  // D replaced A on slot 0
    EXPECT_EQ(r.ClipOf(1), "Sounds/Ak47Shot1");
    EXPECT_EQ(r.ClipOf(2), "Sounds/M40Shot1");
    // Four plays on three slots leave the next index at 4 % 3 = 1.
    EXPECT_EQ(r.manager->NextIndex(), 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(r.Slot(i).IsPlaying());
        EXPECT_FALSE(r.Slot(i).loop);
        EXPECT_EQ(r.Slot(i).pitch, 1);
        EXPECT_EQ(r.Slot(i).GetTime(), 0);  // D started afresh, not where A had got to
    }
}

// The small manager lists "A" twice, first with Click1 and last with Explosion1, so the clip on
// slot 0 shows which element was chosen.
TEST(AudioManager, FirstElementOfANameWinsAndUnknownNamesAreIgnored) {
    SmallRing r;
    // Names are matched by case: "a" finds nothing although "A" exists.
    r.manager->PlayAudioClip("a");
    r.manager->PlayAudioClip("Nope");
    // A request that finds no sound must not use up a slot, or it would bring forward the moment a
    // playing effect is cut off.
    EXPECT_EQ(r.manager->NextIndex(), 0);
    EXPECT_EQ(r.manager->PlayLoopAudioClip("Nope"), nullptr);
    r.manager->PlayAudioClip("A");
    EXPECT_EQ(r.ClipOf(0), "Sounds/Click1");
}

// The waits lie on both sides of the 50 ms limit: 0 and 30 ms are refused, 60 ms is accepted. A
// refused request leaves the ring where it was.
TEST(AudioManager, SameSoundDoesNotStartTwiceWithinFiftyMilliseconds) {
    struct Case {
        float wait;  // seconds between the two requests
        bool second;
    };
    for (const Case& c : {Case{0, false}, Case{0.03f, false}, Case{0.06f, true}}) {
        SCOPED_TRACE(c.wait);
        // A new ring for each case keeps the plays of one case from counting as recent in the
        // next.
        SmallRing r;
        r.manager->PlayAudioClip("B");
        // With a wait of 0 no step is run, so both requests fall in the same frame.
        if (c.wait > 0) r.run.t().Step(c.wait);
        r.manager->PlayAudioClip("B");
        // The first play moves the index from 0 to 1; only an accepted second one moves it on to
        // 2.
        EXPECT_EQ(r.manager->NextIndex(), c.second ? 2 : 1);
        EXPECT_EQ(r.Slot(1).IsPlaying(), c.second);
        EXPECT_NEAR(r.Slot(0).GetTime(), c.wait, 1e-3f);  // the first play went on undisturbed
    }
}

// The returned pointer is the ring slot itself, not a handle on the sound. Once the ring wraps,
// the same pointer refers to whatever effect took the slot over.
TEST(AudioManager, LoopPlaysOnARingSlotUntilTheRingComesBack) {
    SmallRing r;
    AudioSource* loop = r.manager->PlayLoopAudioClip("B");
    ASSERT_EQ(loop, &r.Slot(0));
    EXPECT_TRUE(loop->loop);
    r.run.t().Step(0.5f);  // longer than the clip: a loop goes on
    EXPECT_TRUE(loop->IsPlaying());
    // C and D fill slots 1 and 2, and A comes back to slot 0, where the loop is still playing.
    for (const char* name : {"C", "D", "A"}) r.manager->PlayAudioClip(name);
    EXPECT_EQ(r.ClipOf(0), "Sounds/Click1");
    // The one-shot has to clear the loop flag left on the shared source, or the click would repeat
    // until the slot was next taken.
    EXPECT_FALSE(loop->loop);
}

TEST(AudioManager, BackgroundMusicIsNotRestartedWhilePlaying) {
    SmallRing r;
    AudioSource* music = r.manager->BackgroundSource();
    ASSERT_TRUE(music);
    r.manager->PlayBackgroundMusic();
    // Two steps of 0.25 s bring the music to 0.5 s. A restart by the second call would put it back
    // to 0.
    r.run.t().Step(0.25f, 2);
    r.manager->PlayBackgroundMusic();
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_NEAR(music->GetTime(), 0.5f, 1e-3f);
}

// Counts the mute events and keeps the last sender, so a test can tell both how often the event
// was raised and by which manager.
struct MuteCounter {
    int raised = 0;
    Sender sender = nullptr;
    void OnMute(Sender s, const EventArgs&) {
        ++raised;
        sender = s;
    }
};

TEST(AudioManager, MuteIsStoredAndAppliedAtTheNextStart) {
    GameRun run;
    AudioManager* manager = App::AudioManager();
    ASSERT_TRUE(manager);
    run.t().Step();  // first run reads the stored flag: none yet
    EXPECT_FALSE(manager->IsMute());
    EXPECT_FALSE(manager->BackgroundSource()->mute);

    MuteCounter counter;
    AudioManager::OnMute.Subscribe<&MuteCounter::OnMute>(&counter);
    manager->SetMute(true);
    // The event belongs to the class, not to one manager, so the subscription would outlast this
    // local counter. It is removed before the later SetMute call can reach it.
    AudioManager::OnMute.Unsubscribe<&MuteCounter::OnMute>(&counter);
    EXPECT_EQ(counter.raised, 1);
    EXPECT_EQ(counter.sender, manager);
    EXPECT_TRUE(run.store().GetBool(AudioManager::MuteKey, false));

    run.Restart();
    // The manager is fetched again after the restart, since the earlier pointer belongs to the run
    // that ended.
    manager = App::AudioManager();
    ASSERT_TRUE(manager);
    // The stored flag is applied on the first step, so the checks have to come after it.
    run.t().Step();
    EXPECT_TRUE(manager->IsMute());
    for (const auto& source : manager->Sources()) EXPECT_TRUE(source->mute);
    EXPECT_TRUE(manager->BackgroundSource()->mute);
    EXPECT_TRUE(run.store().GetBool(AudioManager::MuteKey, false));

    // Turning the mute off must be stored too, or the second restart would come up silent again.
    manager->SetMute(false);
    run.Restart();
    run.t().Step();
    EXPECT_FALSE(App::AudioManager()->IsMute());
    EXPECT_FALSE(App::AudioManager()->Sources()[0]->mute);
}

// The music source is silent when either switch is on, while the ring follows the general mute
// alone. The steps below go through the combinations, with a restart between them to show that the
// two flags are stored separately.
TEST(AudioManager, MusicMutesApartFromTheEffectsAndBothAreAppliedAtTheNextStart) {
    GameRun run;
    AudioManager* manager = App::AudioManager();
    ASSERT_TRUE(manager);
    run.t().Step();
    manager->SetMusicMute(true);
    EXPECT_TRUE(manager->BackgroundSource()->mute);
    for (const auto& source : manager->Sources()) EXPECT_FALSE(source->mute) << "effects still sound";
    EXPECT_TRUE(run.store().GetBool(AudioManager::MusicMuteKey, false));

    // Unmuting everything leaves the music off while its own switch is off.
    manager->SetMute(true);
    manager->SetMute(false);
    EXPECT_TRUE(manager->BackgroundSource()->mute);

    run.Restart();
    manager = App::AudioManager();
    run.t().Step();
    EXPECT_TRUE(manager->IsMusicMute());
    EXPECT_FALSE(manager->IsMute());
    EXPECT_TRUE(manager->BackgroundSource()->mute);
    EXPECT_FALSE(manager->Sources()[0]->mute);

    // Music on again, but everything muted: the music stays silent until both allow it.
    manager->SetMute(true);
    manager->SetMusicMute(false);
    EXPECT_TRUE(manager->BackgroundSource()->mute);
    manager->SetMute(false);
    EXPECT_FALSE(manager->BackgroundSource()->mute);
}

TEST(AudioManager, ShippedTemplateHasTheRingTheMusicAndTheGameSounds) {
    GameRun run;
    AudioManager* manager = App::AudioManager();
    ASSERT_TRUE(manager);
    EXPECT_GE(manager->Sources().size(), 8u);
    std::set<const AudioSource*> distinct;
    for (const auto& s : manager->Sources()) distinct.insert(s.Get());
    // A source listed twice would come up twice in each round of the ring and cut its own effect
    // off early.
    EXPECT_EQ(distinct.size(), manager->Sources().size());
    AudioSource* music = manager->BackgroundSource();
    ASSERT_TRUE(music);
    // Were the music source part of the ring, an effect would sooner or later replace the music.
    EXPECT_FALSE(distinct.count(music));
    EXPECT_TRUE(music->loop);
    ASSERT_TRUE(music->clip);
    // The music alone plays on through a pause.
    EXPECT_TRUE(music->playsWhilePaused);
    for (const auto& s : manager->Sources()) EXPECT_FALSE(s->playsWhilePaused);

    manager->PlayBackgroundMusic();
    // Steps half a second past the end of the clip, where music that didn't loop would have
    // stopped.
    run.t().Step(music->clip->Length() + 0.5f);
    EXPECT_TRUE(music->IsPlaying());

    for (const char* name : {"Ak47Shot", "BazookaShot", "M40Shot", "Explosion", "Click"}) {
        SCOPED_TRACE(name);
        const Quillfern::Gravelin::AudioElement* element = nullptr;
        for (const auto& e : manager->Elements())
            if (e.Name() == name) element = &e;
        ASSERT_TRUE(element);
        std::set<const AudioClip*> variants, drawn;
        for (const auto& clip : element->Clips()) {
            ASSERT_TRUE(clip);
            variants.insert(clip.Get());
        }
        EXPECT_GE(variants.size(), 2u);
        // Sixty-four draws make a miss negligible: with two equally likely variants, the chance of
        // seeing just one is 1 in 2^63.
        for (int i = 0; i < 64; ++i) drawn.insert(element->Clip(run.engine().GetRandom()).Get());
        EXPECT_EQ(drawn, variants);  // every variant gets its turn

        int before = manager->NextIndex();
        manager->PlayAudioClip(name);
        // The index wraps at the shipped ring's own size, so the check holds wherever the previous
        // sounds left it.
        EXPECT_EQ(manager->NextIndex(), (before + 1) % static_cast<int>(manager->Sources().size()));
        EXPECT_TRUE(manager->Sources()[static_cast<size_t>(before)]->IsPlaying());
    }
    EXPECT_EQ(run.t().log().Count(LogLevel::Warning) + run.t().log().Count(LogLevel::Error), 0u);
}

}  // namespace
}  // namespace Gv::Tests
