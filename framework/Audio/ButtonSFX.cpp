/*
 * Answers the presses of the button or toggle on its node with a sound and a timed lock. Start
 * hooks both kinds of control to the same path, OnClick, which locks the control, schedules
 * OnReset to unlock it and then asks the AudioController to play the clip. InBlock records the
 * lock so that OnEnable can lift one that was left behind.
 */
#include "framework/Audio/ButtonSFX.hpp"

#include <utility>

#include "framework/Audio/Audio.hpp"
#include "framework/Audio/AudioController.hpp"
#include "framework/Resource/ResourceManager.hpp"

namespace rc {

void ButtonSFX::DeclareFields(FieldList<ButtonSFX>& f) {
    f.Add("clip", &ButtonSFX::clip);
}

void ButtonSFX::Awake() {
    if (!clip) clip = ResourceManager::LoadUIAudio(Audio::btn_common);
}

void ButtonSFX::OnEnable() {
    // The reset may have been missed while the node was away; a control must not come
    // back blocked for good.
    if (InBlock) OnReset();
}

void ButtonSFX::Start() {
    // Either control may be missing: a null handle skips its listener here and its calls
    // elsewhere. The ids kept below are what OnDestroy needs to unhook.
    m_Button = GetComponent<Button>();
    m_Toggle = GetComponent<Toggle>();
    if (Button* button = m_Button.get())
        m_ClickListener = button->onClick().AddListener([this] { OnClick(); });
    if (Toggle* toggle = m_Toggle.get())
        m_ToggleListener =
            toggle->onValueChanged().AddListener([this](bool isOn) { OnValueChanged(isOn); });
}

void ButtonSFX::OnDestroy() {
    // The control may outlive this component.
    if (Button* button = m_Button.get()) button->onClick().RemoveListener(m_ClickListener);
    if (Toggle* toggle = m_Toggle.get()) toggle->onValueChanged().RemoveListener(m_ToggleListener);
}

void ButtonSFX::OnClick() {
    InBlock = true;
    if (Button* button = m_Button.get()) button->setInteractable(false);
    if (Toggle* toggle = m_Toggle.get()) toggle->setInteractable(false);
    // The lock and its timer are set before the sound is requested, so neither depends on a
    // controller being found.
    Invoke([this] { OnReset(); }, Interval);
    if (AudioController* audio = AudioController::instance()) audio->Play(clip);
}

void ButtonSFX::OnValueChanged(bool isOn) {
    // Switching off makes no sound and starts no lock.
    if (isOn) OnClick();
}

void ButtonSFX::OnReset() {
    InBlock = false;
    if (Button* button = m_Button.get()) button->setInteractable(true);
    if (Toggle* toggle = m_Toggle.get()) toggle->setInteractable(true);
}

}  // namespace rc
