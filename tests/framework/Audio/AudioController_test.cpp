/*
 * Drives the shared AudioController on a simulated clock and checks where each source ends up. A
 * played clip takes a source from the pool or the caller's own one; pooled sources are listed in
 * activeList, and music is also remembered in musicSource. Frames advances the clock and lets the
 * controller sweep the list, sending sources that have stopped back to the pool but keeping the
 * current music. Tests therefore tell apart what a call does at once from what needs a further
 * frame. The pool, the switches and the list are read directly as members.
 */
#include "framework/Audio/AudioController.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "engine/core/Node.hpp"
#include "engine/platform/Log.hpp"
#include "framework/Audio/Audio.hpp"
#include "framework/Resource/ResourceManager.hpp"
#include "tests/framework/Audio/AudioStoreTest.hpp"

namespace rc::test::audio_controller_test {
namespace {

// The base fixture is built first, so the resource root and the audio system are in place before
// instance() creates the controller and its pool. In these tests the name audio means the
// controller and hides the base's AudioSystem member.
class AudioControllerTest : public AudioStoreTest {
  protected:
    AudioControllerTest() : audio(*AudioController::instance()) {}

    // Compares addresses and never reads through s.
    bool Active(const AudioSource* s) const {
        return std::find(audio.activeList.begin(), audio.activeList.end(), s) !=
               audio.activeList.end();
    }
    // A music track at the callers' usual settings: at the origin, looping, at half volume.
    AudioSource* PlayMusic(const std::shared_ptr<AudioClip>& clip) {
        // The null fourth argument asks for a pooled source; the true after it marks the clip as
        // music.
        return audio.Play(clip, Vec3(), true, nullptr, true, 0.5f);
    }

