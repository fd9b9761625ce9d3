/*
 * Checks that the settings load their switches from the preferences, store changes at once and
 * pass music and sound changes on to audio listeners. A listener is told both current values as
 * soon as it is added, so tests clear the journal after adding and before the change they examine.
 * The listeners stay owned by the test or the scene, and the settings must notice when one is
 * destroyed without being removed. Reloading the preferences from disk stands for the next run and
 * shows what was really written.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.hpp"
#include "engine/platform/Files.hpp"
#include "engine/platform/Prefs.hpp"
#include "game/Shell/Settings/GameSetting.hpp"
#include "support/EngineTest.hpp"

namespace rc {
namespace {

// Writes every call into a shared journal so the order across listeners is visible. Not a
// scene object: it carries its own lifetime so the settings can tell when it is gone.
class RecordingListener : public Lifetime, public IAudioSetting {
  public:
    // The journal is borrowed and shared, so it must outlive the listener.
    RecordingListener(std::string name, std::vector<std::string>* journal)
        : name_(std::move(name)), journal_(journal) {}
    void SetMusic(bool isOn) override { journal_->push_back(name_ + ".music=" + Flag(isOn)); }
    void SetSound(bool isOn) override { journal_->push_back(name_ + ".sound=" + Flag(isOn)); }

  private:
    static std::string Flag(bool on) { return on ? "1" : "0"; }
    std::string name_;
    std::vector<std::string>* journal_;
};

class AudioListenerComponent : public Component, public IAudioSetting {
    RC_COMPONENT(AudioListenerComponent, Component)

  public:
    void SetMusic(bool) override { ++calls; }
    void SetSound(bool) override { ++calls; }
    // Counts music and sound calls together, so being added to the settings alone gives 2.
    int calls = 0;
};

class GameSettingTest : public test::EngineTest {
  protected:
    void SetUp() override {
        Files::SetPersistentDataPath(temp_.path());
        PlayerPrefs::SetStorePath(temp_.path() / "prefs.json");
    }
    void TearDown() override {
        PlayerPrefs::SetStorePath({});
        // Reloads only after the path is reset, so that this test's values do not stay in memory.
        PlayerPrefs::Reload();
        Files::SetPersistentDataPath({});
    }

    // Drops the in-memory store and reads the file again, as the next run would.
    static void Restart() { PlayerPrefs::Reload(); }

    test::TempDir temp_;
};

TEST_F(GameSettingTest, FirstRunDefaultsAreWrittenAtOnce) {
    GameSetting setting;
    setting.Load();
    EXPECT_FALSE(setting.bgMusic());
    EXPECT_TRUE(setting.soundEffect());
    EXPECT_TRUE(setting.vibration());
    EXPECT_TRUE(setting.testingMode());

    Restart();
    // The fallback -1 tells a key that was never written from a stored 0.
    EXPECT_EQ(PlayerPrefs::GetInt(GameSetting::BgMusicKey, -1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(GameSetting::SoundEffectKey, -1), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(GameSetting::VibrationKey, -1), 1);
}

TEST_F(GameSettingTest, OnlyAStoredOneMeansOnAndLoadRewritesTheRest) {
    struct Case {
        int stored;
        bool on;
        int rewritten;
    };
    const Case cases[] = {
        {1, true, 1}, {0, false, 0}, {2, false, 0}, {-1, false, 0}, {100, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        PlayerPrefs::SetInt(GameSetting::BgMusicKey, c.stored);
        PlayerPrefs::SetInt(GameSetting::SoundEffectKey, c.stored);
        PlayerPrefs::SetInt(GameSetting::VibrationKey, c.stored);
        ASSERT_TRUE(PlayerPrefs::Save());
        // Makes Load() start from the values in the file, not from those still in memory.
        Restart();

        GameSetting setting;
        setting.Load();
        EXPECT_EQ(setting.bgMusic(), c.on);
        EXPECT_EQ(setting.soundEffect(), c.on);
        EXPECT_EQ(setting.vibration(), c.on);

        // Reading the file again shows that Load() itself saved the cleaned value: a stored 2
        // means off and comes back as 0.
        Restart();
        EXPECT_EQ(PlayerPrefs::GetInt(GameSetting::BgMusicKey), c.rewritten);
        EXPECT_EQ(PlayerPrefs::GetInt(GameSetting::SoundEffectKey), c.rewritten);
        EXPECT_EQ(PlayerPrefs::GetInt(GameSetting::VibrationKey), c.rewritten);
    }
}

TEST_F(GameSettingTest, ChangesReachListenersInOrderAndAreStored) {
    std::vector<std::string> journal;
    RecordingListener a("a", &journal), b("b", &journal);
    GameSetting setting;
    setting.Load();
    setting.AddAudioSettingListener(&a);
    setting.AddAudioSettingListener(&b);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"a.music=0", "a.sound=1", "b.music=0", "b.sound=1"}));
    journal.clear();

    setting.setBgMusic(true);
    setting.setSoundEffect(false);
    setting.setVibration(false);
    // Each change goes to the listeners in the order they were added, and the vibration change
    // adds no entry.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"a.music=1", "b.music=1", "a.sound=0", "b.sound=0"}));
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt(GameSetting::BgMusicKey), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(GameSetting::SoundEffectKey), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(GameSetting::VibrationKey), 0);
}

TEST_F(GameSettingTest, SettingTheCurrentValueNotifiesNobodyAndWritesNothing) {
    std::vector<std::string> journal;
    RecordingListener a("a", &journal);
    GameSetting setting;
    setting.Load();
    setting.AddAudioSettingListener(&a);
    journal.clear();
    // Taken away behind the store's back: only a real write would bring it back.
    std::filesystem::remove(temp_.path() / "prefs.json");
    // Leaves an unsaved change in the store, so a save asked for by any setter below would have
    // something to write and would bring the file back.
    PlayerPrefs::SetInt("other", 1);

    // These four values equal the first-run defaults that Load() has just set.
    setting.setBgMusic(false);
    setting.setSoundEffect(true);
    setting.setVibration(true);
    setting.setTestingMode(true);
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(std::filesystem::exists(temp_.path() / "prefs.json"));

    setting.setVibration(false);
    EXPECT_TRUE(std::filesystem::exists(temp_.path() / "prefs.json"));
    EXPECT_TRUE(journal.empty()) << "vibration has no audio listener";
}

TEST_F(GameSettingTest, LateListenerStartsInStepAndRemovedOnesHearNothing) {
    std::vector<std::string> journal;
    RecordingListener a("a", &journal), late("late", &journal);
    GameSetting setting;
    setting.Load();
    // A null listener is ignored, both here and when removing.
    setting.AddAudioSettingListener(nullptr);
    setting.AddAudioSettingListener(&a);
    setting.setBgMusic(true);
    journal.clear();

    setting.AddAudioSettingListener(&late);
    // The late listener gets the music value as changed, 1, and not the default 0.
    EXPECT_EQ(journal, (std::vector<std::string>{"late.music=1", "late.sound=1"}));
    journal.clear();

    setting.RemoveAudioSettingListener(nullptr);
    setting.RemoveAudioSettingListener(&a);
    setting.setBgMusic(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"late.music=0"}));
}

TEST_F(GameSettingTest, DestroyedSceneListenerIsDropped) {
    GameSetting setting;
    setting.Load();
    Node* node = Node::Create("Audio");
    auto* listener = node->AddComponent<AudioListenerComponent>();
    setting.AddAudioSettingListener(listener);
    EXPECT_EQ(listener->calls, 2);
    // The settings still hold this listener. Its pointer is dead from here on, so the test checks
    // only the settings afterwards.
    DestroyImmediate(node);

    setting.setBgMusic(true);
    setting.setSoundEffect(false);
    EXPECT_TRUE(setting.bgMusic());
    EXPECT_FALSE(setting.soundEffect());
}

// Destroys another listener when told of the music; the one destroyed is later in the list.
class DestroyingListener : public Lifetime, public IAudioSetting {
  public:
    void SetMusic(bool) override {
        if (armed) victim.reset();
    }
    void SetSound(bool) override {}
    // Stays false while listeners are added, because adding one calls SetMusic() at once and would
    // destroy the victim before it is registered.
    bool armed = false;
    std::unique_ptr<RecordingListener> victim;
};

TEST_F(GameSettingTest, AListenerThatIsNotASceneObjectIsSkippedOnceDestroyed) {
    std::vector<std::string> journal;
    GameSetting setting;
    setting.Load();
    auto gone = std::make_unique<RecordingListener>("gone", &journal);
    DestroyingListener destroyer;
    destroyer.victim = std::make_unique<RecordingListener>("victim", &journal);
    RecordingListener kept("kept", &journal);
    setting.AddAudioSettingListener(gone.get());
    setting.AddAudioSettingListener(&destroyer);
    setting.AddAudioSettingListener(destroyer.victim.get());
    setting.AddAudioSettingListener(&kept);
    journal.clear();

    // This one dies before the change. The victim dies during it, after the destroyer is called
    // and before its own turn, so the pass has to check each listener just before calling it.
    gone.reset();
    destroyer.armed = true;
    setting.setBgMusic(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"kept.music=1"}))
        << "destroyed before the change, or by an earlier listener during it";
    journal.clear();
    // A second change shows that both destroyed listeners stay skipped and the last one is still
    // reached.
    setting.setSoundEffect(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"kept.sound=0"}));
}

}  // namespace
}  // namespace rc
