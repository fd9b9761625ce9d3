/*
 * Tests the audio source, the listener and the mixer without a sound card. The fixture registers a
 * simulated audio system with the engine, and playback moves on as a test steps the virtual clock,
 * so an end can be checked to the frame. A test drives the source through its public calls and
 * reads the outcome back from the source, the mixer's voice count or the voice's parameters. The
 * last tests do without the fixture: one has an engine with no audio system, two work straight on
 * a mixer.
 */
#include "engine/audio/AudioSource.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/assets/Prefab.hpp"
#include "engine/assets/PrefabLoader.hpp"
#include "engine/assets/Resources.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioListener.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Node.hpp"
#include "engine/platform/Files.hpp"
#include "engine/platform/Log.hpp"
#include "support/EngineTest.hpp"
#include "tests/engine/audio/AudioTestSupport.hpp"

namespace rc::test {
namespace {

// The clip has a length and a format but no samples or file, as the simulated system needs just
// the timing. The frame count follows from the length: 0.5 s at 44100 Hz gives 22050.
std::shared_ptr<AudioClip> Clip(float seconds) {
    return std::make_shared<AudioClip>(seconds, 44100, 1, static_cast<int>(seconds * 44100));
}

// The headless set-up: a simulated audio system driven by the engine's virtual clock,
// one frame of 1/60 s at a time.
class AudioTest : public EngineTest {
  protected:
    AudioTest() {
        engine().AddSystem(&audio_);
        Frames(1);  // the system has seen the clock once
    }
    // The engine was given a plain pointer to audio_, and members are destroyed before the base
    // class that provides the engine, so the system has to be taken out here first. The listener's
    // volume is static and would carry over into the next test.
    ~AudioTest() override {
        engine().RemoveSystem(&audio_);
        AudioListener::setVolume(1);
    }

    // The component is added before it has a clip, so playOnAwake, which is on by default, finds
    // nothing to start and the source stays silent until a test plays it. The reference is valid
    // as long as the node lives.
    AudioSource& Source(std::shared_ptr<AudioClip> clip, const std::string& name = "Speaker") {
        Node* n = Node::Create(name);
        auto* s = n->AddComponent<AudioSource>();
        s->setClip(std::move(clip));
        return *s;
    }
    // Asks the mixer for the voice as it is now, so a test sees the values used for mixing and not
    // those set on the source.
    AudioMixer::VoiceState Voice(const AudioSource& s) { return audio_.mixer().Query(s.voice()); }

    AudioSystem audio_;
};

TEST_F(AudioTest, AClipPlaysForItsLengthThenStops) {
    AudioSource& s = Source(Clip(0.5f));
    EXPECT_FALSE(s.isPlaying());
    s.Play();
    EXPECT_TRUE(s.isPlaying());
    // No frame has run since Play, so the virtual clock and with it the play position have not
    // moved.
    EXPECT_EQ(s.time(), 0.0f);
    Frames(12);
    EXPECT_NEAR(s.time(), 0.2f, 1e-4);
    Frames(17);  // 29 frames: just short of 0.5 s
    EXPECT_TRUE(s.isPlaying());
    // 31 frames are 0.517 s, past the end. Stepping from one frame before the end to one frame
    // after it keeps rounding in the 1/60 s steps from deciding the result.
    Frames(2);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.time(), 0.0f) << "an ended clip reads time 0";
    EXPECT_EQ(audio_.mixer().voiceCount(), 0u) << "its voice is gone";
}

TEST_F(AudioTest, ALoopingClipWrapsAndNeverEnds) {
    AudioSource& s = Source(Clip(0.5f));
    s.setLoop(true);
    s.Play();
    Frames(75);  // 1.25 s
    EXPECT_TRUE(s.isPlaying());
    // 1.25 s is two passes of 0.5 s and 0.25 s of the third. The next 600 frames are 10 s, twenty
    // whole passes, so the position comes back to about 0.25 s.
    EXPECT_NEAR(s.time(), 0.25f, 1e-3);
    Frames(600);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_LT(s.time(), 0.5f);

    s.setLoop(false);
    // About 0.25 s of the pass is left, 15 frames; 31 frames are longer than a whole pass, so the
    // end is reached wherever the position stood.
    Frames(31);
    EXPECT_FALSE(s.isPlaying()) << "without the loop flag the pass under way is the last";
}

TEST_F(AudioTest, APausedSourceReadsNotPlayingAndResumesWhereItStood) {
    AudioSource& s = Source(Clip(1));
    s.Play();
    Frames(30);
    s.Pause();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.5f, 1e-4);
    // Ten seconds is far longer than the clip, so a position that still followed the clock would
    // have reached the end.
    Frames(600);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.5f, 1e-4) << "time stands still while paused";

    s.UnPause();
    EXPECT_TRUE(s.isPlaying());
    // Half of the 1 s clip is left, 30 frames: it plays at 29 and has ended at 31.
    Frames(29);
    EXPECT_TRUE(s.isPlaying());
    Frames(2);
    EXPECT_FALSE(s.isPlaying()) << "the second half plays after the pause, then it ends";
}

