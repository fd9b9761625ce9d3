/*
 * Drives the notice dialog and the plain message through the booted game and checks the panel's
 * texts, buttons and state. The panel is made on the first request, under the root navigation
 * stack, and later notices and messages use the same one until it is destroyed. Log lines are
 * checked too, so each capture is set up before the calls whose lines it must hold.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/Log.hpp"
#include "framework/Utils/DevelopmentLog.hpp"
#include "tests/game/Shell/ShellTest.hpp"

namespace rc {
namespace {

class NoticeHelpersTest : public test::ShellTest {
  protected:
    void SetUp() override {
        game = Boot();
        ASSERT_NE(game, nullptr);
        Frames(1);
    }
    static std::string L(const char* key) { return Localization::instance().GetValue(key); }

    MGame* game = nullptr;
};

TEST_F(NoticeHelpersTest, ThePanelIsCreatedOnceUnderTheRootStack) {
    LogCapture log;
    // This lookup has to come first, because noticePanel() creates the panel as a side effect.
    EXPECT_EQ(game->GetComponent<NoticePanel>(), nullptr);
    NoticePanel* panel = game->noticePanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->node().parent(), &game->rootNav()->node());
    EXPECT_EQ(game->noticePanel(), panel);
    // Comparing the whole list also shows that the second noticePanel() call made nothing new, as
    // a creation logs one line.
    EXPECT_EQ(log.errors(), std::vector<std::string>{"New Notice Panel"});
    DestroyImmediate(&panel->node());
    NoticePanel* again = game->noticePanel();
    ASSERT_NE(again, nullptr) << "a destroyed panel is made anew";
    EXPECT_EQ(log.errors().size(), 2u);
}

TEST_F(NoticeHelpersTest, OneButtonNoticeIsTitledPromptWithAnOkButton) {
    test::DevelopmentLog dev(true);
    LogCapture log;
    int confirmed = 0;
    NoticePanel* panel = game->ShowNoticePanel("hello", [&] { ++confirmed; });
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(log.Contains("content：hello"));
    EXPECT_EQ(panel->titleText->text(), L("prompt"));
    EXPECT_EQ(panel->contentText->text(), "hello");
    EXPECT_EQ(panel->btnRightText->text(), "OK");
    EXPECT_TRUE(panel->rightBtnGo->activeSelf());
    EXPECT_FALSE(panel->leftBtnGo->activeSelf()) << "an empty cancel label hides the button";
    EXPECT_TRUE(panel->isShowingNotice());
    panel->OnClickConfirm();
    EXPECT_EQ(confirmed, 1);
    EXPECT_FALSE(panel->isShowingNotice());

    // The panel is reused, so a confirm action left over from the first notice would raise the
    // count to 2 here.
    NoticePanel* plain = game->ShowNoticePanel("again");
    EXPECT_EQ(plain, panel);
    plain->OnClickConfirm();
    EXPECT_EQ(confirmed, 1) << "the one-argument form has no confirm action";
}

TEST_F(NoticeHelpersTest, TwoButtonNoticeAddsALocalizedCancel) {
    int confirmed = 0, cancelled = 0;
    NoticePanel* panel = game->ShowNoticePanelWithTwoBtn(
        "sure?", [&] { ++confirmed; }, [&] { ++cancelled; });
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->titleText->text(), L("prompt"));
    EXPECT_EQ(panel->btnRightText->text(), "OK");
    EXPECT_EQ(panel->btnLeftText->text(), L("cancel"));
    EXPECT_TRUE(panel->leftBtnGo->activeSelf());
    panel->OnClickCancel();
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(confirmed, 0);
}

TEST_F(NoticeHelpersTest, MessagesShowContentOnlyAndHideOnRequest) {
    test::DevelopmentLog dev(true);
    LogCapture log;
    game->HideMsg();
    EXPECT_EQ(game->GetComponentInChildren<NoticePanel>(), nullptr);
    // The panel would sit under the root stack, so that subtree is searched as well. Asking
    // noticePanel() instead would create the very thing that must be absent.
    EXPECT_EQ(game->rootNav()->node().GetComponentInChildren<NoticePanel>(), nullptr)
        << "hiding creates no panel";
    game->ShowMsg("loading");
    EXPECT_TRUE(log.Contains("msg:loading"));
    NoticePanel* panel = game->noticePanel();
    EXPECT_TRUE(panel->isShowingMsg());
    EXPECT_EQ(panel->contentText->text(), "loading");
    EXPECT_FALSE(panel->leftBtnGo->activeSelf());
    EXPECT_FALSE(panel->rightBtnGo->activeSelf());
    game->HideMsg();
    EXPECT_FALSE(panel->isShowingMsg());
}

}  // namespace
}  // namespace rc
