/*
 * Connects the settings panel with the stored settings. Loading copies the stored values into
 * m_SettingPanelData and hands them to the panel; the panel reports changes through the listener
 * methods, which update that copy and then the store. Language takes a longer path: the copy
 * changes only after the player confirms a notice, so until then it still holds the language to
 * fall back to.
 */
#include "game/UI/Setting/GameSettingViewController.hpp"

#include <fmt/format.h>

#include "framework/Localization/Localization.hpp"
#include "framework/Resource/ResourceManager.hpp"
#include "framework/Utils/GameDebug.hpp"
#include "game/Battle/BattleSceneViewController.hpp"
#include "game/Shell/Game.hpp"
#include "game/Shell/InstantiateTemplate.hpp"

namespace rc {

namespace {

// Null when there is no game or it has no settings; callers then keep working on the panel data
// alone.
GameSetting* Store() {
    Game* game = Game::Instance();
    return game ? game->gameSetting() : nullptr;
}

}  // namespace

void GameSettingViewController::WillLoadView() {
    // The panel is created once and reused on later loads, until OnViewDelete resets the
    // reference.
    if (!m_GameSettingPanel) {
        m_GameSettingPanel = InstantiateTemplate<SettingPanel>(uiPrefabPath, &node());
        if (SettingPanel* p = m_GameSettingPanel.get()) p->SetViewController(this);
    }
    if (GameSetting* store = Store()) {
        m_SettingPanelData.musicOn = store->bgMusic();
        m_SettingPanelData.soundOn = store->soundEffect();
        m_SettingPanelData.vibrationOn = store->vibration();
        m_SettingPanelData.TestingMode = store->testingMode();
    }
    // Language comes from Localization rather than the store, so it is refreshed even when there
    // is no store.
    m_SettingPanelData.languageType = Localization::language();
    if (SettingPanel* p = m_GameSettingPanel.get()) p->Init(m_SettingPanelData);
}

void GameSettingViewController::WillHideView() {
    if (SettingPanel* p = m_GameSettingPanel.get()) p->PlayHideAnim();
}

void GameSettingViewController::OnViewDelete() {
    if (SettingPanel* p = m_GameSettingPanel.get()) Destroy(&p->node());
    m_GameSettingPanel.reset();
}

void GameSettingViewController::OnMusicToggle(bool isOn) {
    GameDebug::Log(fmt::format("设置音乐开关：{0}", isOn));
    // Without this return, a report of an unchanged "on" would call PlayMusic again.
    if (isOn == m_SettingPanelData.musicOn) return;
    m_SettingPanelData.musicOn = isOn;
    if (GameSetting* store = Store()) store->setBgMusic(isOn);
    if (isOn) BattleSceneViewController::PlayMusic(ResourceManager::homeSceneMusic);
}

void GameSettingViewController::OnSoundToggle(bool isOn) {
    GameDebug::LogError(fmt::format("设置音效开关：{0}", isOn));
    m_SettingPanelData.soundOn = isOn;
    if (GameSetting* store = Store()) store->setSoundEffect(isOn);
}

void GameSettingViewController::OnVibrationToggle(bool isOn) {
    GameDebug::LogError(fmt::format("设置震动开关：{0}", isOn));
    m_SettingPanelData.vibrationOn = isOn;
    // The comparison is with the store, not the panel data, so an equal value is not written
    // again.
    if (GameSetting* store = Store(); store && store->vibration() != isOn)
        store->setVibration(isOn);
}

void GameSettingViewController::OnTestMode(bool isOn) {
    m_SettingPanelData.TestingMode = isOn;
    if (GameSetting* store = Store(); store && store->testingMode() != isOn)
        store->setTestingMode(isOn);
}

void GameSettingViewController::OnLanguageType(int type) {
    // Choosing the language already in use opens no notice.
    if (type != static_cast<int>(m_SettingPanelData.languageType)) ShowRestartNotice(type);
}

void GameSettingViewController::ShowRestartNotice(int toSetLangType) {
    Game* game = Game::Instance();
    NoticePanel* notice = game ? game->noticePanel() : nullptr;
    if (!notice) {
        GameDebug::LogError("ShowRestartNotice: no notice panel");
        return;
    }
    const Localization& texts = Localization::instance();
    // The notice keeps these callbacks and may outlive this display, so they hold a Ref and test
    // it.
    const Ref<GameSettingViewController> self(this);
    notice->Init(NoticePanelData(
        texts.GetValue("news"), texts.GetValue("setting_panel_restart_content"),
        texts.GetValue("confirm"), texts.GetValue("cancel"),
        [self, toSetLangType] {
            // The new language applies at once: every label on screen is relabelled, so the
            // player sees the choice take effect without a restart.
            const auto type = ParseLanguageType(fmt::format("{}", toSetLangType));
            // ParseLanguageType reads text, hence the number is formatted first; a value it does
            // not accept leaves language and panel as they were.
            if (!type) return;
            // The switch comes before the display is tested, so a confirmed choice applies even if
            // the settings display is gone.
            Localization::SwitchLanguage(*type);
            if (GameSettingViewController* display = self.get()) {
                // Must precede Init, which marks the language found in this data as selected.
                display->m_SettingPanelData.languageType = *type;
                if (SettingPanel* p = display->panel()) {
                    p->ShowNoticeText();
                    p->Init(display->m_SettingPanelData);
                }
            }
        },
        [self] {
            // With language 1 in use and 2 picked, the data still says 1, so Init puts the
            // selection back to 1.
            if (GameSettingViewController* display = self.get())
                if (SettingPanel* p = display->panel()) p->Init(display->m_SettingPanelData);
        }));
}

}  // namespace rc
