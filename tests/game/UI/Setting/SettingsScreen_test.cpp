// The settings screen as a player reaches it: from the level's interface, through the
// settings store and the language tables, and across a restart.
#include <gtest/gtest.h>

#include "engine/input/Input.hpp"
#include "engine/ui/Button.hpp"
#include "framework/Build/AppBuildInfo.hpp"
#include "game/Battle/BattleUIViewController.hpp"
#include "game/UI/BattleUI/BattleMainUI.hpp"
#include "game/UI/Common/MainUIButton.hpp"
#include "game/UI/Setting/GameSettingViewController.hpp"
#include "tests/game/Shell/ShellTest.hpp"

namespace rc {
namespace {

// Boots the game in Chinese and waits for the level scene, leaving the settings screen closed.
// `settings` stays null until OpenSettings() has run, so SettingLabel() and LanguageToggle() may
// be used only after it.
class SettingsScreenTest : public test::ShellTest {
  protected:
    void SetUp() override {
        // Written before Boot so that the first texts already come up in Chinese; the tests
        // compare them literally.
        PlayerPrefs::SetString(Localization::LanguageType_Key, "CN");
        game = Boot();
        ASSERT_NE(game, nullptr);
        Frames(240);
        level = dynamic_cast<MBattleSceneViewController*>(game->GetActiveScene());
        ASSERT_NE(level, nullptr);
        ui = level->battleSceneNav()->FindDisplay<MBattleUIViewController>();
        ASSERT_NE(ui, nullptr);
        ASSERT_NE(ui->panel(), nullptr);
    }
    // The text of the label at `path` under the level's interface panel.
    std::string UiLabel(const char* path) const {
        Node* n = ui->panel()->node().Find(path);
        Text* t = n ? n->GetComponent<Text>() : nullptr;
        return t ? t->text() : "?";
    }
    std::string SettingLabel(const char* path) const {
        Node* n = settings->panel()->node().Find(path);
        Text* t = n ? n->GetComponent<Text>() : nullptr;
        return t ? t->text() : "?";
    }
    // Returns void because gtest's ASSERT macros leave the function without a value. Each call
    // looks the display up again, so `settings` refers to the screen of the latest visit.
    void OpenSettings() {
        Node* button = ui->panel()->node().Find("Home/Setting");
        ASSERT_NE(button, nullptr);
        button->GetComponent<Button>()->Press();
        Frames(60);
        settings = level->battleSceneNav()->FindDisplay<GameSettingViewController>();
        ASSERT_NE(settings, nullptr);
        ASSERT_NE(settings->panel(), nullptr);
        ASSERT_EQ(level->battleSceneNav()->GetPeek(), settings);
    }
    Toggle* LanguageToggle(const char* name) const {
        Node* n = settings->panel()->node().Find(std::string("Box/Language/Options/") + name);
        return n ? n->GetComponent<Toggle>() : nullptr;
    }