TEST_F(AudioTest, StopEndsPlaybackAndUnPauseCannotBringItBack) {
    AudioSource& s = Source(Clip(1));
    s.Play();
    Frames(10);
    s.Stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.time(), 0.0f);
    s.UnPause();
    EXPECT_FALSE(s.isPlaying());

    s.Play();
    Frames(10);
    s.Pause();
    // Play starts over where UnPause would go on: the 10 frames heard before the pause are
    // dropped.
    s.Play();
    EXPECT_TRUE(s.isPlaying()) << "Play on a paused source starts it again";
    EXPECT_EQ(s.time(), 0.0f) << "from its beginning";
}

// A clip lasts length / pitch seconds, so lastPlayingFrame is 60 * length / pitch - 1. A 1.5 s
// clip at pitch 3 takes 0.5 s or 30 frames, which gives 29.
struct PitchCase {
    float pitch;
    float length;
    int lastPlayingFrame;  // frames after Play at which it still plays
};

class AudioPitchTest : public AudioTest, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(AudioPitchTest, PitchScalesHowLongAClipPlays) {
    const PitchCase c = GetParam();
    AudioSource& s = Source(Clip(c.length));
    s.setPitch(c.pitch);
    s.Play();
    Frames(c.lastPlayingFrame);
    EXPECT_TRUE(s.isPlaying());
    Frames(2);
    EXPECT_FALSE(s.isPlaying());
}

INSTANTIATE_TEST_SUITE_P(Rates, AudioPitchTest,
                         ::testing::Values(PitchCase{1, 1, 59}, PitchCase{2, 1, 29},
                                           PitchCase{0.5f, 1, 119}, PitchCase{3, 1.5f, 29}),
                         [](const auto& info) {
                             // Test names may hold letters, digits and underscores but no decimal
                             // point, so the values are multiplied by ten: pitch 0.5 with length 1
                             // becomes Pitch5Length10. Names must be unique, so two cases may not
                             // agree in both numbers after the cut to an integer.
                             return "Pitch" +
                                    std::to_string(static_cast<int>(info.param.pitch * 10)) +
                                    "Length" +
                                    std::to_string(static_cast<int>(info.param.length * 10));
                         });

TEST_F(AudioTest, PitchChangedMidwayAppliesFromThenOn) {
    AudioSource& s = Source(Clip(1));
    s.Play();
    Frames(30);  // half played
    s.setPitch(0.5f);
    // Half a second of the clip is left and takes 1 s at pitch 0.5, 60 frames: still playing at
    // 59, over at 61. Applying the new pitch to the part already played would move the end.
    Frames(59);
    EXPECT_TRUE(s.isPlaying()) << "the other half takes a second at half speed";
    Frames(2);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioTest, OutOfRangeSettingsAreClampedOrRefused) {
    LogCapture log;
    AudioSource& s = Source(Clip(1));
    s.setVolume(3);
    EXPECT_EQ(s.volume(), 1.0f);
    s.setVolume(-1);
    EXPECT_EQ(s.volume(), 0.0f);
    s.setPitch(10);
    EXPECT_EQ(s.pitch(), AudioSource::kMaxPitch);
    s.setPitch(-1);
    // NaN fails ordered comparisons, so a plain range check can miss it. A refused value leaves
    // the last accepted pitch in place, here the maximum that 10 was clamped to.
    s.setPitch(std::nanf(""));
    EXPECT_EQ(s.pitch(), AudioSource::kMaxPitch);
    // The two records match the two refused pitches; clamping a volume or a pitch is expected to
    // log nothing.
    EXPECT_EQ(log.records().size(), 2u);
    EXPECT_TRUE(log.Contains("pitch -1 refused"));
}

TEST_F(AudioTest, SetTimeSeeksAPlayingClip) {
    AudioSource& s = Source(Clip(1));
    s.Play();
    // The seek leaves 0.1 s, or 6 frames: the source plays at 5 and has ended at 7.
    s.setTime(0.9f);
    EXPECT_NEAR(s.time(), 0.9f, 1e-6);
    Frames(5);
    EXPECT_TRUE(s.isPlaying());
    Frames(2);
    EXPECT_FALSE(s.isPlaying());
    s.setTime(0.5f);
    EXPECT_EQ(s.time(), 0.0f) << "nothing to seek once it ended";
}