    AudioController& audio;
};

TEST_F(AudioControllerTest, InstanceIsCreatedOnFirstUseWithItsPoolAndTemplate) {
    Node* node = scene().FindNode("AudioController");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetComponent<AudioController>(), &audio);
    EXPECT_EQ(AudioController::instance(), &audio) << "the same one every time";
    EXPECT_TRUE(audio.MusicOn);
    EXPECT_TRUE(audio.SoundOn);
    ASSERT_TRUE(audio.pool);
    EXPECT_EQ(&audio.pool->node(), node) << "the pool sits on the controller's node";
    EXPECT_EQ(audio.pool->templatePrefab(), Resources::Load<Prefab>("Shared/Prefabs/AudioSource"));
    EXPECT_EQ(Clones(audio), 0u) << "source nodes are made on demand";
    EXPECT_TRUE(audio.activeList.empty());
    EXPECT_FALSE(audio.musicSource);
}

TEST_F(AudioControllerTest, InstanceFallsBackToAControllerInTheScene) {
    auto* spare = Node::Create("Spare")->AddComponent<AudioController>();
    EXPECT_EQ(AudioController::instance(), &audio) << "the first one stays registered";
    // The audio reference is dead after this line, so the rest of the test may use only spare and
    // the scene.
    DestroyImmediate(&audio.node());
    EXPECT_EQ(AudioController::instance(), spare);
    EXPECT_EQ(scene().FindNode("AudioController"), nullptr) << "no new node while one exists";
}

TEST_F(AudioControllerTest, ANullClipIsAnErrorAndPlaysNothing) {
    LogCapture log;
    EXPECT_EQ(audio.Play(nullptr), nullptr);
    EXPECT_EQ(audio.PlayUISound("no_such_sound"), nullptr) << "a missing clip is a null clip";
    // The whole list is compared: one error for each call, and a failed lookup by name adds none
    // of its own.
    EXPECT_EQ(log.errors(), (std::vector<std::string>{"clip null！", "clip null！"}));
    EXPECT_EQ(Clones(audio), 0u);
    EXPECT_TRUE(audio.activeList.empty());
}

// plays is the expected outcome; the other three fields are the set-up.
struct SwitchCase {
    bool musicOn, soundOn, isMusic, plays;
};

class AudioSwitchTest : public AudioControllerTest,
                        public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(AudioSwitchTest, OnlyTheSwitchOfTheRequestsKindCounts) {
    const SwitchCase c = GetParam();
    audio.SetMusic(c.musicOn);
    audio.SetSound(c.soundOn);
    // isMusic is passed twice, as the loop flag and as the kind, so music loops here and a sound
    // does not.
    AudioSource* s = audio.Play(Clip(1), Vec3(), c.isMusic, nullptr, c.isMusic, 1);
    if (!c.plays) {
        EXPECT_EQ(s, nullptr);
        EXPECT_EQ(Clones(audio), 0u) << "no source is taken from the pool";
        EXPECT_TRUE(audio.activeList.empty());
        EXPECT_FALSE(audio.musicSource);
        return;
    }
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(audio.musicSource.get(), c.isMusic ? s : nullptr);
}

// The two switches are opposite in every row, so consulting the wrong one gives the wrong outcome.
// For example, {true, false, false, false} asks for a sound with music on and sound off, and
// nothing may play.
INSTANTIATE_TEST_SUITE_P(Switches, AudioSwitchTest,
                         ::testing::Values(SwitchCase{false, true, true, false},
                                           SwitchCase{true, false, true, true},
                                           SwitchCase{true, false, false, false},
                                           SwitchCase{false, true, false, true}),
                         [](const auto& info) {
                             // GoogleTest needs unique names made of letters, digits and
                             // underscores. The first row becomes MusicWithMusicOffSoundOn.
                             const SwitchCase& c = info.param;
                             return std::string(c.isMusic ? "Music" : "Sound") + "WithMusic" +
                                    (c.musicOn ? "On" : "Off") + "Sound" +
                                    (c.soundOn ? "On" : "Off");
                         });

TEST_F(AudioControllerTest, APooledSoundPlaysInPlaceAndGoesBackToThePoolWhenItEnds) {
    // Away from the origin, so that the default place checked at the end cannot be mistaken for a
    // zero vector.
    audio.node().setPosition(Vec3(5, 0, 0));
    auto clip = Clip(0.25f);
    AudioSource* s = audio.Play(clip, Vec3(1, 2, 3), 0.4f);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->node().parent(), &audio.node());
    EXPECT_TRUE(s->node().activeSelf());
    EXPECT_EQ(s->node().position(), Vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(s->volume(), 0.4f);
    EXPECT_EQ(s->clip(), clip);
    EXPECT_FALSE(s->loop());
    EXPECT_FLOAT_EQ(s->spatialBlend(), 1.0f) << "settings come from the template";
    EXPECT_TRUE(s->isPlaying());
    EXPECT_TRUE(Active(s));

    Frames(14);  // 14 / 60 s: still short of the clip's end
    EXPECT_TRUE(Active(s));
    // The fifteenth frame brings the clock to 15 / 60 = 0.25 s, exactly the clip's length, and the
    // same call to Frames also covers the sweep.
    Frames(1);
    EXPECT_FALSE(Active(s)) << "swept after the frame in which it ended";
    EXPECT_FALSE(s->node().activeSelf());
    // The volume goes from 0.4 back to 1 on return; otherwise the next sound on this node would
    // inherit it.
    EXPECT_FLOAT_EQ(s->volume(), 1.0f);
    ASSERT_EQ(audio.pool->inactiveStack().size(), 1u);
    EXPECT_EQ(audio.pool->inactiveStack().back().get(), &s->node());
    EXPECT_TRUE(audio.pool->activeSet().empty());

    AudioSource* again = audio.Play(clip);
    EXPECT_EQ(again, s) << "the returned node is reused";
    EXPECT_EQ(again->node().position(), Vec3(5, 0, 0)) << "at the controller's own place";
    EXPECT_FLOAT_EQ(again->volume(), 1.0f);
}

TEST_F(AudioControllerTest, TenSoundsAtOnceUseTenNodesThatTheNextTenReuse) {
    std::set<const AudioSource*> first;
    // A set drops duplicates, so a size of ten proves ten different sources; a failed Play would
    // show up as the null entry.
    for (int i = 0; i < 10; ++i) first.insert(audio.Play(Clip(0.1f)));
    EXPECT_EQ(first.size(), 10u);
    EXPECT_EQ(first.count(nullptr), 0u);
    EXPECT_EQ(Clones(audio), 10u);
    // 7 / 60 s is about 0.117 s, just past the 0.1 s clips.
    Frames(7);
    EXPECT_TRUE(audio.activeList.empty());
    EXPECT_EQ(audio.pool->inactiveStack().size(), 10u);

    std::set<const AudioSource*> second;
    for (int i = 0; i < 10; ++i) second.insert(audio.Play(Clip(0.1f)));
    // Compared as sets because the order in which the pool hands its nodes out again does not
    // matter.
    EXPECT_EQ(second, first);
    EXPECT_EQ(Clones(audio), 10u) << "no new clones";
    EXPECT_EQ(audio.activeList.size(), 10u);
}

TEST_F(AudioControllerTest, ALoopingClipOnTheSameSourceIsNotRestarted) {
    auto loop = Clip(1);
    AudioSource* own = Node::Create("Speaker")->AddComponent<AudioSource>();
    ASSERT_EQ(audio.Play(loop, Vec3(), true, own, false, 1), own);
    // Half a second into a one-second clip, so a restart would show clearly as a time of zero.
    Frames(30);
    const float time = own->time();
    EXPECT_GT(time, 0.4f);
    // Same clip, same source, looping and still playing: together these make the controller leave
    // playback alone, while position and volume are still applied.
    EXPECT_EQ(audio.Play(loop, Vec3(0, 1, 0), true, own, false, 0.3f), own);
    EXPECT_FLOAT_EQ(own->time(), time) << "still playing from where it was";
    EXPECT_FLOAT_EQ(own->volume(), 0.3f) << "place and volume are taken all the same";
    EXPECT_EQ(own->node().position(), Vec3(0, 1, 0));
    EXPECT_FALSE(Active(own)) << "a caller's own source is not the pool's";
    EXPECT_EQ(Clones(audio), 0u);

    AudioSource* a = audio.Play(loop, true);
    AudioSource* b = audio.Play(loop, true);
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b) << "without a source, every call takes a pooled one";
}

