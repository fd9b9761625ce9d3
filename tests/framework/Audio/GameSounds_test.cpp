#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/assets/Resources.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "framework/Audio/Audio.hpp"
#include "framework/Audio/AudioController.hpp"
#include "framework/Resource/ResourceManager.hpp"
#include "support/EngineTest.hpp"

namespace rc {
namespace {

// The sounds and music the game plays are in the shipped resource store, where the
// loaders look for them, and are of a sensible length for what they are: synthesised
// interface sounds in mono, rendered music (at least a minute a loop) and stingers in stereo.
struct GameSound {
    const char* what;
    std::shared_ptr<AudioClip> (*load)();
    float minSeconds, maxSeconds;
    int channels = 1;
};

class GameSoundsTest : public ::testing::TestWithParam<GameSound> {
  protected:
    void SetUp() override {
        Resources::SetRoot({});
        Resources::ClearCache();
    }
};

TEST_P(GameSoundsTest, IsInTheStore) {
    const GameSound& c = GetParam();
    const std::shared_ptr<AudioClip> clip = c.load();
    ASSERT_NE(clip, nullptr) << c.what;
    EXPECT_GE(clip->length(), c.minSeconds);
    EXPECT_LE(clip->length(), c.maxSeconds);
    EXPECT_EQ(clip->channels(), c.channels);
    EXPECT_FALSE(clip->file().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Played, GameSoundsTest,
    ::testing::Values(
        GameSound{"click", [] { return ResourceManager::LoadUIAudio(Audio::btn_common); }, 0.02f,
                  0.3f},
        GameSound{"pop_in", [] { return ResourceManager::LoadUIAudio(Audio::ui_scale); }, 0.05f, 1},
        GameSound{"pop_out", [] { return ResourceManager::LoadUIAudio(Audio::ui_scale_disappear); },
                  0.05f, 1},
        GameSound{"cover", [] { return ResourceManager::LoadUIAudio(Audio::scene_load); }, 0.1f, 2},
        GameSound{"win", [] { return ResourceManager::LoadBattleSceneAudio(Audio::me_win); }, 0.5f,
                  5, 2},
        GameSound{"lose", [] { return ResourceManager::LoadBattleSceneAudio(Audio::me_lose); },
                  0.5f, 5, 2},
        GameSound{"home_music",
                  [] { return ResourceManager::LoadAudio(ResourceManager::homeSceneMusic); }, 60,
                  90, 2},
        GameSound{"battle_music",
                  [] { return ResourceManager::LoadAudio(ResourceManager::battleSceneMusic); }, 60,
                  90, 2}),
    [](const auto& info) { return std::string(info.param.what); });

// The shipped audio-source template: an interface sound plays through a pooled copy of it,
// unattenuated wherever the controller stands, and the copy goes back when the sound ends.
class ShippedTemplateTest : public test::EngineTest {
  protected:
    ShippedTemplateTest() { engine().AddSystem(&audio); }
    ~ShippedTemplateTest() override { engine().RemoveSystem(&audio); }
    AudioSystem audio;
};

TEST_F(ShippedTemplateTest, AClickPlaysThroughAPooledTwoDimensionalSource) {
    AudioController* controller = AudioController::instance();
    ASSERT_NE(controller, nullptr);
    AudioSource* source = controller->PlayUISound(Audio::btn_common);
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->spatialBlend(), 0);
    EXPECT_FALSE(source->playOnAwake());
    Frames(60);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(controller->activeList.empty()) << "the finished click went back to the pool";
}

}  // namespace
}  // namespace rc
