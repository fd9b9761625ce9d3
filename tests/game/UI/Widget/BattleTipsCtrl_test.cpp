/*
 * Checks how the tip controller chooses between toasts: ShowTips takes an id, a priority and a
 * text, and returns the toast that shows, or null when it is refused. A small tree built by hand
 * stands in for the level interface, and frames are run to carry toasts through their fades.
 * Toasts destroy themselves, so the tests hold a Ref wherever one may be gone by the time it is
 * looked at.
 */
#include "game/UI/Widget/BattleTipsCtrl.hpp"

#include <gtest/gtest.h>

#include "engine/core/Node.hpp"
#include "engine/platform/Log.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "support/EngineTest.hpp"

namespace rc {
namespace {

// A tip controller with a plain toast template under it, as the level interface carries.
class BattleTipsCtrlTest : public test::EngineTest {
  protected:
    BattleTipsCtrlTest() {
        Node* root = Node::Create("Tips");
        Node* tmpl = Node::Create("Toast", root);
        tmpl->AddComponent<Image>();
        Node::Create("Label", tmpl)->AddComponent<Text>();
        tmpl->AddComponent<ToastTips>();
        tips = root->AddComponent<BattleTipsCtrl>();
        tips->battleTipsPref = tmpl;
        // Awake is called by hand, after the template is assigned, so that it finds the template
        // in place.
        tips->Awake();
    }
    static std::string Content(ToastTips* t) { return t->contentText->text(); }

    BattleTipsCtrl* tips = nullptr;
};

TEST_F(BattleTipsCtrlTest, HigherPriorityKeepsLowerAwayAndEqualPriorityReplaces) {
    EXPECT_FALSE(tips->battleTipsPref->activeSelf()) << "the template is hidden";
    ToastTips* high = tips->ShowTips("high", 2, "Caught!");
    ASSERT_NE(high, nullptr);
    EXPECT_TRUE(high->node().activeSelf());
    EXPECT_EQ(high->node().parent(), &tips->node());
    EXPECT_EQ(high->node().localPosition(), Vec3(0, 0, 0));
    EXPECT_EQ(high->Priority(), 2);
    EXPECT_EQ(Content(high), "Caught!");

    // With a toast of priority 2 up, a request of 1 is refused and the showing toast is left
    // alone.
    EXPECT_EQ(tips->ShowTips("low", 1, "Catch it!"), nullptr) << "refused below a showing 2";
    EXPECT_TRUE(high->isShowing());

    ToastTips* peer = tips->ShowTips("peer", 2, "Go!");
    ASSERT_NE(peer, nullptr) << "an equal priority is let in";
    EXPECT_FALSE(high->isShowing()) << "and sends the other away";
    EXPECT_TRUE(peer->isShowing());

    // A Ref reads as null once its toast is destroyed, where the plain pointer would dangle.
    const Ref<ToastTips> gone(high);
    Frames(30);
    EXPECT_FALSE(gone) << "a sent-away toast destroys itself after its fade";
    EXPECT_EQ(tips->ShowTips("low", 1, "Catch it!"), nullptr) << "the peer of 2 still shows";
    tips->HideTips("peer");
    EXPECT_NE(tips->ShowTips("low", 1, "Catch it!"), nullptr) << "let in once it is going";
}

TEST_F(BattleTipsCtrlTest, TheSameIdWhileShowingKeepsItsContentAndHideTipsLetsItGo) {
    ToastTips* first = tips->ShowTips("chase", 1, "Catch it!");
    ASSERT_NE(first, nullptr);
    // The second request returns the first toast, and its new text is dropped.
    EXPECT_EQ(tips->ShowTips("chase", 1, "Something else"), first);
    EXPECT_EQ(Content(first), "Catch it!");

    tips->HideTips("chase");
    EXPECT_FALSE(first->isShowing());
    // An unknown id has to be accepted quietly.
    tips->HideTips("nothing under this id");
}

TEST_F(BattleTipsCtrlTest, ATipAskedForAgainWhileFadingOutComesBackAndStays) {
    ToastTips* first = tips->ShowTips("chase", 1, "Catch it!");
    ASSERT_NE(first, nullptr);
    // Fifteen frames up and five into hiding leave the old toast in mid-fade, which is the state
    // this test is about.
    Frames(15);
    tips->HideTips("chase");
    Frames(5);
    ToastTips* again = tips->ShowTips("chase", 1, "Catch it again!");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, first) << "the fading toast is left to go";
    const Ref<ToastTips> live(again);
    // Sixty frames outlast the old toast's fade, so its end must take neither the new toast nor
    // the entry under the shared id.
    Frames(60);
    ASSERT_TRUE(live) << "still up a second later";
    EXPECT_TRUE(again->isShowing());
    EXPECT_EQ(Content(again), "Catch it again!");
    EXPECT_EQ(tips->Tip("chase"), again);
}

TEST_F(BattleTipsCtrlTest, WithoutATemplateNothingShowsAndThatIsLoggedOnce) {
    tips->battleTipsPref = nullptr;
    LogCapture log;
    EXPECT_EQ(tips->ShowTips("a", 1, "x"), nullptr);
    // A different id, yet no second log line: the message is given once, not once for each tip.
    EXPECT_EQ(tips->ShowTips("b", 1, "y"), nullptr);
    int lines = 0;
    for (const LogRecord& r : log.records())
        if (r.message.find("battleTipsPref == null") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);
}

}  // namespace
}  // namespace rc
