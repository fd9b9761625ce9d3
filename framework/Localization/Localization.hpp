#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace rc {

// The interface languages. The name ("CN", "EN", "TC") is what is stored, what names the
// table file and what names the font.
enum class LanguageType : std::int32_t { CN = 0, EN = 1, TC = 2 };

std::string_view LanguageTypeName(LanguageType type);
// A value name (case-sensitive) or its number; nullopt for anything else, numbers that
// name no language included.
std::optional<LanguageType> ParseLanguageType(std::string_view text);

// Turns text keys into the player's language. The table of the language chosen at the first
// use is loaded once and kept for the run: a new choice is stored for the next start only.
class Localization {
  public:
    using Table = std::map<std::string, std::string, std::less<>>;

    static constexpr const char* localizationDataDir = "Data/Shared/Localization";
    static constexpr const char* LanguageType_Key = "LanguageType_Key";

    // The engine's single instance; the first use loads the table of the current language.
    static Localization& instance();
    // Forgets the instance and its table, so the next use starts over as a new run does.
    static void ResetInstance();

    // The text for the key, or "找不到语言值：" followed by the key when the table has none.
    std::string GetValue(std::string_view key) const;
    std::string GetValue(std::string_view key, bool& get) const;

    // The device language: Chinese and Simplified Chinese give CN, Traditional Chinese TC,
    // everything else EN.
    static LanguageType systemLanguage();
    // The stored choice when it parses, otherwise the device language; read anew each call.
    static LanguageType language();
    // Stores the choice (and flushes the preferences); the table in memory stays.
    static void setLanguage(LanguageType type);

    // Makes `type` the language of this run at once: stores it, loads its table, gives
    // labels without a font of their own the language's font, and relabels every
    // LocalizationText and TextFont in the scene.
    static void SwitchLanguage(LanguageType type);
    // Labels without a font of their own get the current language's font, when the store
    // has one.
    static void ApplyLanguageFont();

    // A table text: one JSON object of text members, a backslash followed by "n" in a text
    // standing for a line break. nullopt when the text is not such an object; members that
    // are not texts are left out and named in `*error` (empty when all were taken).
    static std::optional<Table> ParseTable(std::string_view text, std::string* error);

  private:
    Localization() = default;
    void LoadData();

    Table m_Dict;
};

}  // namespace rc