TEST_F(AudioControllerTest, ANonLoopingOrEndedClipOnTheSameSourceStartsAgain) {
    auto clip = Clip(1);
    AudioSource* own = Node::Create("Speaker")->AddComponent<AudioSource>();
    audio.Play(clip, Vec3(), false, own, false, 1);
    Frames(30);
    audio.Play(clip, Vec3(), false, own, false, 1);
    // No frame has run since the second Play, so a restarted clip stands at exactly zero.
    EXPECT_FLOAT_EQ(own->time(), 0.0f) << "only a running loop is left alone";

    own->node().SetActive(false);
    audio.Play(clip, Vec3(), true, own, false, 1);
    EXPECT_TRUE(own->node().activeSelf()) << "the source's node is switched on to play";
    EXPECT_TRUE(own->isPlaying());
    EXPECT_TRUE(own->loop());
}

TEST_F(AudioControllerTest, NewMusicStopsThePreviousWhichTheSweepReturns) {
    AudioSource* home = PlayMusic(Clip(3));
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(audio.musicSource.get(), home);
    EXPECT_TRUE(home->loop());
    EXPECT_FLOAT_EQ(home->volume(), 0.5f);
    Frames(3);
    EXPECT_TRUE(Active(home)) << "a looping track never ends by itself";

    // The old track is stopped inside this call, but its node is not yet back in the pool, so the
    // new track has to get another source.
    AudioSource* battle = PlayMusic(Clip(2));
    ASSERT_NE(battle, nullptr);
    EXPECT_NE(battle, home);
    EXPECT_EQ(audio.musicSource.get(), battle);
    EXPECT_FALSE(home->isPlaying());
    EXPECT_TRUE(Active(home)) << "until the sweep";
    EXPECT_TRUE(home->node().activeSelf());
    // One frame is enough for the sweep to find home stopped and no longer the current music, and
    // to return it.
    Frames(1);
    EXPECT_FALSE(Active(home));
    EXPECT_FALSE(home->node().activeSelf());
    EXPECT_TRUE(battle->isPlaying());
}

TEST_F(AudioControllerTest, MusicOnItsOwnCurrentSourceKeepsPlaying) {
    auto track = Clip(2);
    AudioSource* own = Node::Create("Music")->AddComponent<AudioSource>();
    audio.Play(track, Vec3(), true, own, true, 0.5f);
    Frames(10);
    // The source being played is also the one remembered as the previous music, so stopping the
    // previous music must not touch it. After 10 / 60 s, about 0.167 s, its time must still be
    // above 0.1.
    audio.Play(track, Vec3(), true, own, true, 0.5f);
    EXPECT_EQ(audio.musicSource.get(), own);
    EXPECT_TRUE(own->isPlaying());
    EXPECT_GT(own->time(), 0.1f) << "neither restarted nor stopped";
}

