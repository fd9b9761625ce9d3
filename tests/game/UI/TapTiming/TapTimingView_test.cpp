/*
 * Checks a timing game in which an arrow sweeps along a scale and a tap pays the multiplier
 * beneath it. One fixture wires the view by hand from plain nodes; the other creates it from its
 * stored template and checks that its references are bound. Tests either place the arrow with
 * setPos and read the multiplier, or call Show and step frames, 60 to the second, so that
 * positions follow from elapsed time. Pressing the claim button stops the sweep and passes the
 * multiplier to the callback given to Show.
 */
#include "game/UI/TapTiming/TapTimingView.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "engine/assets/Prefab.hpp"
#include "engine/assets/Resources.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/GameTypes.hpp"
#include "support/EngineTest.hpp"

namespace rc {
namespace {

// The view with its docks, arrow, labels and claim button, scale from -300 to 300.
class TapTimingViewTest : public test::EngineTest {
  protected:
    TapTimingViewTest() {
        Node* root = Node::Create("TapTiming");
        defaultDock = Node::Create("DefaultButtons", root);
        tapDock = Node::Create("TapTimingButtons", root);
        // Starts hidden, so a test can see Show swap the two docks.
        tapDock->SetActive(false);
        Node* claim = Node::Create("Claim", tapDock);
        claim->AddComponent<Image>();
        arrow = Node::Create("Arrow", tapDock);
        next = Node::Create("Next", root);
        view = root->AddComponent<TapTimingView>();
        view->ClaimButton = claim->AddComponent<Button>();
        view->DefaultButtonDock = defaultDock;
        view->TapTimingButtonDock = tapDock;
        view->Arrow = arrow;
        view->nextBtn = next;
        view->Text = Node::Create("Label", claim)->AddComponent<Text>();
        view->defaultMultiText = Node::Create("Plain", defaultDock)->AddComponent<Text>();
        // Called by hand once the references are set, because the component was added before there
        // was anything to refer to.
        view->Awake();
    }

    TapTimingView* view = nullptr;
    Node* defaultDock = nullptr;
    Node* tapDock = nullptr;
    Node* arrow = nullptr;
    Node* next = nullptr;
};

TEST_F(TapTimingViewTest, TheMultiplierIsTwoAtTheEndsAndStepsPlusOneInTheMiddle) {
    // Each half of the scale is cut into Steps bands, here 0.5 / 3 or about 0.167 wide. So 0.16
    // still pays 2, 0.17 pays 3 and 0.34 pays 4, and the upper half mirrors this: 0.68 pays the
    // same as 0.32.
    view->Steps = 3;
    struct Case {
        float pos;
        int multi;
    };
    for (const Case& c : {Case{0, 2}, Case{0.16f, 2}, Case{0.17f, 3}, Case{0.32f, 3},
                          Case{0.34f, 4}, Case{0.49f, 4}, Case{0.51f, 4}, Case{0.66f, 4},
                          Case{0.68f, 3}, Case{0.83f, 3}, Case{0.84f, 2}, Case{1, 2}}) {
        view->setPos(c.pos);
        EXPECT_EQ(view->Multiplier(), c.multi) << "at " << c.pos;
    }
    view->setPos(0.5f);
    EXPECT_EQ(view->Multiplier(), 4) << "the very middle pays Steps + 1, not + 2";
    // The middle itself is stored as 0.49, which keeps it inside the last band.
    EXPECT_FLOAT_EQ(view->pos(), 0.49f);
}

TEST_F(TapTimingViewTest, TheTapReportsTheMultiplierUnderTheArrowOnce) {
    view->Steps = 3;
    std::optional<int> got;
    int calls = 0;
    view->Show(3, [&](int m) {
        got = m;
        ++calls;
    });
    EXPECT_EQ(view->defaultMultiText->text(), "Claim X3");
    EXPECT_TRUE(tapDock->activeSelf());
    EXPECT_FALSE(defaultDock->activeSelf());
    EXPECT_FALSE(next->activeSelf()) << "the plain way on waits";

    // From the middle towards 0 at a sweep a second: 0.25 s later the arrow is at 0.25.
    Frames(15);
    EXPECT_NEAR(view->pos(), 0.25f, 1e-3);
    EXPECT_NEAR(arrow->localPosition().x, -150, 0.5f);
    EXPECT_EQ(view->Text->text(), "Claim X3");
    view->ClaimButton->Press();
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, 3);
    EXPECT_FALSE(view->ClaimButton->interactable());
    EXPECT_FALSE(tapDock->activeSelf());
    const float at = view->pos();
    Frames(10);
    EXPECT_EQ(view->pos(), at) << "stopped";
    // The tap has already ended the game, so a further Stop must not run the callback again.
    view->Stop();
    EXPECT_EQ(calls, 1) << "one game pays once";