TEST_F(AudioTest, AnotherClipStopsTheOneThatPlays) {
    AudioSource& s = Source(Clip(1));
    s.Play();
    s.setClip(s.clip());
    EXPECT_TRUE(s.isPlaying()) << "the same clip again changes nothing";
    // The old voice has to go at once, with no frame in between, and the new clip waits for its
    // own Play.
    s.setClip(Clip(2));
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(audio_.mixer().voiceCount(), 0u);
}

TEST_F(AudioTest, OneShotsOverlapAndCountAsPlaying) {
    // A one-shot brings its own clip, so the source needs none.
    AudioSource& s = Source(nullptr);
    auto click = Clip(0.25f);
    s.PlayOneShot(click);
    Frames(6);
    s.PlayOneShot(click, 0.5f);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(audio_.mixer().voiceCount(), 2u) << "the second does not cut the first";
    // A click lasts 0.25 s, 15 frames. At frame 16 the first has ended and the second, started at
    // frame 6, is 10 frames in; 6 more take it past its end.
    Frames(10);
    EXPECT_TRUE(s.isPlaying()) << "the first ended, the second plays on";
    EXPECT_EQ(audio_.mixer().voiceCount(), 1u);
    Frames(6);
    EXPECT_FALSE(s.isPlaying());

    s.PlayOneShot(click);
    s.PlayOneShot(click);
    s.Stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(audio_.mixer().voiceCount(), 0u) << "Stop ends one-shots too";
}

TEST_F(AudioTest, DisablingStopsAndPlayOnAwakeStartsOnEnable) {
    LogCapture log;
    AudioSource& s = Source(Clip(1));
    s.Play();
    s.node().SetActive(false);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(audio_.mixer().voiceCount(), 0u);
    s.Play();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(log.Contains("Play refused: the source is disabled or its node inactive"));

    s.node().SetActive(true);
    EXPECT_TRUE(s.isPlaying()) << "playOnAwake is on by default";
    // playOnAwake is looked at when the source is enabled, so clearing it while the source is
    // disabled is enough to keep it quiet.
    s.setEnabled(false);
    s.setPlayOnAwake(false);
    s.setEnabled(true);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioTest, ASourceFromAPrefabPlaysOnAwake) {
    TempDir store;
    Resources::SetRoot(store.path());
    // 11025 frames at 22050 Hz make the 0.5 s checked below. WriteWav creates the Sound folder
    // itself, while the prefab's folder has to be made separately.
    WriteWav(store.path() / "Sound/Hit.wav", 22050, 1, 11025);
    ASSERT_TRUE(Files::CreateDirectories(store.path() / "Shared/Prefabs"));
    ASSERT_TRUE(Files::WriteAllTextAtomic(store.path() / "Shared/Prefabs/AudioSource.prefab",
                                          R"({"components": [{"type": "AudioSource",
        "clip": "Sound/Hit", "loop": true, "volume": 0.5, "pitch": 2, "spatialBlend": 1,
        "minDistance": 2, "maxDistance": 40}]})"));
    auto prefab = Resources::Load<Prefab>("Shared/Prefabs/AudioSource");
    // Reset before the next assertion, which leaves the test if it fails. The instance made
    // afterwards must have its clip although the root no longer points at the store.
    Resources::SetRoot({});
    ASSERT_TRUE(prefab);
    Node* n = Instantiate(prefab);
    auto* s = n->GetComponent<AudioSource>();
    ASSERT_TRUE(s);
    ASSERT_TRUE(s->clip());
    EXPECT_FLOAT_EQ(s->clip()->length(), 0.5f);
    EXPECT_TRUE(s->loop());
    EXPECT_EQ(s->volume(), 0.5f);
    EXPECT_EQ(s->pitch(), 2.0f);
    EXPECT_EQ(s->spatialBlend(), 1.0f);
    EXPECT_EQ(s->minDistance(), 2.0f);
    EXPECT_EQ(s->maxDistance(), 40.0f);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_TRUE(prefab->root().GetComponent<AudioSource>()->voice() == 0)
        << "the template itself never plays";
}