TEST_F(AudioControllerTest, PausedMusicResumesFromItsBeginning) {
    AudioSource* music = PlayMusic(Clip(3));
    Frames(30);
    audio.PauseMusic();
    EXPECT_FALSE(music->isPlaying());
    // A paused source is not playing, just like one that has ended. Being the current music is
    // what saves it from going back to the pool, so ResumeMusic still has a source to start.
    Frames(1);
    EXPECT_EQ(audio.musicSource.get(), music) << "the sweep stops the music but keeps it";
    EXPECT_TRUE(Active(music));
    EXPECT_FLOAT_EQ(music->volume(), 0.5f);
    EXPECT_TRUE(music->node().activeSelf());
    audio.ResumeMusic();
    EXPECT_TRUE(music->isPlaying());
    // The half second played before the pause is lost, because the sweep has stopped the source in
    // between.
    EXPECT_FLOAT_EQ(music->time(), 0.0f);
}

TEST_F(AudioControllerTest, PauseAndResumeDoNothingWhileMusicIsOff) {
    audio.PauseMusic();  // no music yet
    audio.ResumeMusic();
    AudioSource* music = PlayMusic(Clip(3));
    audio.SetMusic(false);
    audio.ResumeMusic();
    EXPECT_FALSE(music->isPlaying()) << "switched off stays off";
    EXPECT_EQ(audio.musicSource.get(), music);
}

TEST_F(AudioControllerTest, SwitchingMusicOffStopsItAndOnPlaysItAgain) {
    AudioSource* music = PlayMusic(Clip(3));
    Frames(20);
    // The switch is already on, so this must not count as switching on; a restart would put the
    // time, now 20 / 60 s, back to zero.
    audio.SetMusic(true);
    EXPECT_GT(music->time(), 0.3f) << "no change of the switch, no restart";
    audio.SetMusic(false);
    EXPECT_FALSE(audio.MusicOn);
    EXPECT_FALSE(music->isPlaying());
    // Several sweeps pass while the music is silent, and it must survive them all to be played
    // again below.
    Frames(5);
    EXPECT_EQ(audio.musicSource.get(), music);
    audio.SetMusic(true);
    EXPECT_TRUE(audio.MusicOn);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FLOAT_EQ(music->time(), 0.0f);
}

TEST_F(AudioControllerTest, MusicOffAtStartLeavesNoMusicToSwitchOnLater) {
    audio.SetMusic(false);
    // With the switch off, Play returns before it records a music source, so the request is not
    // remembered for later.
    EXPECT_EQ(PlayMusic(Clip(3)), nullptr);
    EXPECT_FALSE(audio.musicSource);
    audio.SetMusic(true);
    EXPECT_FALSE(audio.musicSource);
    EXPECT_EQ(Clones(audio), 0u) << "nothing plays until a caller plays music again";
    EXPECT_NE(PlayMusic(Clip(3)), nullptr);
}

TEST_F(AudioControllerTest, SoundsGoOnWhenSoundIsSwitchedOff) {
    AudioSource* s = audio.Play(Clip(1));
    // The switch is consulted when a sound starts; turning it off does not reach sounds already
    // playing. Ten frames are about 0.167 s of a one-second clip, so it cannot have ended by
    // itself.
    audio.SetSound(false);
    EXPECT_FALSE(audio.SoundOn);
    Frames(10);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(audio.Play(Clip(1)), nullptr);
}

TEST_F(AudioControllerTest, StopReturnsASoundAtOnceAndOnlyOnce) {
    AudioSource* s = audio.Play(Clip(1), Vec3(), 0.2f);
    // Stop hands the node back without waiting for a sweep. The pool keeps the node and merely
    // deactivates it, so s may still be read afterwards.
    audio.Stop(s);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FALSE(Active(s));
    EXPECT_FALSE(s->node().activeSelf());
    EXPECT_FLOAT_EQ(s->volume(), 1.0f);
    audio.Stop(s);  // a caller that still holds it
    // A node pushed twice would lie in the stack twice, and the next two sounds would then share
    // one source.
    EXPECT_EQ(audio.pool->inactiveStack().size(), 1u);
    AudioSource* a = audio.Play(Clip(1));
    AudioSource* b = audio.Play(Clip(1));
    EXPECT_NE(a, b) << "one node never serves two sounds";
    // Stop also has an overload for clips; the cast makes plain that the one for sources is meant.
    // The call need only return.
    audio.Stop(static_cast<AudioSource*>(nullptr));
}

