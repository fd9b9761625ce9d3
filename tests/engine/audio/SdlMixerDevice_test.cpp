/*
 * Runs the audio system on an output device opened through SDL, and skips the tests when a
 * simulated system comes back instead. The device's own thread moves playback on in real time, so
 * the tests step no frames and poll for a state with a time limit. They cover decoding, a clip
 * played to its end and a file that cannot be decoded.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <thread>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Node.hpp"
#include "engine/platform/Log.hpp"
#include "support/EngineTest.hpp"
#include "tests/engine/audio/AudioTestSupport.hpp"

namespace rc::test {
namespace {

// The real output through SDL_mixer, on SDL's dummy driver: it consumes audio in real time
// without a sound card, so the decoding and the device's mixing run as in the game.
class SdlMixerDeviceTest : public EngineTest {
  protected:
    void SetUp() override {
        // SDL reads the variable when it opens audio, so it has to be set before the system is
        // created.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        LogCapture quiet;
        audio_ = AudioSystem::CreateForWindow();
        if (audio_->simulated()) GTEST_SKIP() << "SDL's dummy audio driver does not open here";
    }
    // Runs after a skip too. The system goes first, while the variable it was opened under is
    // still set.
    void TearDown() override {
        audio_.reset();
        unsetenv("SDL_AUDIODRIVER");
    }

    // Waits on the device's thread, a few seconds at most, until `done` holds.
    template <class F>
    static bool WaitFor(F done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The condition is tested before the time, so one that already holds returns at once.
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    std::unique_ptr<AudioSystem> audio_;
};

TEST_F(SdlMixerDeviceTest, DecodesOggAndWavToTheirLength) {
    EXPECT_EQ(audio_->device()->name(), "dummy");
    for (const char* name : {"tone-stereo-44100-0.75s.ogg", "tone-mono-22050-0.5s.ogg"}) {
        auto clip = AudioClip::FromOggFile(AudioFixture(name));
        ASSERT_TRUE(clip);
        auto pcm = audio_->device()->Decode(*clip);
        ASSERT_TRUE(pcm) << name;
        // Dividing by the decoded rate gives seconds, so the check does not depend on the device
        // keeping the file's rate.
        const double seconds = static_cast<double>(pcm->frames()) / pcm->frequency;
        EXPECT_NEAR(seconds, clip->length(), 0.01) << name;
        float peak = 0;
        for (float v : pcm->samples) peak = std::max(peak, std::fabs(v));
        EXPECT_GT(peak, 0.1f) << name << " decodes to sound, not silence";
        // Compares pointers: a second call has to return the same buffer.
        EXPECT_EQ(audio_->device()->Decode(*clip), pcm) << "decoded once";
    }

    TempDir dir;
    WriteWav(dir.path() / "hit.wav", 22050, 1, 11025);
    auto wav = AudioClip::FromWavFile(dir.path() / "hit.wav");
    ASSERT_TRUE(wav);
    auto pcm = audio_->device()->Decode(*wav);
    ASSERT_TRUE(pcm);
    EXPECT_NEAR(static_cast<double>(pcm->frames()) / pcm->frequency, 0.5, 0.01);
}

TEST_F(SdlMixerDeviceTest, PlaysAClipThroughTheDeviceUntilItEnds) {
    auto clip = AudioClip::FromOggFile(AudioFixture("tone-stereo-44100-0.75s.ogg"));
    ASSERT_TRUE(clip);
    Node* n = Node::Create("Speaker");
    auto* source = n->AddComponent<AudioSource>();
    source->setClip(clip);
    source->setPitch(3);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    // At pitch 3 the clip takes 0.75 / 3 = 0.25 s. The position reads 0 again after the end, so
    // this wait has to catch the clip while it plays; polling every 5 ms leaves room for that.
    EXPECT_TRUE(WaitFor([&] { return source->time() > 0; }))
        << "the device's thread moves the clip on";
    EXPECT_TRUE(WaitFor([&] { return !source->isPlaying(); })) << "and it ends";
    EXPECT_EQ(audio_->mixer().voiceCount(), 0u);
}

TEST_F(SdlMixerDeviceTest, AnUndecodableFileIsLoggedAndPlaysSilently) {
    TempDir dir;
    WriteWav(dir.path() / "ok.wav", 8000, 1, 4000);
    auto clip = AudioClip::FromWavFile(dir.path() / "ok.wav");
    ASSERT_TRUE(clip);
    // The clip came from a good file, so its length, 4000 / 8000 = 0.5 s, is known; a missing file
    // set afterwards makes just the decoding fail.
    clip->setFile(dir.path() / "missing.wav");
    LogCapture log;
    Node* n = Node::Create("Speaker");
    auto* source = n->AddComponent<AudioSource>();
    source->setClip(clip);
    source->Play();
    EXPECT_TRUE(log.Contains("cannot be decoded"));
    EXPECT_TRUE(source->isPlaying()) << "it keeps the clip's timing";
    source->Stop();
}

}  // namespace
}  // namespace rc::test
