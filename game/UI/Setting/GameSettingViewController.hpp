#pragma once

#include <string>

#include "framework/View/ViewController.hpp"
#include "game/UI/Setting/SettingPanel.hpp"

namespace rc {

// The settings display: owns the settings panel, refreshes it from the settings store
// every time it loads and writes the player's changes back. A new language is asked for
// with a notice and, once confirmed, relabels every text of the game at once.
class GameSettingViewController : public ViewController, public UISettingListener {
    RC_COMPONENT(GameSettingViewController, ViewController)

  public:
    static constexpr const char* defaultPrefabPath = "Scene/Home/UI/SettingPanel/SettingPanel";

    void WillLoadView() override;
    void WillHideView() override;
    void OnViewDelete() override;

    void OnMusicToggle(bool isOn) override;
    void OnSoundToggle(bool isOn) override;
    void OnVibrationToggle(bool isOn) override;
    void OnLanguageType(int type) override;
    void OnTestMode(bool isOn) override;
    void ShowRestartNotice(int toSetLangType);

    SettingPanel* panel() const { return m_GameSettingPanel.get(); }
    const SettingPanelData& data() const { return m_SettingPanelData; }

    std::string uiPrefabPath = defaultPrefabPath;

  private:
    SettingPanelData m_SettingPanelData;
    Ref<SettingPanel> m_GameSettingPanel;
};

}  // namespace rc
