#pragma once

#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/ui/Text.hpp"

namespace rc {

// Fills the label of its node with the localized text of `key` whenever it is enabled. A key
// the table does not know leaves the label's designed text in place.
class LocalizationText : public Component {
    RC_COMPONENT(LocalizationText, Component)

  public:
    static void DeclareFields(FieldList<LocalizationText>& f);

    // The label of the node, looked up until one is found and then kept.
    Text* langText();

    void OnEnable() override;

    std::string key;

  private:
    Ref<Text> m_Text;
};

// Gives the label of its node the font of the current language ("Font/CN" and so on) before
// the first frame; without such a font the label keeps its own.
class TextFont : public Component {
    RC_COMPONENT(TextFont, Component)

  public:
    void Start() override;

  private:
    Ref<Text> m_Text;
};

}  // namespace rc
