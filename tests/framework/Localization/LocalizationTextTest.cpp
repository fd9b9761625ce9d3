/*
 * Checks the components that put localized text and the language's font on a label. The fixture
 * provides a store with a single TC table and a device set to traditional Chinese, so lookups go
 * to that table. Label builds a node the way a scene would, and the tests then read the Text
 * component to see what enabling the localizer or running a frame did to it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/Resources.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/Node.hpp"
#include "engine/platform/Files.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Prefs.hpp"
#include "framework/Localization/Localization.hpp"
#include "framework/Localization/LocalizationText.hpp"
#include "support/EngineTest.hpp"

namespace fs = std::filesystem;

namespace rc {
namespace {

class LocalizationTextTest : public test::EngineTest {
  protected:
    // The instance is reset last, once the table and the root are in place, so the next lookup
    // loads this table and not one left by an earlier test.
    void SetUp() override {
        Application::setSystemLanguage(SystemLanguage::ChineseTraditional);
        Files::SetPersistentDataPath(temp_.path());
        PlayerPrefs::SetStorePath(temp_.path() / "prefs.json");
        const fs::path store = temp_.path() / "assets";
        fs::create_directories(store / Localization::localizationDataDir);
        std::ofstream(store / Localization::localizationDataDir / "TC.json")
            << R"({"news":"消息","two":"上\\n下"})";
        Resources::SetRoot(store);
        Localization::ResetInstance();
    }
    void TearDown() override {
        Localization::ResetInstance();
        Files::SetPersistentDataPath({});
    }

    // A label with its designed text and a localizer for `key`, enabled as a scene adds it.
    Text* Label(const std::string& key, LocalizationText** localizer = nullptr) {
        Node* node = Node::Create("Label");
        // The node stays inactive while it is put together, because the localizer fills the label
        // when it is enabled. On an active node that would happen before the key is set, and the
        // label would keep "designed".
        node->SetActive(false);
        Text* text = node->AddComponent<Text>();
        text->setText("designed");
        auto* loc = node->AddComponent<LocalizationText>();
        loc->key = key;
        node->SetActive(true);
        if (localizer) *localizer = loc;
        return text;
    }

    test::TempDir temp_;
    LogCapture log_;
};

// An unknown or empty key must leave the label alone and not show the not-found text that GetValue
// returns for a miss.
TEST_F(LocalizationTextTest, KnownKeysFillTheLabelOthersLeaveItAsDesigned) {
    EXPECT_EQ(Label("news")->text(), "消息");
    EXPECT_EQ(Label("two")->text(), "上\n下");
    EXPECT_EQ(Label("unknown")->text(), "designed");
    EXPECT_EQ(Label("")->text(), "designed");
}

// The text is looked up on each enable and not just once, so whatever the game wrote in between is
// replaced. The localizer also holds the label it found on its own node.
TEST_F(LocalizationTextTest, EveryEnableFillsTheLabelAgain) {
    LocalizationText* loc = nullptr;
    Text* text = Label("news", &loc);
    EXPECT_EQ(loc->langText(), text);
    text->setText("changed by the game");
    loc->setEnabled(false);
    loc->setEnabled(true);
    EXPECT_EQ(text->text(), "消息");
}

TEST_F(LocalizationTextTest, ALocalizerWithoutALabelDoesNothing) {
    Node* node = Node::Create("Bare");
    auto* loc = node->AddComponent<LocalizationText>();
    loc->key = "news";
    // The node was active when the component was added, before the key was set. Switching it off
    // and on runs the enable step again with a known key, which must cope with there being no
    // Text.
    loc->setEnabled(false);
    loc->setEnabled(true);
    EXPECT_EQ(loc->langText(), nullptr);
}

// TextFont loads the font named after the current language. Adding the component does not set it
// yet, so the font is still null at first and is there after one frame.
TEST_F(LocalizationTextTest, FontOfTheLanguageIsGivenBeforeTheFirstFrame) {
    fs::create_directories(temp_.path() / "assets" / "Font");
    fs::copy_file(fs::path(ROADCHASE_TEST_FIXTURES) / "fonts" / "wqy-microhei-subset.ttf",
                  temp_.path() / "assets" / "Font" / "TC.ttf");
    Node* withFont = Node::Create("TC");
    Text* label = withFont->AddComponent<Text>();
    withFont->AddComponent<TextFont>();
    EXPECT_EQ(label->font(), nullptr);
    Frames(1);
    ASSERT_NE(label->font(), nullptr);
    EXPECT_EQ(label->font()->path(), "Font/TC");

    // A stored choice goes before the device language, so the second label asks for Font/EN, which
    // was not copied into the store.
    PlayerPrefs::SetString(Localization::LanguageType_Key, "EN");
    Node* without = Node::Create("EN");
    Text* plain = without->AddComponent<Text>();
    without->AddComponent<TextFont>();
    Frames(1);
    EXPECT_EQ(plain->font(), nullptr) << "no Font/EN in this store: the label keeps its own";
}

}  // namespace
}  // namespace rc