TEST_F(AudioTest, ValuesFromAPrefabOutsideTheirRangeAreNotHeardAsSuch) {
    auto prefab = PrefabLoader::FromText(R"({"components": [{"type": "AudioSource",
        "pitch": -2, "volume": 7, "spatialBlend": 4, "minDistance": -1}]})",
                                         "odd.prefab");
    ASSERT_TRUE(prefab);
    Node* ears = Node::Create("Camera");
    ears->AddComponent<AudioListener>();
    Node* n = Instantiate(prefab);
    n->setPosition({0, 0, 4});
    auto* s = n->GetComponent<AudioSource>();
    s->setClip(Clip(1));
    s->Play();
    // The voice's parameters are read here, as the rule concerns what is heard. The volume is
    // minDistance / distance: with -1 replaced by 1 that is 1 / 4, and the volume of 7 and the
    // blend of 4 both count as 1.
    const auto p = Voice(*s).params;
    EXPECT_EQ(p.pitch, 1.0f) << "a negative pitch plays at the normal rate";
    EXPECT_NEAR(p.volume, 0.25f, 1e-6) << "volume 1, fully 3D, minDistance 1, 4 away";
    Frames(61);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, DestroyingAPlayingSourceEndsItsVoice) {
    AudioSource& s = Source(Clip(5));
    s.setLoop(true);
    s.Play();
    s.PlayOneShot(Clip(5));
    EXPECT_EQ(audio_.mixer().voiceCount(), 2u);
    // The reference s dangles after this call, so the check goes to the mixer. The two frames that
    // follow make the system update with the source gone.
    DestroyImmediate(&s.node());
    EXPECT_EQ(audio_.mixer().voiceCount(), 0u);
    Frames(2);
}

// ---- the listener and 3D sound ----

TEST_F(AudioTest, SpatialSoundFallsOffWithDistanceAndPansToItsSide) {
    Node* ears = Node::Create("Camera");
    ears->AddComponent<AudioListener>();
    AudioSource& s = Source(Clip(10));
    s.setSpatialBlend(1);
    s.node().setPosition({10, 0, 0});
    s.Play();
    // Play sets the voice's parameters at once, so this reading needs no frame. A node moved later
    // is picked up by the next frame, hence Frames(1) before the readings below.
    auto p = Voice(s).params;
    EXPECT_NEAR(p.volume, 0.1f, 1e-5) << "minDistance 1 / distance 10";
    EXPECT_NEAR(p.gainRight, 1.0f, 1e-5);
    EXPECT_NEAR(p.gainLeft, 0.0f, 1e-5) << "a sound straight to the right";

    s.node().setPosition({0, 0, 0.5f});
    Frames(1);
    p = Voice(s).params;
    EXPECT_NEAR(p.volume, 1.0f, 1e-5) << "within minDistance: full volume";
    EXPECT_NEAR(p.gainLeft, 1.0f, 1e-5) << "straight ahead: both sides";
    EXPECT_NEAR(p.gainRight, 1.0f, 1e-5);

    ears->setEulerAngles({0, 180, 0});
    // The distance of 1000 is past the default maxDistance of 500, where the volume stops falling:
    // it stays at 1 / 500 and does not reach 1 / 1000.
    s.node().setPosition({-1000, 0, 0});
    Frames(1);
    p = Voice(s).params;
    EXPECT_NEAR(p.volume, 1.0f / 500, 1e-6) << "held at the fall-off of maxDistance";
    EXPECT_NEAR(p.gainLeft, 0.0f, 1e-4) << "turned round, -x is on the listener's right";

    s.setSpatialBlend(0);
    Frames(1);
    p = Voice(s).params;
    EXPECT_NEAR(p.volume, 1.0f, 1e-5) << "a flat sound ignores the distance";
    EXPECT_EQ(p.gainLeft, 1.0f);
}

TEST_F(AudioTest, VolumeMuteAndTheListenersVolumeMultiply) {
    AudioSource& s = Source(Clip(10));
    s.setVolume(0.5f);
    s.Play();
    AudioListener::setVolume(0.5f);
    // The listener's volume reaches a running voice with the next frame, giving 0.5 * 0.5 = 0.25.
    // Mute, below, has to act without one.
    Frames(1);
    EXPECT_NEAR(Voice(s).params.volume, 0.25f, 1e-6);
    s.setMute(true);
    EXPECT_EQ(Voice(s).params.volume, 0.0f);
    EXPECT_TRUE(s.isPlaying()) << "a muted source still plays";
}

TEST_F(AudioTest, TheFirstEnabledListenerIsHeard) {
    LogCapture log;
    Node* a = Node::Create("MainCamera");
    Node* b = Node::Create("MapCamera");
    auto* first = a->AddComponent<AudioListener>();
    auto* second = b->AddComponent<AudioListener>();
    EXPECT_EQ(AudioListener::main(), first);
    EXPECT_TRUE(log.Contains("2 audio listeners are enabled; only \"MainCamera\" is heard"));
    DestroyImmediate(first);
    EXPECT_EQ(AudioListener::main(), second);
    second->setEnabled(false);
    EXPECT_EQ(AudioListener::main(), nullptr);
}

