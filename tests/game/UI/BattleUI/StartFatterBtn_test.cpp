/*
 * Presses the button that offers a reward for a video and reads the outcome from the shared notice
 * panel. No ad provider is set up, so outside the editor a press ends in the "no ad" notice, and
 * in the editor it shows no notice. The editor flag is global and has to be set after the boot and
 * before the press.
 */
#include "game/UI/BattleUI/StartFatterBtn.hpp"

#include <gtest/gtest.h>

#include "engine/core/Application.hpp"
#include "engine/ui/Button.hpp"
#include "tests/game/Battle/LevelDisplayTest.hpp"

namespace rc {
namespace {

class StartFatterBtnTest : public test::LevelDisplayTest {
  protected:
    StartFatterBtnTest() : wasEditor(Application::isEditor()) {}
    // Puts the flag back to the value stored at construction, so the choice of one test does not
    // reach the next.
    ~StartFatterBtnTest() override { Application::setIsEditor(wasEditor); }

    // The shared notice panel's text when it is shown, else "".
    std::string Notice() const {
        // A missing panel, a hidden one and one without a text object all read as an empty notice.
        NoticePanel* panel = game->noticePanel();
        return panel && panel->node().activeInHierarchy() && panel->contentText
                   ? panel->contentText->text()
                   : "";
    }

    bool wasEditor;
};

TEST_F(StartFatterBtnTest, WithoutAnAdProviderTheFailureIsShownAndNothingIsGranted) {
    ASSERT_NE(BootIntoLevel(), nullptr);
    const float coins = game->user()->coin();
    auto* button = Node::Create("Fatter")->AddComponent<StartFatterBtn>();
    Application::setIsEditor(false);
    button->OnClick();
    Frames(5);
    EXPECT_EQ(Notice(), "no ad");
    EXPECT_FLOAT_EQ(game->user()->coin(), coins);
    EXPECT_FALSE(Controller()->GameStarted());
}

TEST_F(StartFatterBtnTest, TheLevelInterfaceOffersTheButtonBeforeTheStartAndItsPressAsksForAVideo) {
    ASSERT_NE(BootIntoLevel(), nullptr);
    MBattleMainUI* panel = Panel();
    ASSERT_NE(panel, nullptr);
    auto* fatter = panel->GetComponentInChildren<StartFatterBtn>(true);
    ASSERT_NE(fatter, nullptr);
    EXPECT_TRUE(fatter->node().activeInHierarchy()) << "shown before the level starts";
    auto* button = fatter->GetComponent<Button>();
    ASSERT_NE(button, nullptr);
    Application::setIsEditor(false);
    // Goes through the Button component and not OnClick, so the wiring of the prefab is tested
    // too.
    button->Press();
    Frames(5);
    EXPECT_EQ(Notice(), "no ad");
    panel->OnClickStart();
    EXPECT_FALSE(fatter->node().activeInHierarchy()) << "a home object, hidden in the level";
}

TEST_F(StartFatterBtnTest, TheDesktopEditorPlaysNoVideo) {
    ASSERT_NE(BootIntoLevel(), nullptr);
    auto* button = Node::Create("Fatter")->AddComponent<StartFatterBtn>();
    Application::setIsEditor(true);
    // The same press as in the first test; only the flag differs, so the empty notice is due to
    // the editor.
    button->OnClick();
    Frames(5);
    EXPECT_EQ(Notice(), "");
}

}  // namespace
}  // namespace rc