    // Together with the 15 and 10 frames above this makes 125, about 2.08 s since Show, just past
    // the two seconds.
    Frames(100);
    EXPECT_TRUE(next->activeSelf()) << "back two seconds after the start";
}

TEST_F(TapTimingViewTest, TheArrowBouncesOffBothEndsAndStandsStillWhenTimeDoes) {
    // Without a callback the sweep runs as usual, and the Stop at the end has to cope with there
    // being nothing to call.
    view->Show(2, nullptr);
    Frames(36);  // 0.6 s: down to 0 at 0.5 s and 0.1 back up
    EXPECT_NEAR(view->pos(), 0.1f, 1e-3);
    Frames(54);  // 0.9 s more: up to 1 and 0 back down
    EXPECT_NEAR(view->pos(), 1.0f, 0.02f) << "held at the top end, not past it";
    // 97 frames are about 1.62 s, which puts the arrow near 0.88 on its way down; the tolerance
    // covers the difference from 0.9.
    Frames(7);
    EXPECT_NEAR(view->pos(), 0.9f, 0.02f);
    Time::setTimeScale(0);
    const float at = view->pos();
    Frames(20);
    EXPECT_EQ(view->pos(), at);
    // The time scale is global, so it is put back before the test ends; left at 0 it could hold up
    // whatever runs next.
    Time::setTimeScale(1);
    view->Stop();
    EXPECT_TRUE(view->stopped());
}

class TapTimingTemplateTest : public test::EngineTest {
  protected:
    // The types are registered before the template is loaded, so that its components can be
    // created.
    TapTimingTemplateTest() { RegisterGameTypes(); }
};

TEST_F(TapTimingTemplateTest, TheStoredViewIsWiredAndPaysWhatItShows) {
    auto prefab = Resources::Load<Prefab>("Scene/Battle/UI/Widget/TapTimingView");
    ASSERT_NE(prefab, nullptr);
    Node* root = Instantiate(prefab);
    ASSERT_NE(root, nullptr);
    auto* view = root->GetComponent<TapTimingView>();
    ASSERT_NE(view, nullptr);
    for (bool bound :
         {view->DefaultButtonDock.get() != nullptr, view->TapTimingButtonDock.get() != nullptr,
          view->ClaimButton.get() != nullptr, view->Arrow.get() != nullptr,
          view->nextBtn.get() != nullptr, view->Text.get() != nullptr,
          view->defaultMultiText.get() != nullptr})
        EXPECT_TRUE(bound);
    ASSERT_TRUE(view->ClaimButton && view->Text);
    EXPECT_FALSE(view->TapTimingButtonDock->activeSelf()) << "hidden until a game starts";
    int paid = 0;
    view->Show(3, [&paid](int m) { paid = m; });
    // From 0.5 the arrow moves to about 0.4. The middle band is 0.5 / Steps wide, so this still
    // falls inside it for up to four steps.
    Frames(6);  // 0.1 s from the middle: still in the middle step
    // Copied before the press, so the payment is compared with what the player saw when tapping.
    const std::string shown = view->Text->text();
    view->ClaimButton->Press();
    EXPECT_EQ(shown, "Claim X" + std::to_string(paid));
    EXPECT_EQ(paid, view->Steps + 1);
}

}  // namespace
}  // namespace rc
