/*
 * Looks up display texts by key in a table read from one JSON file per language. The loading code
 * asks language(), which reads the stored preference and falls back to the device's, so a choice
 * must be stored before a table or font is loaded for it. instance() loads the table on first use
 * through LoadData and ParseTable; SwitchLanguage refills it in place and then refreshes the font
 * and the labels. Problems with a file are logged, and lookups of absent keys return the key
 * behind a marker text instead of failing.
 */
#include "framework/Localization/Localization.hpp"

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <vector>

#include "engine/assets/TextAsset.hpp"
#include "engine/core/Application.hpp"
#include "engine/platform/Context.hpp"
#include "engine/platform/Prefs.hpp"
#include "engine/ui/Text.hpp"
#include "framework/Localization/LocalizationText.hpp"
#include "framework/Resource/ResourceManager.hpp"
#include "framework/Utils/GameDebug.hpp"

namespace rc {
namespace {

constexpr std::string_view kNotFound = "找不到语言值：";

// Every backslash-n pair becomes a line break, scanning left to right.
std::string WithLineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // The JSON parser has already decoded real escapes, so only a backslash that was itself
        // escaped in the file gets here. The four characters a, backslash, n, b become three; a
        // backslash at the very end is copied as it is.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Each engine's own: two engines may run in different languages, and a new one loads the
// table of the language stored when it first asks.
struct LocalizationState {
    std::unique_ptr<Localization> instance;
};
std::unique_ptr<Localization>& Instance() {
    return Context::Current<LocalizationState>().instance;
}

}  // namespace

std::string_view LanguageTypeName(LanguageType type) {
    switch (type) {
        case LanguageType::CN:
            return "CN";
        case LanguageType::EN:
            return "EN";
        case LanguageType::TC:
            return "TC";
    }
    return "";
}

std::optional<LanguageType> ParseLanguageType(std::string_view text) {
    for (LanguageType t : {LanguageType::CN, LanguageType::EN, LanguageType::TC}) {
        // "TC" and "2" both give TC, while "tc", "02" and "3" match nothing.
        if (text == LanguageTypeName(t) || text == fmt::format("{}", static_cast<int>(t))) return t;
    }
    return std::nullopt;
}

Localization& Localization::instance() {
    std::unique_ptr<Localization>& held = Instance();
    if (!held) {
        // The constructor is private, so std::make_unique cannot reach it. The instance stays even
        // when loading fails, so a bad file is logged once and not on each lookup.
        held.reset(new Localization());
        held->LoadData();
    }
    return *held;
}

void Localization::ResetInstance() {
    Instance().reset();
}

void Localization::LoadData() {
    const std::string_view name = LanguageTypeName(language());
    const auto asset = ResourceManager::Load<TextAsset>(std::string(localizationDataDir) + "/" +
                                                        std::string(name));
    if (!asset) {
        GameDebug::LogError(fmt::format("cannot find localization data file：{0}", name));
        return;
    }
    std::string error;
    auto table = ParseTable(asset->text(), &error);
    if (!table) {
        GameDebug::LogError(fmt::format(
            "localization data file {0} is unusable: {1}; no text is translated", name, error));
        return;
    }
    // A table can come back together with an error, which then names the members left out.
    if (!error.empty())
        GameDebug::LogError(fmt::format("localization data file {0}: {1}", name, error));
    m_Dict = std::move(*table);
}

std::string Localization::GetValue(std::string_view key) const {
    bool get = false;
    return GetValue(key, get);
}

std::string Localization::GetValue(std::string_view key, bool& get) const {
    const auto it = m_Dict.find(key);
    get = it != m_Dict.end();
    if (!get) return std::string(kNotFound) + std::string(key);
    return it->second;
}

LanguageType Localization::systemLanguage() {
    switch (Application::systemLanguage()) {
        case SystemLanguage::Chinese:
        case SystemLanguage::ChineseSimplified:
            return LanguageType::CN;
        case SystemLanguage::ChineseTraditional:
            return LanguageType::TC;
        default:
            return LanguageType::EN;
    }
}

LanguageType Localization::language() {
    if (PlayerPrefs::HasKey(LanguageType_Key)) {
        if (const auto stored = ParseLanguageType(PlayerPrefs::GetString(LanguageType_Key)))
            return *stored;
    }
    return systemLanguage();
}

void Localization::setLanguage(LanguageType type) {
    PlayerPrefs::SetString(LanguageType_Key, LanguageTypeName(type));
    PlayerPrefs::Save();
}

void Localization::SwitchLanguage(LanguageType type) {
    // Stored first, because LoadData and ApplyLanguageFont both read the language back from the
    // preferences.
    setLanguage(type);
    if (const std::unique_ptr<Localization>& held = Instance()) {
        // Emptied before loading, since LoadData leaves the table alone on failure and the old
        // language's texts would stay.
        held->m_Dict.clear();
        held->LoadData();
    } else {
        instance();
    }
    ApplyLanguageFont();
    // Comes last, as the labels fetch their texts from the table just loaded.
    LocalizationText::RelabelAll();
}

void Localization::ApplyLanguageFont() {
    if (auto font = ResourceManager::LoadFont(LanguageTypeName(language())))
        Text::setDefaultFont(std::move(font));
}

std::optional<Localization::Table> Localization::ParseTable(std::string_view text,
                                                            std::string* error) {
    if (error) error->clear();
    // With exceptions turned off, bad input gives a discarded value rather than a throw.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded()) {
        if (error) *error = "not valid JSON";
        return std::nullopt;
    }
    if (!json.is_object()) {
        if (error) *error = fmt::format("a JSON {} instead of an object", json.type_name());
        return std::nullopt;
    }
    Table table;
    std::vector<std::string> skipped;
    for (const auto& [key, value] : json.items()) {
        if (value.is_string()) {
            table.emplace(key, WithLineBreaks(value.get_ref<const std::string&>()));
        } else {
            skipped.push_back(key);
        }
    }
    // For {"a":"x","b":5} the table holds a, and the error reads: 1 member(s) that are not texts
    // left out: "b".
    if (error && !skipped.empty()) {
        *error = fmt::format("{} member(s) that are not texts left out:", skipped.size());
        for (const std::string& k : skipped) *error += " \"" + k + "\"";
    }
    return table;
}

}  // namespace rc
