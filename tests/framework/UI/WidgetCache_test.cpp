/*
 * Checks two battle UI components in a live scene: the keyed widget store behind
 * BattleWidgetInfoController and the running tally of NumShowToast. The first test takes one key
 * through creation, reuse, hiding and outside destruction, and tells the cases apart by the
 * pointer returned and the node handed to the init callback. The second steps frames between
 * shows, since the time since the last show decides whether a value is added or starts over.
 */
#include <gtest/gtest.h>

#include "engine/ui/Text.hpp"
#include "framework/UI/BattleWidgetInfoController.hpp"
#include "framework/UI/NumShowToast.hpp"
#include "support/EngineTest.hpp"

namespace rc {
namespace {

using WidgetCacheTest = test::EngineTest;

TEST_F(WidgetCacheTest, AKeyIsFilledOnceAndAgainOnlyAfterItsWidgetIsGone) {
    Node* pref = Node::Create("Pref");
    pref->AddComponent<Text>();
    pref->SetActive(false);
    Node* parent = Node::Create("Parent");
    auto* widgets = Node::Create("Widgets")->AddComponent<BattleWidgetInfoController>();

    int inits = 0;
    Node* lastNew = nullptr;
    auto init = [&](Node* made, Text*) {
        ++inits;
        lastNew = made;
    };
    Text* first = widgets->ShowObject<Text>("7", init, *pref, parent);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(&first->node(), pref) << "a copy of the template";
    EXPECT_TRUE(first->node().activeSelf());
    EXPECT_EQ(first->node().parent(), parent);
    EXPECT_EQ(lastNew, &first->node());

    // init runs on reuse as well, but with a null node; that call resets lastNew and brings inits
    // to 2.
    EXPECT_EQ(widgets->ShowObject<Text>("7", init, *pref, parent), first);
    EXPECT_EQ(lastNew, nullptr) << "a reused widget is not new";
    EXPECT_EQ(inits, 2);
    EXPECT_NE(widgets->ShowObject<Text>("8", init, *pref, parent), first);
    // The same key under another type is another widget.
    Node* other = nullptr;
    widgets->widgetCache()->GetCache<int>(*pref, "7", other);
    EXPECT_NE(other, nullptr);

    widgets->HideObject<Text>("7");
    Text* again = widgets->ShowObject<Text>("7", {}, *pref, parent);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, first) << "hidden widgets are made anew";
    // Destruction needs a frame to finish. The two children left are the widget for "8" and the
    // new one for "7".
    Frames(1);
    EXPECT_EQ(parent->childCount(), 2u) << "the hidden widget is destroyed";

    DestroyImmediate(&again->node());
    EXPECT_NE(widgets->ShowObject<Text>("7", {}, *pref, parent), nullptr)
        << "a widget destroyed elsewhere is made anew";
    widgets->HideObject<Text>("no such key");
}

TEST_F(WidgetCacheTest, CloseShowsOfATallyAddUpAndOnlyTheLastOneDriftsAway) {
    Node* toastNode = Node::Create("Toast");
    auto* toast = toastNode->AddComponent<NumShowToast>();
    Node* labelNode = Node::Create("Label", toastNode);
    labelNode->setLocalPosition({0, 5, 0});
    toast->numText = labelNode->AddComponent<Text>();
    toast->m_TextOutline = labelNode->AddComponent<Outline>();
    Frames(1);

    std::vector<std::string> shown;
    for (int i = 0; i < 3; ++i) {
        toast->Show(5);
        shown.push_back(toast->numText->text());
        Frames(12);  // 0.2 s
        EXPECT_NEAR(labelNode->localPosition().y, 5, 1e-4) << "no drift while shows follow";
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"+ 5", "+ 10", "+ 15"}));
    EXPECT_TRUE(toast->m_TextOutline->enabled());
    // At 60 frames a second this is one second without a show, enough to end the tally.
    Frames(60);
    EXPECT_FALSE(toast->inShowing());
    EXPECT_GT(labelNode->localPosition().y, 5 + 10) << "drifts by moveVec after the last show";
    Frames(60);
    EXPECT_FALSE(toast->m_TextOutline->enabled());
    EXPECT_NEAR(toast->numText->color().a, 0, 1e-3) << "faded out";

    // The sign is dropped from the text, and the old total of 15 no longer counts.
    toast->Show(-3);
    EXPECT_EQ(toast->numText->text(), "+ 3") << "a fresh show starts from its own value";
    EXPECT_NEAR(labelNode->localPosition().y, 5, 1e-4) << "back at the start";
}

}  // namespace
}  // namespace rc
