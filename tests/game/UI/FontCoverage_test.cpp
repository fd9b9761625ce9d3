// Every character a label can show in a language is in that language's font: the texts of
// its localization table and the designed texts of every prefab. A missing one draws as the
// font's empty box, which no other test would notice.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "engine/assets/Resources.hpp"
#include "engine/text/Font.hpp"
#include "engine/text/FontFace.hpp"
#include "engine/text/Utf8.hpp"
#include "support/EngineTest.hpp"

namespace rc {
namespace {

namespace fs = std::filesystem;

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, which does not
// parse as JSON and is noticed there.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void CollectChars(const nlohmann::json& j, std::set<char32_t>& out) {
    if (j.is_string()) {
        // Control characters such as line breaks are never drawn, so no glyph is asked for them.
        // Keys of an object are not collected either, only its values.
        for (char32_t c : DecodeUtf8(j.get_ref<const std::string&>()))
            if (c >= 0x20 && c != 0x7F) out.insert(c);
    } else if (j.is_array() || j.is_object()) {
        for (const auto& v : j) CollectChars(v, out);
    }
}

// Designed label texts: the "m_Text" of every prefab's components.
void CollectLabelTexts(const nlohmann::json& j, std::set<char32_t>& out) {
    if (j.is_object()) {
        for (const auto& [key, value] : j.items()) {
            // An "m_Text" that is not a string is searched like any other value, so texts nested
            // below it are still found.
            if (key == "m_Text" && value.is_string())
                CollectChars(value, out);
            else
                CollectLabelTexts(value, out);
        }
    } else if (j.is_array()) {
        for (const auto& v : j) CollectLabelTexts(v, out);
    }
}

using FontCoverageTest = test::EngineTest;

TEST_F(FontCoverageTest, EachLanguageFontHasEveryCharacterItsLabelsShow) {
    Resources::ClearCache();
    const fs::path root = Resources::root();
    std::set<char32_t> designed;
    // Parsing runs without exceptions: a prefab that is not valid JSON gives a discarded value,
    // which is neither object nor array and adds nothing.
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file() && entry.path().extension() == ".prefab")
            CollectLabelTexts(nlohmann::json::parse(ReadFile(entry.path()), nullptr, false),
                              designed);
    // Without this a wrong root folder would leave nothing to check from the prefabs.
    ASSERT_FALSE(designed.empty());
    for (const char* language : {"CN", "EN", "TC"}) {
        const auto font = Resources::Load<Font>(std::string("Font/") + language);
        ASSERT_TRUE(font) << language;
        FontFace* face = FontFace::Get(font, 32);
        ASSERT_NE(face, nullptr) << language;
        // Each language starts from a copy of the designed texts, so characters from one table are
        // not demanded of another language's font.
        std::set<char32_t> wanted = designed;
        const fs::path table =
            root / "Data/Shared/Localization" / (std::string(language) + ".json");
        const auto parsed = nlohmann::json::parse(ReadFile(table), nullptr, false);
        ASSERT_FALSE(parsed.is_discarded()) << table;
        CollectChars(parsed, wanted);
        for (char32_t c : wanted) {
            std::string shown;
            AppendUtf8(shown, c);
            // A plain EXPECT lets the loop go on, so one run lists every missing character, as a
            // code point such as U+41 and as the character itself.
            EXPECT_TRUE(face->HasGlyph(c)) << language << " font lacks U+" << std::hex
                                           << static_cast<unsigned>(c) << " (" << shown << ")";
        }
    }
    FontFace::ClearCache();
    Resources::ClearCache();
}

}  // namespace
}  // namespace rc