TEST_F(AudioControllerTest, StoppingACallersOwnSourceLeavesItsNodeAlone) {
    AudioSource* own = Node::Create("Speaker")->AddComponent<AudioSource>();
    audio.Play(Clip(1), Vec3(), false, own, false, 0.5f);
    // The sound is stopped and its volume reset as for a pooled source, but the node stays active
    // and never enters the pool, since it belongs to the caller.
    audio.Stop(own);
    EXPECT_FALSE(own->isPlaying());
    EXPECT_FLOAT_EQ(own->volume(), 1.0f);
    EXPECT_TRUE(own->node().activeSelf());
    EXPECT_TRUE(audio.pool->inactiveStack().empty()) << "the pool takes back only its own";
    EXPECT_NE(audio.Play(Clip(1)), own);
}

TEST_F(AudioControllerTest, StoppingTheMusicKeepsItAsTheMusic) {
    AudioSource* music = PlayMusic(Clip(3));
    // Unlike an ordinary sound, the current music keeps its volume and its place in the list, so
    // that ResumeMusic can start it again as it was.
    audio.StopAllMusic();
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(audio.musicSource.get(), music);
    EXPECT_TRUE(Active(music));
    EXPECT_FLOAT_EQ(music->volume(), 0.5f);
    audio.ResumeMusic();
    EXPECT_TRUE(music->isPlaying());
}

TEST_F(AudioControllerTest, StopByClipStopsTheFirstSourcePlayingIt) {
    auto hit = Clip(1);
    // Every call of Clip makes a new object. This clip is as long as hit but is not the same clip,
    // so stopping hit must pass over it, although it comes first in the list.
    AudioSource* other = audio.Play(Clip(1));
    AudioSource* first = audio.Play(hit);
    AudioSource* second = audio.Play(hit);
    audio.Stop(hit);
    EXPECT_FALSE(first->isPlaying());
    EXPECT_FALSE(Active(first));
    EXPECT_TRUE(second->isPlaying());
    EXPECT_TRUE(other->isPlaying());
    audio.Stop(std::shared_ptr<AudioClip>());
    audio.Stop(Clip(1));  // playing nowhere
    EXPECT_TRUE(second->isPlaying());
    EXPECT_TRUE(other->isPlaying());
}

TEST_F(AudioControllerTest, MusicSpeedIsTheMusicSourcesPitch) {
    audio.SetMusicSpeed(2);  // no music yet: nothing to change
    AudioSource* music = PlayMusic(Clip(3));
    audio.SetMusicSpeed(1.5f);
    EXPECT_FLOAT_EQ(music->pitch(), 1.5f);
}

TEST_F(AudioControllerTest, ReturningFromAPausePlaysTheMusicAgain) {
    AudioSource* music = PlayMusic(Clip(3));
    Frames(20);
    // Entering the pause is not a signal to restart: the music keeps its time of about 20 / 60 s.
    engine().SetPaused(true);
    EXPECT_GT(music->time(), 0.3f) << "going into the pause changes nothing";
    music->Pause();  // what the platform does to sound meanwhile
    // Leaving the pause makes the controller start the music from the beginning instead of
    // continuing from the paused position.
    engine().SetPaused(false);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FLOAT_EQ(music->time(), 0.0f);

    audio.SetMusic(false);
    engine().SetPaused(false);
    EXPECT_FALSE(music->isPlaying()) << "not while music is off";
}

