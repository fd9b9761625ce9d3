#pragma once

#include <memory>
#include <utility>

#include "engine/audio/AudioClip.hpp"
#include "engine/core/Component.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Toggle.hpp"

namespace rc {

// The click sound of a button or toggle on the same node. A click (or the toggle switched
// on) also blocks the control for `Interval` seconds, so a quick double tap is not taken
// for two presses; the block holds even when sound effects are off.
class ButtonSFX : public Component {
    RC_COMPONENT(ButtonSFX, Component)

  public:
    static constexpr float Interval = 0.5f;

    static void DeclareFields(FieldList<ButtonSFX>& f);

    // Without a clip from the template, the common interface click.
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;

    const std::shared_ptr<AudioClip>& publicClip() const { return clip; }
    void setPublicClip(std::shared_ptr<AudioClip> value) { clip = std::move(value); }

    // Lifts the block: the control takes input again.
    void OnReset();

  private:
    void OnClick();
    void OnValueChanged(bool isOn);

    std::shared_ptr<AudioClip> clip;
    Ref<Button> m_Button;
    Ref<Toggle> m_Toggle;

  public:
    // Input is blocked: the last click was less than `Interval` ago.
    bool InBlock = false;

  private:
    int m_ClickListener = 0;
    int m_ToggleListener = 0;
};

}  // namespace rc
