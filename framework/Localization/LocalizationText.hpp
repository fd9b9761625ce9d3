#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/ui/Text.hpp"

namespace rc {

// Fills the label of its node with the localized text of `key` whenever it is enabled. A key
// the table does not know leaves the label's designed text in place. A text with "{0}"
// places (a level number, say) is filled from the arguments given with SetFormatArgs, so
// the label can be relabelled in another language with the same values.
class LocalizationText : public Component {
    RC_COMPONENT(LocalizationText, Component)

  public:
    static void DeclareFields(FieldList<LocalizationText>& f);

    // The label of the node, looked up until one is found and then kept.
    Text* langText();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Sets the arguments of the "{0}" places and relabels at once.
    void SetFormatArgs(std::vector<std::string> args);
    // Sets the label from the current table (nothing for an empty or unknown key).
    void Apply();
    // Relabels every enabled LocalizationText and refonts every TextFont (after a language
    // switch).
    static void RelabelAll();

    std::string key;

  private:
    Ref<Text> m_Text;
    std::vector<std::string> m_Args;
};

// Gives the label of its node the font of the current language ("Font/CN" and so on) before
// the first frame, and again after a language switch; without such a font the label keeps
// its own.
class TextFont : public Component {
    RC_COMPONENT(TextFont, Component)

  public:
    void Start() override;
    void OnDestroy() override;
    void Apply();

  private:
    Ref<Text> m_Text;
};

}  // namespace rc
