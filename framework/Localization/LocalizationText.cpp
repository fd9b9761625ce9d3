#include "framework/Localization/LocalizationText.hpp"

#include <fmt/args.h>
#include <fmt/format.h>

#include <algorithm>

#include "engine/core/Node.hpp"
#include "engine/platform/Context.hpp"
#include "framework/Localization/Localization.hpp"
#include "framework/Resource/ResourceManager.hpp"
#include "framework/Utils/GameDebug.hpp"

namespace rc {

namespace {

// The labels a language switch relabels: enabled LocalizationTexts, started TextFonts. Each
// engine keeps its own, as its labels are its own.
struct ActiveLabels {
    std::vector<Ref<LocalizationText>> texts;
    std::vector<Ref<TextFont>> fonts;
};
std::vector<Ref<LocalizationText>>& ActiveTexts() {
    return Context::Current<ActiveLabels>().texts;
}
std::vector<Ref<TextFont>>& ActiveFonts() {
    return Context::Current<ActiveLabels>().fonts;
}

template <class T>
void Forget(std::vector<Ref<T>>& list, const T* item) {
    std::erase_if(list, [&](const Ref<T>& r) { return !r || r.get() == item; });
}

}  // namespace

void LocalizationText::DeclareFields(FieldList<LocalizationText>& f) {
    f.Add("key", &LocalizationText::key);
}

Text* LocalizationText::langText() {
    if (!m_Text) m_Text = Ref<Text>(GetComponent<Text>());
    return m_Text.get();
}

void LocalizationText::OnEnable() {
    Forget(ActiveTexts(), this);
    ActiveTexts().emplace_back(this);
    Apply();
}

void LocalizationText::OnDisable() {
    Forget(ActiveTexts(), this);
}

void LocalizationText::OnDestroy() {
    Forget(ActiveTexts(), this);
}

void LocalizationText::SetFormatArgs(std::vector<std::string> args) {
    m_Args = std::move(args);
    Apply();
}

void LocalizationText::Apply() {
    Text* label = langText();
    if (key.empty()) return;
    bool get = false;
    std::string value = Localization::instance().GetValue(key, get);
    if (!get || !label) return;
    // A text with places waits for its values rather than showing "{0}".
    if (m_Args.empty() && value.find("{0}") != std::string::npos) return;
    if (!m_Args.empty()) {
        fmt::dynamic_format_arg_store<fmt::format_context> store;
        for (const std::string& a : m_Args) store.push_back(a);
        try {
            value = fmt::vformat(value, store);
        } catch (const fmt::format_error& e) {
            // A table text with a broken place shows as written rather than not at all.
            GameDebug::LogError(fmt::format("localized text {0}: {1}", key, e.what()));
        }
    }
    label->setText(std::move(value));
}

void LocalizationText::RelabelAll() {
    // Copies: relabelling may enable or destroy other labels.
    const auto texts = ActiveTexts();
    for (const auto& t : texts)
        if (LocalizationText* text = t.get()) text->Apply();
    const auto fonts = ActiveFonts();
    for (const auto& f : fonts)
        if (TextFont* font = f.get()) font->Apply();
}

void TextFont::Start() {
    Forget(ActiveFonts(), this);
    ActiveFonts().emplace_back(this);
    Apply();
}

void TextFont::OnDestroy() {
    Forget(ActiveFonts(), this);
}

void TextFont::Apply() {
    if (!m_Text) m_Text = Ref<Text>(GetComponent<Text>());
    auto font = ResourceManager::LoadFont(LanguageTypeName(Localization::language()));
    if (font && m_Text) m_Text->setFont(std::move(font));
}

}  // namespace rc
