/*
 * Runs display switches under covers loaded from game assets and checks when the covers swallow
 * mouse clicks and how one of them looks over time. The fixture puts a button across the screen
 * and counts its clicks, so a blocked press shows up as an unchanged count. A test installs a
 * cover with UseCover, starts a switch with LoadDisplay, then steps frames and reads the phase
 * flags of the cover to know how far the switch has come.
 */
#include <gtest/gtest.h>

#include "engine/assets/Prefab.hpp"
#include "engine/assets/Resources.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/GraphicRaycaster.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/StandaloneInputModule.hpp"
#include "engine/window/Screen.hpp"
#include "framework/UI/SliderAnim.hpp"
#include "framework/View/NormalSceneLoadingAnim.hpp"
#include "framework/View/ViewControllerNav.hpp"
#include "support/EngineTest.hpp"

namespace rc {
namespace {

class Blank : public ViewController {
    RC_COMPONENT(Blank, ViewController)
};
class Other : public ViewController {
    RC_COMPONENT(Other, ViewController)
};

// A full-screen button under a display stack whose cover comes from the game's own assets;
// each press is a mouse click in the middle of the screen, through the event system.
class CoverBlocksInputTest : public test::EngineTest {
  protected:
    CoverBlocksInputTest() {
        NormalSceneLoadingAnim::StaticType();
        MainSceneUIChangeAnim::StaticType();
        Node* events = Node::Create("EventSystem");
        events->AddComponent<EventSystem>();
        events->AddComponent<StandaloneInputModule>();
        Node* ui = Node::Create("UI");
        ui->AddComponent<Canvas>();
        ui->AddComponent<GraphicRaycaster>();
        Node* b = Node::Create("Button", ui);
        b->AddComponent<Image>();
        auto* rect = b->GetComponent<RectTransform>();
        // Anchors in opposite corners with no extra size stretch the button over its whole parent,
        // so a click in the middle reaches it unless something in front takes it.
        rect->setAnchorMin({0, 0});
        rect->setAnchorMax({1, 1});
        rect->setSizeDelta({0, 0});
        b->AddComponent<Button>()->onClick().AddListener([this] { ++clicks; });
        nav = Node::Create("Nav")->AddComponent<ViewControllerNav>();
    }

    // Instantiates the prefab and installs its T as the animation of the stack. A missing prefab
    // is a non-fatal failure and yields null, as does a prefab without a T on its root node, so
    // callers assert on the result before using it.
    template <class T>
    T* UseCover(const char* path) {
        auto prefab = Resources::Load<Prefab>(path);
        EXPECT_NE(prefab, nullptr) << path;
        Node* n = prefab ? Instantiate(prefab) : nullptr;
        T* anim = n ? n->GetComponent<T>() : nullptr;
        nav->UIChangeAnimation = anim;
        return anim;
    }
    // Runs one frame with the mouse in the middle of the screen: 1 presses the left button, 0
    // releases it and a negative value only moves the mouse.
    void MouseFrame(int pressed) {
        Input::BeginFrame();
        Input::FeedMouseMove(
            {static_cast<float>(Screen::width()) / 2, static_cast<float>(Screen::height()) / 2});
        if (pressed >= 0) Input::FeedMouseButton(0, pressed == 1);
        Frames(1);
    }
    // Whether a click now reaches the button.
    bool ClickLandsNow() {
        // Press and release take a frame each, so every call moves the game on by two frames.
        // Loops that poll with it thereby also advance the animation they are watching.
        const int before = clicks;
        MouseFrame(1);
        MouseFrame(0);
        return clicks > before;
    }