    MGame* game = nullptr;
    MBattleSceneViewController* level = nullptr;
    MBattleUIViewController* ui = nullptr;
    GameSettingViewController* settings = nullptr;
};

TEST_F(SettingsScreenTest, TheSwitchesShowTheStoreAndWriteItBack) {
    OpenSettings();
    SettingPanel* panel = settings->panel();
    EXPECT_FALSE(panel->musicPanelToggle->isOn()) << "music is off on a first run";
    EXPECT_TRUE(panel->soundPanelToggle->isOn());
    EXPECT_TRUE(panel->vibrationToggle->isOn());
    EXPECT_TRUE(LanguageToggle("CN")->isOn());
    EXPECT_FALSE(LanguageToggle("EN")->isOn());
    EXPECT_EQ(SettingLabel("Box/Version"), AppBuildInfo::GetVersionDesc());
    EXPECT_EQ(SettingLabel("Box/TitleBar/Title"), "设置");

    // Sets the inner toggle, as a press would, and leaves it to the panel's listeners to carry the
    // change to the settings and the store.
    panel->musicPanelToggle->toggle->setIsOn(true);
    panel->vibrationToggle->toggle->setIsOn(false);
    panel->soundPanelToggle->toggle->setIsOn(false);
    // Gives the knob time to finish its slide; its position is compared with the end point below.
    Frames(20);
    EXPECT_TRUE(game->gameSetting()->bgMusic());
    EXPECT_FALSE(game->gameSetting()->vibration());
    EXPECT_FALSE(game->gameSetting()->soundEffect());
    // The fallback of -1 tells a missing key from a stored 0, so the two switches turned off prove
    // that they were written.
    EXPECT_EQ(PlayerPrefs::GetInt("_GameSetting_BGM_", -1), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("_GameSetting_Vibration_", -1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("_GameSetting_SoundEffect_", -1), 0);
    EXPECT_NEAR(panel->musicPanelToggle->handle->node().localPosition().x,
                panel->musicPanelToggle->onPos, 0.01f)
        << "the knob slid to the on side";

    // The back button returns to the level's interface; a second visit reads the store anew.
    panel->backButton->Press();
    Frames(90);
    EXPECT_EQ(level->battleSceneNav()->GetPeek(), ui);
    OpenSettings();
    EXPECT_TRUE(settings->panel()->musicPanelToggle->isOn());
    EXPECT_FALSE(settings->panel()->vibrationToggle->isOn());

    // Started again on the same data: the store reads what was written.
    PlayerPrefs::Reload();
    GameSetting again;
    again.Load();
    EXPECT_TRUE(again.bgMusic());
    EXPECT_FALSE(again.vibration());
    EXPECT_FALSE(again.soundEffect());
}

TEST_F(SettingsScreenTest, AConfirmedLanguageRelabelsEveryTextOnScreenAtOnceAndIsKept) {
    EXPECT_EQ(UiLabel("LevelText"), "第1关");
    EXPECT_EQ(UiLabel("Home/Hint/Label"), "拖动开始追击");
    OpenSettings();
    Frames(40);  // past the list's quiet first half second
    // The notice is raised within this call, and no frame is stepped before it is checked.
    LanguageToggle("EN")->setIsOn(true);
    NoticePanel* notice = game->noticePanel();
    ASSERT_TRUE(notice->isShowingNotice()) << "another language is asked for first";
    EXPECT_EQ(Localization::language(), LanguageType::CN) << "nothing changes before the answer";
    notice->OnClickConfirm();

    // No frames pass between the answer and the label checks: the listeners must relabel both the
    // open screen and the interface beneath it during the click itself.
    EXPECT_EQ(Localization::language(), LanguageType::EN);
    EXPECT_EQ(Localization::instance().GetValue("back"), "Back");
    EXPECT_EQ(SettingLabel("Box/TitleBar/Title"), "Settings");
    EXPECT_EQ(SettingLabel("Box/Back/Label"), "Back");
    // rfind with position 0 can match only at the start, so a result of 0 means that the text
    // begins with these words.
    EXPECT_EQ(SettingLabel("Box/Notice").rfind("A new language", 0), 0u)
        << SettingLabel("Box/Notice");
    EXPECT_EQ(UiLabel("LevelText"), "Level 1") << "the level number is kept";
    EXPECT_EQ(UiLabel("Home/Hint/Label"), "Drag to start the chase");
    EXPECT_EQ(UiLabel("Home/LevelList/Label"), "Levels");
    EXPECT_TRUE(LanguageToggle("EN")->isOn());
    EXPECT_FALSE(notice->isShowingNotice());
    // Waits half a second for a late reaction: moving the list to the new language must not raise
    // a second notice.
    Frames(30);
    EXPECT_FALSE(notice->isShowingNotice()) << "the list now sits on the current language";

    // Stands in for a restart. With the instance gone and the preferences read again, the language
    // can come only from the saved data.
    Localization::ResetInstance();
    PlayerPrefs::Reload();
    EXPECT_EQ(Localization::language(), LanguageType::EN) << "kept for the next start";
    EXPECT_EQ(Localization::instance().GetValue("setting_title"), "Settings");
}

TEST_F(SettingsScreenTest, CancellingTheLanguageNoticeReturnsTheListToTheCurrentLanguage) {
    OpenSettings();
    Frames(40);
    LanguageToggle("TC")->setIsOn(true);
    NoticePanel* notice = game->noticePanel();
    ASSERT_TRUE(notice->isShowingNotice());
    // Cancelling switches the toggle back to CN, which is itself a toggle change. The panel has to
    // recognise the current language there, or the cancel would open the next notice.
    notice->OnClickCancel();
    EXPECT_TRUE(LanguageToggle("CN")->isOn());
    EXPECT_FALSE(LanguageToggle("TC")->isOn());
    EXPECT_FALSE(notice->isShowingNotice()) << "re-selecting the current language asks nothing";
    EXPECT_EQ(Localization::language(), LanguageType::CN);
    EXPECT_EQ(SettingLabel("Box/TitleBar/Title"), "设置");

    LanguageToggle("CN")->setIsOn(true);
    EXPECT_FALSE(notice->isShowingNotice()) << "the current language again shows no notice";
}

}  // namespace
}  // namespace rc

namespace rc {
namespace {

TEST_F(SettingsScreenTest, AClickOnTheSettingsButtonOpensTheScreenAndLeavesTheLevelWaiting) {
    // The button's centre on the 540 x 960 screen: (40 + 95, 240 + 65) reference units
    // from the top-left, at half scale.
    const Vec2 at{67.5f, 960 - 152.5f};
    Input::BeginFrame();
    Input::FeedMouseMove(at);
    Input::FeedMouseButton(0, true);
    Frames(1);
    // Press and release fall in separate input frames with a frame run between them, so the
    // interface sees the button go down before it sees it come up.
    Input::BeginFrame();
    Input::FeedMouseButton(0, false);
    Frames(60);
    EXPECT_NE(level->battleSceneNav()->FindDisplay<GameSettingViewController>(), nullptr);
    EXPECT_EQ(level->battleController()->state(), 0) << "a press on a button is no joypad move";
}

TEST_F(SettingsScreenTest, AValueTheStoreAlreadyHasIsNotSavedAgain) {
    OpenSettings();
    const auto prefs = dir.path() / "prefs.json";
    ASSERT_TRUE(std::filesystem::exists(prefs));
    // With the file removed, its existence afterwards shows whether a handler saved: passing the
    // present values must leave it missing, and a changed value must bring it back.
    std::filesystem::remove(prefs);
    settings->OnVibrationToggle(game->gameSetting()->vibration());
    settings->OnTestMode(game->gameSetting()->testingMode());
    EXPECT_FALSE(std::filesystem::exists(prefs)) << "nothing changed, nothing written";
    settings->OnVibrationToggle(!game->gameSetting()->vibration());
    EXPECT_TRUE(std::filesystem::exists(prefs));
}

}  // namespace
}  // namespace rc
