#pragma once

#include <memory>

#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
#include "framework/Localization/Localization.hpp"
#include "framework/UI/ListTogglesGroup.hpp"
#include "framework/UI/PanelCommon.hpp"
#include "framework/UI/SettingPanelToggle.hpp"
#include "framework/View/ViewController.hpp"

namespace rc {

// The values the settings screen shows.
struct SettingPanelData {
    bool musicOn = false;
    bool soundOn = false;
    bool vibrationOn = false;
    bool TestingMode = false;
    LanguageType languageType = LanguageType::CN;
};

// What the settings screen reports; its display implements it.
class UISettingListener {
  public:
    virtual ~UISettingListener() = default;
    virtual void OnMusicToggle(bool isOn) = 0;
    virtual void OnSoundToggle(bool isOn) = 0;
    virtual void OnVibrationToggle(bool isOn) = 0;
    virtual void OnLanguageType(int type) = 0;
    virtual void OnTestMode(bool isOn) = 0;
};

// The settings screen: music, sound and vibration switches, the test mode, the language
// list and the version. It shows what Init gives it and reports the player's changes to
// the settings display above it.
class SettingPanel : public PanelCommon {
    RC_COMPONENT(SettingPanel, PanelCommon)

  public:
    static void DeclareFields(FieldList<SettingPanel>& f);

    // Binds the switches, the test-mode toggle and the back button; fills the notice and
    // version lines.
    void Start() override;
    void OnShowAnimEnd() override { PanelCommon::OnShowAnimEnd(); }
    // Back to the level's interface.
    void GoBackToView() override;

    void Init(const SettingPanelData& panelData);
    // The notice line in the current language (its key is the empty one, which no label
    // component fills).
    void ShowNoticeText();
    void OnMusicToggle(bool isOn);
    void OnSoundToggle(bool isOn);
    void OnVibrationToggle(bool isOn);
    void OnTestingModeToggle(bool isOn);
    void OnLanguageSelect(int type);

    const SettingPanelData& data() const { return m_SettingPanelData; }

    Ref<Text> settingNoticeText;
    Ref<SettingPanelToggle> musicPanelToggle;
    Ref<SettingPanelToggle> soundPanelToggle;
    Ref<SettingPanelToggle> vibrationToggle;
    Ref<ListTogglesGroup> languageTogglesGroup;
    Ref<Node> shareRewardGo;
    Ref<Toggle> testModeToggle;
    Ref<Button> backButton;
    Ref<Text> versionText;

  private:
    UISettingListener* listener();

    SettingPanelData m_SettingPanelData;
    // The component above the panel that listens (the settings display), kept weakly.
    Ref<UISettingListener> uiSettingListener;
};

}  // namespace rc
