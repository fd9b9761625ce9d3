/*
 * Checks a widget that fades its images, texts and raw images in and out together. The fixture
 * builds a template whose three graphics have different alphas, copies it under a holder node and
 * runs one frame. Tests call Show, Hide or SetAlpha, advance by quarter-second frames and read the
 * alphas back, while callbacks add their names to `calls` so that their timing and number can be
 * checked.
 */
#include "framework/UI/AlphaShowHideUI.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Node.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "support/EngineTest.hpp"

namespace rc::alpha_show_hide_ui_test {
namespace {

// Frames of a quarter second: exact in binary, so the fades' timers land on known points.
constexpr double kQuarter = 0.25;

class AlphaShowHideUITest : public test::EngineTest {
  protected:
    AlphaShowHideUITest() {
        AlphaShowHideUI::StaticType();
        // Built as a widget asset is: the graphics are there before the widget is created.
        holder = Node::Create("Holder");
        auto tmpl = Node::CreateDetached("Widget");
        Node::Create("Icon", tmpl.get())->AddComponent<Image>()->setColor({1, 0, 0, 0.5f});
        Node::Create("Label", tmpl.get())->AddComponent<Text>()->setColor({0, 0, 1, 1});
        Node::Create("Photo", tmpl.get())->AddComponent<RawImage>()->setColor({0, 1, 0, 0.25f});
        auto* w = tmpl->AddComponent<AlphaShowHideUI>();
        // Showing takes one second and hiding half a second, which is four and two frames of a
        // quarter second.
        w->showAnimTime = 1;
        w->hideAnimTime = 0.5f;
        // The widget under test is the copy. The template is released at the end of this
        // constructor, so no pointer into it may be kept.
        widget = Instantiate(*tmpl, holder)->GetComponent<AlphaShowHideUI>();
        Frames(1, kQuarter);
    }

    // Asking for the base class Graphic finds the Image, Text or RawImage alike.
    Graphic* Of(const char* child) const {
        return widget->node().Find(child)->GetComponent<Graphic>();
    }
    std::vector<float> Alphas() const {
        return {Of("Icon")->color().a, Of("Label")->color().a, Of("Photo")->color().a};
    }
    // The name is captured by value, because the callback runs in a later frame, after the
    // argument is gone.
    std::function<void()> Note(std::string what) {
        return [this, what] { calls.push_back(what); };
    }

    Node* holder = nullptr;
    AlphaShowHideUI* widget = nullptr;
    std::vector<std::string> calls;
};

// The alphas are kept in one list for each kind of graphic. They are the targets Show fades to, so
// they must be taken before any fade changes the colours.
TEST_F(AlphaShowHideUITest, CreationCapturesTheDesignedAlphasAndTheTools) {
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->imgAlphas, std::vector<float>{0.5f});
    EXPECT_EQ(widget->txtAlphas, std::vector<float>{1});
    EXPECT_EQ(widget->rawAlphas, std::vector<float>{0.25f});
    EXPECT_EQ(widget->MZuiAnimTools.get(), widget->GetComponent<ZUIAnimTools>());
    EXPECT_FLOAT_EQ(widget->showAnimTime, 1) << "durations come with the asset";
    EXPECT_FALSE(widget->isShowing);
}

TEST_F(AlphaShowHideUITest, ShowFadesFromZeroToTheDesignedAlphasThenCallsBack) {
    widget->Show(Note("shown"));
    EXPECT_TRUE(widget->isShowing);
    EXPECT_EQ(Alphas(), (std::vector<float>{0, 0, 0})) << "transparent at once";
    // Two quarters are half of the one-second fade, so each graphic has half of its own designed
    // alpha: 0.25 of 0.5 for the icon, 0.5 of 1 for the label.
    Frames(2, kQuarter);
    // Half way along the default curve, flat at both ends, is half the weight.
    EXPECT_FLOAT_EQ(Of("Icon")->color().a, 0.25f);
    EXPECT_FLOAT_EQ(Of("Label")->color().a, 0.5f);
    EXPECT_TRUE(calls.empty());
    // Five quarters have now passed, one more than the fade needs, and the callback is still
    // recorded only once.
    Frames(3, kQuarter);
    EXPECT_EQ(Alphas(), (std::vector<float>{0.5f, 1, 0.25f}));
    EXPECT_EQ(Of("Icon")->color(), (Color{1, 0, 0, 0.5f})) << "only the alpha moves";
    EXPECT_EQ(calls, std::vector<std::string>{"shown"});
}

TEST_F(AlphaShowHideUITest, HideFadesToZeroThenCallsBack) {
    widget->Hide(Note("hidden"));
    EXPECT_FALSE(widget->isShowing);
    EXPECT_EQ(Alphas(), (std::vector<float>{0.5f, 1, 0.25f})) << "nothing jumps";
    // One quarter is half of the half-second fade, so the label has gone from 1 to 0.5.
    Frames(1, kQuarter);
    EXPECT_FLOAT_EQ(Of("Label")->color().a, 0.5f);
    Frames(2, kQuarter);
    EXPECT_EQ(Alphas(), (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(calls, std::vector<std::string>{"hidden"});
}

// Show makes the graphics transparent at once, but under an inactive holder no fade starts.
// Activating the holder later does not make up for it, so the alphas stay at zero.
TEST_F(AlphaShowHideUITest, AnInactiveWidgetStaysTransparentAndNeverCallsBack) {
    holder->SetActive(false);
    widget->Show(Note("shown"));
    EXPECT_TRUE(widget->isShowing) << "the request is recorded all the same";
    widget->Hide(Note("hidden"));
    EXPECT_FALSE(widget->isShowing);
    holder->SetActive(true);
    // Three seconds is longer than both fades together, so a fade or callback that was merely
    // delayed would show up here.
    Frames(12, kQuarter);
    EXPECT_EQ(Alphas(), (std::vector<float>{0, 0, 0}));
    EXPECT_TRUE(calls.empty());
}

// The value replaces each alpha and is not scaled by the designed one: the photo, designed at
// 0.25, also ends at 0.75 and keeps its colour.
TEST_F(AlphaShowHideUITest, SetAlphaSetsEveryGraphicAtOnce) {
    widget->SetAlpha(0.75f);
    EXPECT_EQ(Alphas(), (std::vector<float>{0.75f, 0.75f, 0.75f}));
    EXPECT_EQ(Of("Photo")->color(), (Color{0, 1, 0, 0.75f}));
}

}  // namespace
}  // namespace rc::alpha_show_hide_ui_test