TEST_F(AudioControllerTest, ShortcutsLoadFromTheirSoundFolders) {
    audio.node().setPosition(Vec3(0, 7, 0));
    AudioSource* ui = audio.PlayUISound(Audio::btn_common, 0.5f);
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ui->clip(), ResourceManager::LoadUIAudio("sound_click_ui"));
    EXPECT_EQ(ui->node().position(), Vec3(0, 7, 0));
    EXPECT_FLOAT_EQ(ui->volume(), 0.5f);
    EXPECT_FALSE(ui->loop());
    // A name that carries its file extension finds the clip too.
    AudioSource* uiLoop = audio.PlayUISound("sound_click_ui.wav", true);
    ASSERT_NE(uiLoop, nullptr);
    EXPECT_TRUE(uiLoop->loop());
    EXPECT_FLOAT_EQ(uiLoop->volume(), 1.0f);

    AudioSource* win = audio.PlayBattleSound(Audio::sound_win, Vec3(1, 0, 0));
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->clip()->path(), "Scene/Battle/SceneSound/sound_win");
    EXPECT_EQ(win->node().position(), Vec3(1, 0, 0));
    EXPECT_FALSE(win->loop());
    AudioSource* winLoop = audio.PlayBattleSound(Audio::me_win, Vec3(), true, 0.25f);
    ASSERT_NE(winLoop, nullptr);
    EXPECT_TRUE(winLoop->loop());
    EXPECT_FLOAT_EQ(winLoop->volume(), 0.25f);

    // The pet's number is padded to two digits in the folder name, so 3 looks in Roles/03.
    AudioSource* jump = audio.PlayPetSound(3, "sound_jump", Vec3(0, 0, 2), 0.75f);
    ASSERT_NE(jump, nullptr);
    EXPECT_EQ(jump->clip()->path(), "Roles/03/Sound/sound_jump");
    EXPECT_EQ(jump->node().position(), Vec3(0, 0, 2));
    EXPECT_FLOAT_EQ(jump->volume(), 0.75f);
    EXPECT_EQ(audio.musicSource.get(), nullptr) << "all of them are sounds";

    // The store holds a single battle clip, so win and winLoop both play it. The search stops at
    // the first match, which is win because it was started earlier.
    audio.StopBattleSound("sound_win");
    EXPECT_FALSE(win->isPlaying());
    EXPECT_TRUE(winLoop->isPlaying()) << "only the first one";
}

TEST_F(AudioControllerTest, WithSoundOffTheShortcutsGiveNull) {
    audio.SetSound(false);
    EXPECT_EQ(audio.PlayUISound(Audio::btn_common), nullptr);
    // The clip exists in the store, so the null comes from the switch and not from a failed load.
    EXPECT_EQ(audio.PlayBattleSound(Audio::sound_win, Vec3()), nullptr);
    EXPECT_EQ(Clones(audio), 0u);
}

TEST_F(AudioControllerTest, QuietSourcesDestroyedElsewhereLeaveTheActiveList) {
    AudioSource* s = audio.Play(Clip(1));
    // s points to a destroyed component from here on and must not be used; the next frame lets the
    // sweep drop its entry.
    DestroyImmediate(&s->node());
    Frames(1);
    EXPECT_TRUE(audio.activeList.empty());
    EXPECT_NE(audio.Play(Clip(1)), nullptr) << "the pool clones a new one";
}

// Derived from AudioStoreTest directly, because AudioControllerTest would create the controller,
// and with it the pool and its template, before a test could change the store.
class AudioWithoutTemplateTest : public AudioStoreTest {};

TEST_F(AudioWithoutTemplateTest, PlaysNothingAndSaysSo) {
    std::filesystem::remove(store.path() / "Shared/Prefabs/AudioSource.prefab");
    // Drops whatever was loaded before the file was removed; this has to precede instance(), which
    // sets up the pool's template.
    Resources::ClearCache();
    AudioController& audio = *AudioController::instance();
    EXPECT_EQ(audio.pool->templatePrefab(), nullptr);
    // Capturing begins after the controller exists, so the errors counted come from Play and not
    // from its creation.
    LogCapture log;
    EXPECT_EQ(audio.Play(Clip(1)), nullptr);
    EXPECT_FALSE(log.errors().empty());
    EXPECT_TRUE(audio.activeList.empty());
}

TEST_F(AudioWithoutTemplateTest, ATemplateWithoutAnAudioSourceGivesNoSource) {
    Put("Shared/Prefabs/AudioSource.prefab", R"({"name": "Empty"})");
    Resources::ClearCache();
    AudioController& audio = *AudioController::instance();
    LogCapture log;
    // The pool does clone a node here, but it has no AudioSource to play on. It must be released
    // again, or each failed Play would leave one more node marked as in use.
    EXPECT_EQ(audio.Play(Clip(1)), nullptr);
    EXPECT_FALSE(log.errors().empty());
    EXPECT_TRUE(audio.activeList.empty());
    EXPECT_TRUE(audio.pool->activeSet().empty()) << "the useless node went back";
}

}  // namespace
}  // namespace rc::test::audio_controller_test