    ViewControllerNav* nav = nullptr;
    int clicks = 0;
};

TEST_F(CoverBlocksInputTest, TheLoadingCoverTakesPressesFromItsStartUntilItsUncoverStarts) {
    auto* cover = UseCover<NormalSceneLoadingAnim>("Scene/Common/UI/BlackSceneLoadingAnimPath");
    ASSERT_NE(cover, nullptr);
    Frames(2);
    EXPECT_TRUE(ClickLandsNow()) << "an idle cover lets presses through";

    nav->LoadDisplay<Blank>();
    bool blockedThroughout = true;
    int tries = 0;
    // The clicks themselves pass the time until the uncover starts. If it never starts, the limit
    // of 300 ends the loop and the assertion on inHideAnim below fails.
    while (!cover->inHideAnim && tries < 300) {
        if (ClickLandsNow()) blockedThroughout = false;
        ++tries;
    }
    EXPECT_TRUE(blockedThroughout) << "no press landed while the screen was covered";
    // Cover 0.2 s and covered loading 0.2 s: about a dozen two-frame presses.
    EXPECT_GE(tries, 10);
    ASSERT_TRUE(cover->inHideAnim);
    EXPECT_TRUE(ClickLandsNow()) << "the fade-out lets presses through";
}

TEST_F(CoverBlocksInputTest, TheLevelsLightCoverBlocksUntilItsFadeEndsOnEverySwitch) {
    auto* cover = UseCover<MainSceneUIChangeAnim>("Scene/Common/UI/MainSceneUIChangeAnim");
    ASSERT_NE(cover, nullptr);
    // One cover instance serves both switches, so the second round shows that it blocks again
    // after having let clicks through.
    for (int load = 0; load < 2; ++load) {
        if (load == 0)
            nav->LoadDisplay<Blank>();
        else
            nav->LoadDisplay<Other>();
        int blocked = 0;
        // The test on blocked makes the body run at least once, even if no phase flag is set yet.
        // The first click that lands ends the loop, and the check of inHideAnim below then tells
        // whether it came too early. A cover that never lets go stops the loop at 201.
        while (cover->inShowAnim || cover->inLoadingAnim || cover->inHideAnim || blocked == 0) {
            if (ClickLandsNow()) break;
            ++blocked;
            if (blocked > 200) break;
        }
        EXPECT_FALSE(cover->inHideAnim) << "switch " << load << ": blocked until the fade ended";
        EXPECT_GT(blocked, 10) << "switch " << load;
        EXPECT_TRUE(ClickLandsNow()) << "switch " << load << ": free again afterwards";
    }
}

TEST_F(CoverBlocksInputTest, TheLoadingScreenFadesInRunsItsBarAndLabelAndFadesOut) {
    SliderAnim::StaticType();
    auto* cover = UseCover<NormalSceneLoadingAnim>(
        "Scene/Common/UI/NormalSceneLoadingAnim/NormalSceneLoadingAnim");
    ASSERT_NE(cover, nullptr);
    ASSERT_TRUE(cover->sliderAnim && cover->inloadingText);
    Image* backdrop = cover->trans->GetComponent<Image>();
    ASSERT_NE(backdrop, nullptr);
    EXPECT_FLOAT_EQ(backdrop->color().a, 0) << "clear until the first switch";

    nav->LoadDisplay<Blank>();
    std::vector<std::string> labels;
    float peakAlpha = 0;
    while (!cover->inHideAnim && labels.size() < 400) {
        Frames(1);
        peakAlpha = std::max(peakAlpha, backdrop->color().a);
        const std::string& t = cover->inloadingText->text();
        // A label is stored only when it differs from the last one. The first entry is whatever
        // text the loading phase starts with, so the comparison below skips it and checks the next
        // three, which needs at least four entries.
        if (cover->inLoadingAnim && (labels.empty() || labels.back() != t)) labels.push_back(t);
    }
    EXPECT_FLOAT_EQ(peakAlpha, 1);
    ASSERT_GE(labels.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(labels.begin() + 1, labels.begin() + 4),
              (std::vector<std::string>{"Loading.", "Loading..", "Loading..."}));
    EXPECT_EQ(cover->sliderAnim->loadingProgressText->text(), "100.0%");
    // Enough frames for the fade-out to finish. The cover must then be back in its starting state,
    // clear, inactive and with its bar reset, because the next switch uses the same instance.
    Frames(40);
    EXPECT_FALSE(cover->inHideAnim);
    EXPECT_FLOAT_EQ(backdrop->color().a, 0);
    EXPECT_FALSE(cover->trans->activeSelf());
    EXPECT_EQ(cover->sliderAnim->loadingProgressText->text(), "7.0%") << "the bar starts over";
}

}  // namespace
}  // namespace rc