TEST_F(AudioTest, WithoutAListenerSpatialSoundIsHeardFlat) {
    AudioSource& s = Source(Clip(10));
    s.setSpatialBlend(1);
    // With a listener at the origin this distance would give 1 / 100; without one there is no
    // distance to measure, so the blend has no effect.
    s.node().setPosition({100, 0, 0});
    s.Play();
    EXPECT_EQ(Voice(s).params.volume, 1.0f);
}

TEST(AudioWithoutSystemTest, SourcesSayNothingPlays) {
    auto clock = std::make_shared<VirtualClock>();
    Engine engine(clock);
    // A system left over from another test would make the checks below prove nothing, so the test
    // ends here in that case.
    ASSERT_EQ(AudioSystem::current(), nullptr);
    LogCapture log;
    Node* n = Node::Create("Speaker");
    auto* s = n->AddComponent<AudioSource>();
    s->setClip(Clip(1));
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    s->Pause();
    s->Stop();
    EXPECT_TRUE(log.Contains("no audio system runs, nothing plays"));
}

// ---- the mixer that a device plays ----

TEST(AudioMixerTest, MixesSamplesWithVolumeGainAndPitch) {
    AudioMixer mixer;
    auto pcm = std::make_shared<AudioPcm>();
    pcm->channels = 1;
    pcm->frequency = 4;
    pcm->samples = {0.0f, 0.5f, 1.0f, 0.5f};  // one second
    AudioVoiceParams params;
    params.volume = 0.5f;
    params.gainLeft = 1;
    params.gainRight = 0.5f;
    const uint64_t id = mixer.Start(1.0, pcm, params);

    std::vector<float> out(8, 0.0f);  // 4 stereo frames at 4 Hz: the whole clip
    mixer.Mix(out.data(), 4, 4);
    // Four frames at the clip's own rate read each sample once. Sample 0.5 at volume 0.5 gives
    // 0.25 on the left, and the right gain of 0.5 halves that to 0.125. Left comes before right in
    // each frame.
    const std::vector<float> expected = {0, 0, 0.25f, 0.125f, 0.5f, 0.25f, 0.25f, 0.125f};
    for (size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], expected[i], 1e-6) << i;
    EXPECT_FALSE(mixer.Query(id).exists) << "the clip ended with its last frame";

    params.pitch = 2;
    params.volume = 1;
    params.gainRight = 1;
    params.loop = true;
    // The first voice has ended, so this one is alone in the next mix. Four output frames at pitch
    // 2 read samples 0, 2, 0, 2: two seconds of a one-second clip, which puts the position back at
    // 0.
    const uint64_t looped = mixer.Start(1.0, pcm, params);
    std::vector<float> fast(8, 0.0f);
    mixer.Mix(fast.data(), 4, 4);
    const std::vector<float> everyOther = {0, 0, 1, 1, 0, 0, 1, 1};
    for (size_t i = 0; i < fast.size(); ++i) EXPECT_NEAR(fast[i], everyOther[i], 1e-6) << i;
    EXPECT_TRUE(mixer.Query(looped).exists) << "a looping voice wraps";
    EXPECT_NEAR(mixer.Query(looped).time, 0.0, 1e-9);

    mixer.SetPaused(looped, true);
    std::vector<float> silent(8, 0.0f);
    mixer.Mix(silent.data(), 4, 4);
    for (float v : silent) EXPECT_EQ(v, 0.0f);
    EXPECT_NEAR(mixer.Query(looped).time, 0.0, 1e-9) << "a paused voice keeps its place";
}

TEST(AudioMixerTest, VoicesOfNoLengthEndAtOnceAndIdsAreNotReused) {
    AudioMixer a, b;
    // A null pcm is accepted and leaves a voice with timing but no sound, so the length alone
    // decides: 0 ends at once, 1 stays.
    const uint64_t empty = a.Start(0, nullptr, {});
    EXPECT_FALSE(a.Query(empty).exists);
    const uint64_t inA = a.Start(1, nullptr, {});
    const uint64_t inB = b.Start(1, nullptr, {});
    // Ids must differ across mixers too, or an id kept from one mixer could reach an unrelated
    // voice in another.
    EXPECT_NE(inA, inB);
    EXPECT_FALSE(b.Query(inA).exists) << "an id of one mixer finds nothing in another";
    a.Stop(inA);
    EXPECT_NE(a.Start(1, nullptr, {}), inA);
}

}  // namespace
}  // namespace rc::test
