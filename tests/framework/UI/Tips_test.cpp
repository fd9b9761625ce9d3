/*
 * Checks two small UI pieces: a toast that fades in, fades out and destroys itself, and a list of
 * toggles that reports the selected id. Each fixture builds its nodes in code and hands the tests
 * a ready component. The toast tests step frames and compare alpha and scale with the time passed;
 * the list tests collect reported ids in `selected` and change toggles before and after the quiet
 * start.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Node.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
#include "framework/UI/ListTogglesGroup.hpp"
#include "framework/UI/TipsBase.hpp"
#include "support/EngineTest.hpp"

namespace rc {
namespace {

// Holds one toast copied from a detached template, with linear curves so that progress follows
// time evenly.
class ToastTipsTest : public test::EngineTest {
  protected:
    ToastTipsTest() {
        auto tmpl = Node::CreateDetached("Toast");
        tmpl->AddComponent<Image>()->setColor({0, 0, 0, 0.6f});
        Node::Create("Label", tmpl.get())->AddComponent<Text>();
        Node* fx = Node::Create("Fx", tmpl.get());
        auto* t = tmpl->AddComponent<ToastTips>();
        t->fxPref = fx;
        for (AnimationCurve* c : {&t->alphaFadeInCurve, &t->alphaFadeOutCurve, &t->scaleFadeInCurve,
                                  &t->scaleFadeOutCurve})
            *c = AnimationCurve::Linear(0, 0, 1, 1);
        // The template is complete before it is copied, so the copy starts life with its curves,
        // label and effect in place.
        toast = Instantiate(*tmpl)->GetComponent<ToastTips>();
    }
    float Alpha() const { return toast->node().GetComponent<Image>()->color().a; }

    ToastTips* toast = nullptr;
};

TEST_F(ToastTipsTest, ShowFadesAndScalesInWithinAFifthOfASecond) {
    ASSERT_NE(toast->contentText.get(), nullptr) << "the label is found among the children";
    EXPECT_FALSE(toast->fxPref->activeSelf()) << "the effect template is hidden";
    toast->SetContent("Catch it!");
    EXPECT_EQ(toast->contentText->text(), "Catch it!");
    toast->Show();
    EXPECT_TRUE(toast->isShowing());
    EXPECT_EQ(toast->node().localScale().x, 0);
    EXPECT_EQ(Alpha(), 0);
    // Six frames at 60 a second are 0.1 s, about half of the fade; the seven that follow bring it
    // to about 0.22 s, past its end.
    Frames(6);
    EXPECT_GT(Alpha(), 0.2f);
    EXPECT_LT(Alpha(), 1);
    Frames(7);
    EXPECT_FLOAT_EQ(Alpha(), 1) << "fully opaque 0.2 s after Show, over its designed 0.6";
    EXPECT_FLOAT_EQ(toast->node().localScale().x, 1);
}

TEST_F(ToastTipsTest, HideGrowsAndFadesItOutAndThenItIsGone) {
    toast->Show();
    Frames(15);
    // `toast` dangles once the toast destroys itself, so its end is read from this reference.
    const Ref<ToastTips> alive(toast);
    toast->Hide();
    EXPECT_FALSE(toast->isShowing());
    // 0.2 s is half of the fade-out; 14 more frames make about 0.43 s, just past 0.4.
    Frames(12);
    ASSERT_TRUE(alive);
    EXPECT_GT(toast->node().localScale().x, 1.2f);
    EXPECT_GT(Alpha(), 0);
    Frames(14);
    EXPECT_FALSE(alive) << "destroyed once the 0.4 s fade is over";
}

TEST_F(ToastTipsTest, TheEffectIsACopyThatGoesAfterFiveSeconds) {
    toast->Show();
    Node* copy = nullptr;
    // The copy is a root node, while the hidden original stays under the toast and is not met
    // here.
    for (const auto& n : scene().roots())
        if (n->name() == "Fx") copy = n.get();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->activeSelf());
    const Ref<Node> fx(copy);
    Frames(60 * 5 + 5);
    EXPECT_FALSE(fx);
}

class ListTogglesGroupTest : public test::EngineTest {
  protected:
    ListTogglesGroupTest() {
        Node* root = Node::Create("Languages");
        group = root->AddComponent<ToggleGroup>();
        // Lets the group have no toggle on, the state expected when no item matches the default.
        group->setAllowSwitchOff(true);
        list = root->AddComponent<ListTogglesGroup>();
        for (int id : {0, 1, 2}) {
            Node* n = Node::Create("Item", root);
            toggles.push_back(n->AddComponent<Toggle>());
            auto* item = n->AddComponent<ListToggleItem>();
            item->id = id;
            list->toggleItems.emplace_back(item);
        }
    }
    // Returns what has been reported so far, including ids from earlier calls.
    std::vector<int> Init(int defaultValue) {
        list->Init([this](int id) { selected.push_back(id); }, defaultValue);
        return selected;
    }

    ToggleGroup* group = nullptr;
    ListTogglesGroup* list = nullptr;
    std::vector<Toggle*> toggles;
    std::vector<int> selected;
};

TEST_F(ListTogglesGroupTest, TheDefaultIsSelectedAndReportedAndPlayerTapsAfterTheQuietStart) {
    EXPECT_EQ(Init(1), std::vector<int>{1});
    EXPECT_TRUE(toggles[1]->isOn());
    // Setting the Toggle itself stands in for a tap; setting it through its ListToggleItem, as
    // further down, counts as a change by code.
    toggles[2]->setIsOn(true);
    EXPECT_EQ(selected, std::vector<int>{1}) << "within half a second of creation: not reported";
    Frames(40);
    toggles[0]->setIsOn(true);
    EXPECT_EQ(selected, (std::vector<int>{1, 0})) << "a tap that turns an item on is reported";
    EXPECT_FALSE(toggles[2]->isOn()) << "one of the group at a time";
    list->toggleItems[1]->setIsOn(true);
    EXPECT_EQ(selected, (std::vector<int>{1, 0})) << "a change by code is not";
}

TEST_F(ListTogglesGroupTest, WithoutAnItemForTheDefaultNothingIsSelected) {
    // One toggle starts on, so Init has to clear it and not merely refrain from selecting.
    toggles[0]->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(Init(7).empty());
    for (Toggle* t : toggles) EXPECT_FALSE(t->isOn());
    // Items 0 and 1 take the ids 5 and 7, so the default 7 now selects item 1; item 2 has no value
    // and keeps its position, 2.
    const std::vector<int> values{5, 7};
    list->Init([this](int id) { selected.push_back(id); }, &values, 7);
    EXPECT_EQ(selected, std::vector<int>{7});
    EXPECT_TRUE(toggles[1]->isOn()) << "ids come from the value list by position";
    EXPECT_EQ(list->toggleItems[2]->id, 2) << "and the position beyond its end";
}

}  // namespace
}  // namespace rc
