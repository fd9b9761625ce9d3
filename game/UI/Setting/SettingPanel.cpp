/*
 * Shows the settings and passes each change on without storing it. Start wires the toggles and the
 * back button to the panel's methods, and these forward to the UISettingListener that listener()
 * finds among the parent nodes. Values travel the other way through Init, which the owner calls
 * again whenever the controls must match its data.
 */
#include "game/UI/Setting/SettingPanel.hpp"

#include <fmt/format.h>

#include "framework/Build/AppBuildInfo.hpp"
#include "framework/Utils/GameDebug.hpp"
#include "framework/View/ViewControllerNav.hpp"
#include "game/Battle/BattleUIViewController.hpp"

namespace rc {

void SettingPanel::DeclareFields(FieldList<SettingPanel>& f) {
    f.Add("settingNoticeText", &SettingPanel::settingNoticeText)
        .Add("musicPanelToggle", &SettingPanel::musicPanelToggle)
        .Add("soundPanelToggle", &SettingPanel::soundPanelToggle)
        .Add("vibrationToggle", &SettingPanel::vibrationToggle)
        .Add("languageTogglesGroup", &SettingPanel::languageTogglesGroup)
        .Add("shareRewardGo", &SettingPanel::shareRewardGo)
        .Add("testModeToggle", &SettingPanel::testModeToggle)
        .Add("backButton", &SettingPanel::backButton)
        .Add("versionText", &SettingPanel::versionText);
}

// Searches upward from the parent node, nearest first, and keeps the result, so later calls skip
// the walk. Returns null when no ancestor has such a component, and the change is then dropped.
UISettingListener* SettingPanel::listener() {
    if (!uiSettingListener) {
        for (Node* n = node().parent(); n && !uiSettingListener; n = n->parent())
            for (const auto& c : n->components())
                if (auto* l = dynamic_cast<UISettingListener*>(c.get())) {
                    // The Ref is built from the component as well as the interface pointer,
                    // because the component is the object whose lifetime counts. The break leaves
                    // only the inner loop; the outer one ends because the reference is now set.
                    uiSettingListener = Ref<UISettingListener>(c.get(), l);
                    break;
                }
    }
    return uiSettingListener.get();
}

void SettingPanel::Start() {
    PanelCommon::Start();
    // The callbacks share this Ref instead of a raw this, so one that fires after the panel is
    // destroyed does nothing.
    const Ref<SettingPanel> self(this);
    if (SettingPanelToggle* t = musicPanelToggle.get())
        t->onToggleValue = [self](bool on) {
            if (SettingPanel* p = self.get()) p->OnMusicToggle(on);
        };
    if (SettingPanelToggle* t = soundPanelToggle.get())
        t->onToggleValue = [self](bool on) {
            if (SettingPanel* p = self.get()) p->OnSoundToggle(on);
        };
    if (SettingPanelToggle* t = vibrationToggle.get())
        t->onToggleValue = [self](bool on) {
            if (SettingPanel* p = self.get()) p->OnVibrationToggle(on);
        };
    if (Toggle* t = testModeToggle.get())
        t->onValueChanged().AddListener([self](bool on) {
            if (SettingPanel* p = self.get()) p->OnTestingModeToggle(on);
        });
    if (Button* b = backButton.get())
        b->onClick().AddListener([self] {
            if (SettingPanel* p = self.get()) p->GoBack();
        });
    ShowNoticeText();
    // Switches off the node two levels above shareRewardGo, and with it everything below that
    // node. In the asset, no control that must stay visible may sit under it.
    if (Node* share = shareRewardGo.get())
        if (Node* parent = share->parent())
            if (Node* grand = parent->parent()) grand->SetActive(false);
    if (Text* version = versionText.get()) version->setText(AppBuildInfo::GetVersionDesc());
}

void SettingPanel::ShowNoticeText() {
    if (Text* notice = settingNoticeText.get())
        notice->setText(Localization::instance().GetValue(""));
}

// Needs a controller that sits in a navigation stack; without one the panel logs an error and
// stays. The destination is fixed by the template argument, whatever display was open before.
void SettingPanel::GoBackToView() {
    ViewControllerNav* nav = m_Controller ? m_Controller->parentNav() : nullptr;
    if (!nav) {
        GameDebug::LogError("SettingPanel: no display stack to go back on");
        return;
    }
    nav->LoadDisplay<MBattleUIViewController>();
}

void SettingPanel::Init(const SettingPanelData& panelData) {
    // This copy changes only here, not when a toggle is flipped; the listener holds the up-to-date
    // values.
    m_SettingPanelData = panelData;
    if (SettingPanelToggle* t = musicPanelToggle.get()) t->setIsOn(panelData.musicOn);
    if (SettingPanelToggle* t = vibrationToggle.get()) t->setIsOn(panelData.vibrationOn);
    if (SettingPanelToggle* t = soundPanelToggle.get()) t->setIsOn(panelData.soundOn);
    // Set without notification, so filling in the stored value is not reported back as a change by
    // the player.
    if (Toggle* t = testModeToggle.get()) t->SetIsOnWithoutNotify(panelData.TestingMode);
    if (ListTogglesGroup* languages = languageTogglesGroup.get()) {
        const Ref<SettingPanel> self(this);
        // The language list is set up anew on each Init, which is how a cancelled choice gets its
        // old selection back.
        languages->Init(
            [self](int type) {
                if (SettingPanel* p = self.get()) p->OnLanguageSelect(type);
            },
            static_cast<int>(panelData.languageType));
    }
}

void SettingPanel::OnMusicToggle(bool isOn) {
    GameDebug::LogError("music toggle");
    if (UISettingListener* l = listener()) l->OnMusicToggle(isOn);
}

void SettingPanel::OnSoundToggle(bool isOn) {
    if (UISettingListener* l = listener()) l->OnSoundToggle(isOn);
}

void SettingPanel::OnVibrationToggle(bool isOn) {
    GameDebug::LogError("OnVibrationToggle toggle");
    if (UISettingListener* l = listener()) l->OnVibrationToggle(isOn);
}

void SettingPanel::OnTestingModeToggle(bool isOn) {
    if (UISettingListener* l = listener()) l->OnTestMode(isOn);
}

void SettingPanel::OnLanguageSelect(int type) {
    // Logs the language from the last Init, not the one just picked; the picked one is in type.
    GameDebug::Log(
        fmt::format("OnLanguageSelect:{0}", LanguageTypeName(m_SettingPanelData.languageType)));
    // The panel's own copy stays unchanged, since the listener may still ask the player to
    // confirm.
    if (UISettingListener* l = listener()) l->OnLanguageType(type);
}

}  // namespace rc
