/*
 * Checks how the game's language is chosen and stored and how its table of texts is loaded and
 * searched. The fixture moves preferences, persistent data and the resource store into a temporary
 * folder and writes small CN, EN and TC tables there. A test then sets the device language or a
 * stored choice and asks for the Localization instance, which keeps its table until ResetInstance,
 * so a reset stands for a new run of the game. The last test leaves the fixture aside and reads
 * the shipped tables from the default store.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/Resources.hpp"
#include "engine/assets/TextAsset.hpp"
#include "engine/core/Application.hpp"
#include "engine/platform/Files.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Prefs.hpp"
#include "framework/Localization/Localization.hpp"
#include "support/EngineTest.hpp"

namespace fs = std::filesystem;

namespace rc {
namespace {

class LocalizationTest : public ::testing::Test {
  protected:
    // The device language is saved before a test changes it, since it is state shared by the whole
    // process. The paths must point into the temporary folder before Table writes and before the
    // first instance() call, or the lookups would use another store.
    void SetUp() override {
        savedLanguage_ = Application::systemLanguage();
        Files::SetPersistentDataPath(temp_.path());
        PlayerPrefs::SetStorePath(temp_.path() / "prefs.json");
        Resources::SetRoot(temp_.path() / "assets");
        Localization::ResetInstance();
        Table("CN", R"({"news":"消息","confirm":"确定"})");
        // The raw string keeps both backslashes, so JSON decoding still leaves a backslash and an
        // n in "multi", which the lookup must turn into a line break. The members "nested" and "n"
        // are there to be left out, as they are not texts.
        Table("EN", R"({"news":"News","multi":"one\\ntwo\\n\\\\n","nested":{"a":1},"n":5})");
        Table("TC", R"({"news":"訊息"})");
    }
    // The store path is put back before Reload, so that the preferences read again are not those
    // of the temporary folder. temp_ is destroyed only after TearDown, so the folder still exists
    // while these calls run.
    void TearDown() override {
        Localization::ResetInstance();
        Resources::SetRoot({});
        PlayerPrefs::SetStorePath({});
        PlayerPrefs::Reload();
        Files::SetPersistentDataPath({});
        Application::setSystemLanguage(savedLanguage_);
    }

    // Writes or replaces one language's table. The cache is cleared so that a later load sees the
    // new text and not one read earlier under the same path.
    void Table(const std::string& name, const std::string& text) {
        const fs::path dir = temp_.path() / "assets" / Localization::localizationDataDir;
        fs::create_directories(dir);
        // The unnamed stream is closed at the end of the statement, so the file is complete before
        // anything can read it.
        std::ofstream(dir / (name + ".json"), std::ios::binary) << text;
        Resources::ClearCache();
    }

    test::TempDir temp_;
    LogCapture log_;
    SystemLanguage savedLanguage_ = SystemLanguage::English;
};

// The stored text wins if it is an exact name or the number of a language: "1" gives EN and "2"
// gives TC. Case and spaces count, so "en" and " EN" fall back to the device, as do the empty text
// and "7", which belongs to no language. A device language without a table of its own, such as
// Unknown, gives EN.
TEST_F(LocalizationTest, StoredChoiceWinsWhenItParsesElseTheDeviceDecides) {
    struct Case {
        const char* stored;  // null: nothing stored
        SystemLanguage device;
        LanguageType expected;
    };
    const Case cases[] = {
        {nullptr, SystemLanguage::ChineseTraditional, LanguageType::TC},
        {nullptr, SystemLanguage::Unknown, LanguageType::EN},
        {nullptr, SystemLanguage::English, LanguageType::EN},
        {nullptr, SystemLanguage::Chinese, LanguageType::CN},
        {nullptr, SystemLanguage::ChineseSimplified, LanguageType::CN},
        {"EN", SystemLanguage::Chinese, LanguageType::EN},
        {"TC", SystemLanguage::English, LanguageType::TC},
        {"1", SystemLanguage::Chinese, LanguageType::EN},
        {"2", SystemLanguage::Chinese, LanguageType::TC},
        {"en", SystemLanguage::Chinese, LanguageType::CN},
        {" EN", SystemLanguage::Chinese, LanguageType::CN},
        {"7", SystemLanguage::ChineseTraditional, LanguageType::TC},
        {"", SystemLanguage::ChineseTraditional, LanguageType::TC},
        {"CN,EN", SystemLanguage::English, LanguageType::EN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(none)");
        // Without this, a row with nothing stored would still see the choice of the row before it.
        PlayerPrefs::DeleteAll();
        if (c.stored) PlayerPrefs::SetString(Localization::LanguageType_Key, c.stored);
        Application::setSystemLanguage(c.device);
        EXPECT_EQ(Localization::language(), c.expected);
    }
    PlayerPrefs::DeleteAll();
    Application::setSystemLanguage(SystemLanguage::Chinese);
    // The text "1" picks EN in the table above, so getting CN here shows that the integer was
    // passed over and the device decided.
    PlayerPrefs::SetInt(Localization::LanguageType_Key, 1);
    EXPECT_EQ(Localization::language(), LanguageType::CN) << "a number stored as such is no name";
}

// A language taken from the device is used but not saved, so the next run asks the device again
// until the player picks one.
TEST_F(LocalizationTest, FirstRunOnATraditionalChineseDeviceLoadsTcAndStoresNothing) {
    Application::setSystemLanguage(SystemLanguage::ChineseTraditional);
    EXPECT_EQ(Localization::instance().GetValue("news"), "訊息");
    EXPECT_FALSE(PlayerPrefs::HasKey(Localization::LanguageType_Key));
    EXPECT_TRUE(log_.errors().empty());
}

// setLanguage changes the stored choice but not the table already loaded: the same key still gives
// the Chinese text until the instance is reset.
TEST_F(LocalizationTest, PickedLanguageIsStoredButTheTableStaysForTheRun) {
    Application::setSystemLanguage(SystemLanguage::Chinese);
    EXPECT_EQ(Localization::instance().GetValue("news"), "消息");
    Localization::setLanguage(LanguageType::EN);
    EXPECT_EQ(Localization::instance().GetValue("news"), "消息");

    // Reading the store again shows that the choice was written out and not just held in memory.
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetString(Localization::LanguageType_Key), "EN");
    Localization::ResetInstance();
    EXPECT_EQ(Localization::instance().GetValue("news"), "News");
}

// After JSON decoding "multi" ends in two backslashes and an n. The last backslash and the n
// become a line break and the one before them stays, which gives the expected backslash followed
// by a break.
TEST_F(LocalizationTest, LookupsGiveLineBreaksAndReportMisses) {
    Application::setSystemLanguage(SystemLanguage::English);
    const Localization& loc = Localization::instance();
    bool get = false;
    EXPECT_EQ(loc.GetValue("multi", get), "one\ntwo\n\\\n");
    EXPECT_TRUE(get);
    EXPECT_EQ(loc.GetValue("absent", get), "找不到语言值：absent");
    EXPECT_FALSE(get);
    EXPECT_EQ(loc.GetValue(""), "找不到语言值：");
    EXPECT_EQ(loc.GetValue("nested"), "找不到语言值：nested");
    // The whole error list is compared, so it also shows that the three failed lookups add no
    // error: the one line comes from loading the table and names both members left out.
    EXPECT_EQ(log_.errors(), (std::vector<std::string>{
                                 "localization data file EN: 2 member(s) that are not texts left "
                                 "out: \"n\" \"nested\""}));
}

// Whatever is wrong with the table, the instance is still usable: each lookup returns the
// not-found text with the key, and loading reports exactly one error.
TEST_F(LocalizationTest, MissingOrUnusableTableLeavesEveryKeyUntranslated) {
    struct Case {
        const char* what;
        const char* text;  // null: no file
        const char* error;
    };
    // In the last row 0xC3 opens a two-byte UTF-8 sequence, but 0x28 cannot continue one, so the
    // text fails as JSON even though its braces and quotes match.
    const Case cases[] = {
        {"missing", nullptr, "cannot find localization data file：EN"},
        {"not JSON", "{\"news\":",
         "localization data file EN is unusable: not valid JSON; no text "
         "is translated"},
        {"an array", "[\"news\"]",
         "localization data file EN is unusable: a JSON array instead "
         "of an object; no text is translated"},
        {"bad UTF-8", "{\"news\":\"\xC3\x28\"}",
         "localization data file EN is unusable: not valid "
         "JSON; no text is translated"},
    };
    Application::setSystemLanguage(SystemLanguage::English);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp has written a good EN table, which has to go before the first row. Where the file
        // is already gone, remove returns false and does not throw.
        fs::remove(temp_.path() / "assets" / Localization::localizationDataDir / "EN.json");
        if (c.text) Table("EN", c.text);
        // Needed for the row without a file, which skips Table and the cache clearing done there.
        Resources::ClearCache();
        Localization::ResetInstance();
        // Cleared just before the load, so that the errors compared below belong to this row
        // alone.
        log_.Clear();
        // Starts as true, so the false expected below must have been written by the lookup.
        bool get = true;
        EXPECT_EQ(Localization::instance().GetValue("news", get), "找不到语言值：news");
        EXPECT_FALSE(get);
        EXPECT_EQ(log_.errors(), (std::vector<std::string>{c.error}));
    }
}

// The shipped tables, as the game reads them from the resource store.
TEST(LocalizationTablesTest, ShippedTablesHoldTheKeysTheCodeAsksFor) {
    // An empty root selects the default store, which matters because the fixture's tests point it
    // at their own folders.
    Resources::SetRoot({});
    const char* required[] = {
        "news", "confirm", "prompt", "cancel", "setting_panel_restart_content", ""};
    std::set<std::string> firstKeys;
    for (const char* name : {"CN", "EN", "TC"}) {
        SCOPED_TRACE(name);
        const auto file = Resources::Locate(
            std::string(Localization::localizationDataDir) + "/" + name, typeid(TextAsset));
        // A fatal check, because the next line dereferences the result.
        ASSERT_TRUE(file);
        std::ifstream in(file->file, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        std::string error;
        const auto table = Localization::ParseTable(text, &error);
        ASSERT_TRUE(table);
        EXPECT_EQ(error, "");
        for (const char* key : required) EXPECT_TRUE(table->contains(key)) << key;
        std::set<std::string> keys;
        for (const auto& [key, value] : *table) {
            keys.insert(key);
            EXPECT_FALSE(value.empty()) << key;
        }
        // The first table, CN, sets the keys the other two are compared with, so a key missing
        // from or added to one language fails here.
        if (firstKeys.empty()) firstKeys = keys;
        EXPECT_EQ(keys, firstKeys) << "every language has the same keys";
    }
}

}  // namespace
}  // namespace rc
