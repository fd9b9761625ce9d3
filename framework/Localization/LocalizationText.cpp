#include "framework/Localization/LocalizationText.hpp"

#include "engine/core/Node.hpp"
#include "framework/Localization/Localization.hpp"
#include "framework/Resource/ResourceManager.hpp"

namespace rc {

void LocalizationText::DeclareFields(FieldList<LocalizationText>& f) {
    f.Add("key", &LocalizationText::key);
}

Text* LocalizationText::langText() {
    if (!m_Text) m_Text = Ref<Text>(GetComponent<Text>());
    return m_Text.get();
}

void LocalizationText::OnEnable() {
    Text* label = langText();
    if (key.empty()) return;
    bool get = false;
    std::string value = Localization::instance().GetValue(key, get);
    if (get && label) label->setText(std::move(value));
}

void TextFont::Start() {
    if (!m_Text) m_Text = Ref<Text>(GetComponent<Text>());
    auto font = ResourceManager::LoadFont(LanguageTypeName(Localization::language()));
    if (font && m_Text) m_Text->setFont(std::move(font));
}

}  // namespace rc
