/*
 * Drives the fades, moves and colour changes of ZUIAnimTools through a real engine, frame by
 * frame, and checks the values written, the run state of the returned handles and the moment the
 * end actions run. The fixture puts the tools on a panel node and the animated graphics mostly
 * under a child root, so switching off or destroying the panel hits both. Fades and moves hand
 * their end action to a DoActionDelay component on the tools' node, timed apart from the routine
 * that writes values, whereas colour changes call back from the routine itself. Many expectations
 * below follow from that split.
 */
#include "framework/Anim/ZUIAnimTools.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "engine/platform/Log.hpp"
#include "support/EngineTest.hpp"

namespace rc::zuianim_tools_test {
namespace {

using EaseType = ZUIAnimTools::EaseType;

// Frames of a quarter second: exact in binary, so timers and due times land on known frames.
constexpr double kQuarter = 0.25;

// Compares channel by channel with float tolerance, for colours that come out of arithmetic. Where
// a final value has to be exact, the tests use EXPECT_EQ on the whole colour or alpha instead.
void ExpectColor(const Color& actual, const Color& expected, const std::string& what) {
    EXPECT_FLOAT_EQ(actual.r, expected.r) << what;
    EXPECT_FLOAT_EQ(actual.g, expected.g) << what;
    EXPECT_FLOAT_EQ(actual.b, expected.b) << what;
    EXPECT_FLOAT_EQ(actual.a, expected.a) << what;
}

// Creates a child node of the given parent and puts one graphic on it. Passing another graphic's
// node as parent nests them, which is how tests get a label inside an image.
template <class T>
T* AddGraphic(Node* parent, const std::string& name, const Color& color) {
    auto* graphic = Node::Create(name, parent)->AddComponent<T>();
    graphic->setColor(color);
    return graphic;
}

// Root is a child of the node carrying the tools, so panel->SetActive(false) or Destroy(panel)
// affects the tools, their scheduler and the targets together. Tests that need these apart create
// further nodes outside the panel.
class ZUIAnimToolsTest : public test::EngineTest {
  protected:
    ZUIAnimToolsTest() {
        panel = Node::Create("Panel");
        tools = panel->AddComponent<ZUIAnimTools>();
        root = Node::Create("Root", panel);
        // One frame so the clocks carry a quarter-second step when an animation starts.
        Frames(1, kQuarter);
    }

    // Builds an end action that appends its text to calls. A second run would append the text
    // again, so checks on the size of calls also catch an action that fires twice. The action
    // refers to the fixture and must not outlive it.
    std::function<void()> Note(std::string what) {
        return [this, what] { calls.push_back(std::move(what)); };
    }
    // Looks at the panel node alone, since the tools queue their end actions on a component of
    // their own node.
    size_t Schedulers() const {
        std::vector<DoActionDelay*> found;
        panel->GetComponents(found);
        return found.size();
    }

    Node* panel = nullptr;
    ZUIAnimTools* tools = nullptr;
    Node* root = nullptr;
    // Texts of the end actions that have run, in the order they ran.
    std::vector<std::string> calls;
};

// Three different start alphas show that each graphic is scaled from its own value. After the
// first frame the label is at 0.5 * 0.75 = 0.375 and the second image at 0.75 * 0.75 = 0.5625, so
// a shared start value would fail at once. The label hangs under the first image to show that
// nested graphics are gathered too.
TEST_F(ZUIAnimToolsTest, FadeTakesEveryGraphicFromItsOwnAlphaAndKeepsItsColour) {
    auto* a = AddGraphic<Image>(root, "A", {0.2f, 0.4f, 0.6f, 1});
    auto* text = AddGraphic<Text>(&a->node(), "Label", {0.9f, 0.1f, 0.3f, 0.5f});
    auto* b = AddGraphic<Image>(root, "B", {0.5f, 0.5f, 0.25f, 0.75f});

    auto handle = tools->UIAlpha(root, 0, 1, Note("faded"), EaseType::Line);
    ASSERT_TRUE(handle.IsRunning());
    EXPECT_FLOAT_EQ(a->color().a, 1) << "nothing moves in the frame of the call";

    // Line: each frame's alpha is start * (1 - timer), on the quarter-second frames.
    for (float done : {0.25f, 0.5f, 0.75f}) {
        Frames(1, kQuarter);
        SCOPED_TRACE(done);
        EXPECT_FLOAT_EQ(a->color().a, 1 - done);
        EXPECT_FLOAT_EQ(text->color().a, 0.5f * (1 - done));
        EXPECT_FLOAT_EQ(b->color().a, 0.75f * (1 - done));
    }
    EXPECT_TRUE(calls.empty());
    // The fourth quarter brings both clocks to 1: the end action is due now, while the routine
    // still needs the step after it.
    Frames(1, kQuarter);
    EXPECT_EQ(calls, std::vector<std::string>{"faded"}) << "after the time, in real time";
    // The timer sits exactly on the time: one more step, past it, before the routine ends.
    EXPECT_TRUE(handle.IsRunning());
    Frames(1, kQuarter);
    EXPECT_FALSE(handle.IsRunning());
    ExpectColor(a->color(), {0.2f, 0.4f, 0.6f, 0}, "first image");
    ExpectColor(text->color(), {0.9f, 0.1f, 0.3f, 0}, "label");
    ExpectColor(b->color(), {0.5f, 0.5f, 0.25f, 0}, "second image");
    // Two more seconds, twice the length of the fade, leave room for a wrongly repeated end action
    // to show up.
    Frames(8, kQuarter);
    EXPECT_EQ(calls.size(), 1u) << "the end action runs once";
}

// The default frame step and a time of 0.3 are not exact in binary, so the timer need not land on
// the end time. The comparisons are exact all the same: the last write has to be the target
// itself, not a start alpha scaled by a tiny remainder.
TEST_F(ZUIAnimToolsTest, FadeOfAPanelAtSixtyFramesEndsExactlyOnTheTarget) {
    auto* a = AddGraphic<Image>(root, "A", {1, 0, 0, 1});
    auto* b = AddGraphic<Image>(root, "B", {0, 1, 0, 0.6f});
    auto* label = AddGraphic<Text>(root, "Label", {0, 0, 1, 0.3f});
    auto handle = tools->UIAlpha(root, 0, 0.3f, Note("hidden"), EaseType::Line);
    Frames(30);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(a->color(), (Color{1, 0, 0, 0}));
    EXPECT_EQ(b->color(), (Color{0, 1, 0, 0}));
    EXPECT_EQ(label->color(), (Color{0, 0, 1, 0}));
    EXPECT_EQ(calls, std::vector<std::string>{"hidden"});
}

// One row of the parameterised test. The name becomes part of the test's name, so it has to be
// unique and made of letters, digits or underscores.
struct EaseCase {
    const char* name;
    EaseType ease;
    float quarter;  // eased weight at a quarter of the time
};

class ZUIAnimToolsEaseTest : public ZUIAnimToolsTest,
                             public ::testing::WithParamInterface<EaseCase> {};

// Fades two graphics towards 1 from 0 and from 0.5, so the weight is checked both bare and scaled
// to the remaining distance. For Curve the second gives 0.5 + 0.5 * 0.15625 = 0.578125.
TEST_P(ZUIAnimToolsEaseTest, ShapesTheFadeAndEndsExactlyOnTheTarget) {
    const EaseCase& c = GetParam();
    auto* image = AddGraphic<Image>(root, "Image", {1, 1, 1, 0});
    auto* raw = AddGraphic<RawImage>(root, "Raw", {1, 1, 1, 0.5f});
    auto handle = tools->UIAlpha(root, 1, 1, {}, c.ease);
    Frames(1, kQuarter);
    EXPECT_NEAR(image->color().a, c.quarter, 1e-6f);
    EXPECT_NEAR(raw->color().a, 0.5f + 0.5f * c.quarter, 1e-6f);
    // Three of these frames bring the timer to 1 and the fourth takes it past, which ends the
    // routine.
    Frames(4, kQuarter);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(image->color().a, 1.0f);
    EXPECT_EQ(raw->color().a, 1.0f);
}

// At t = 0.25 the curve gives 3 * 0.0625 - 2 * 0.015625 = 0.15625. The value 7 stands for an ease
// the enum does not name and is expected to behave like OutSine, so the sine is the fallback.
INSTANTIATE_TEST_SUITE_P(
    Eases, ZUIAnimToolsEaseTest,
    ::testing::Values(EaseCase{"Curve", EaseType::Curve, 0.15625f},  // 3t^2 - 2t^3
                      EaseCase{"Line", EaseType::Line, 0.25f},
                      EaseCase{"OutSine", EaseType::OutSine, 0.38268343f},  // sin(pi / 8)
                      EaseCase{"Unknown", static_cast<EaseType>(7), 0.38268343f}),
    [](const ::testing::TestParamInfo<EaseCase>& info) { return std::string(info.param.name); });

// The sine runs over a quarter turn: 0.5 gives sin(pi / 4), about 0.7071. Inputs below 0 and above
// 1 are held at the ends, and the ends are compared exactly because a fade's last value depends on
// them.
TEST(ZUIAnimToolsEvaluate, OutSineClampsItsProgressAndReachesOneExactly) {
    EXPECT_EQ(ZUIAnimTools::OnSineEvaluate(-1), 0.0f);
    EXPECT_EQ(ZUIAnimTools::OnSineEvaluate(0), 0.0f);
    EXPECT_FLOAT_EQ(ZUIAnimTools::OnSineEvaluate(0.5f), 0.70710677f);
    EXPECT_EQ(ZUIAnimTools::OnSineEvaluate(1), 1.0f);
    EXPECT_EQ(ZUIAnimTools::OnSineEvaluate(3), 1.0f);
    EXPECT_EQ(ZUIAnimTools::OnLineEvaluate(1.5f), 1.5f) << "Line is not clamped";
}

// UIAlpha is called without an ease here, so it takes the curve. The replacement rises from 0 to
// 2, giving 0.5 at a quarter of the time, where the default curve would give 0.15625.
TEST_F(ZUIAnimToolsTest, InitCurveAndTheCurveFieldShapeTheCurveEase) {
    auto* image = AddGraphic<Image>(root, "Image", {1, 1, 1, 0});
    tools->InitCurve(AnimationCurve::Linear(0, 0, 1, 2));
    tools->UIAlpha(root, 1, 1);
    Frames(1, kQuarter);
    EXPECT_FLOAT_EQ(image->color().a, 0.5f);

    // Prefabs set it by its field name.
    const FieldInfo* field = ZUIAnimTools::StaticType().FindField("curve");
    ASSERT_NE(field, nullptr);
    LoadContext ctx(panel, nullptr);
    // The keys are pairs of time and value. Halfway between 0 and 4 is 2, while the curve set by
    // InitCurve above would give 1, so the read has replaced it.
    field->read(*tools, nlohmann::json::parse("[[0, 0], [1, 4]]"), ctx);
    EXPECT_FLOAT_EQ(tools->curve.Evaluate(0.5f), 2);
    // A newly built component still has the default, so the changes above stay with the one
    // instance.
    EXPECT_FLOAT_EQ(ZUIAnimTools().curve.Evaluate(0.25f), 0.15625f) << "the default ease-in-out";
}

// The default for missing entries is looked up in the order images, texts, raw images. Here the
// image list {1, 0.5} supplies 1, which goes to the third image and to the text, while the raw
// image has its own entry, 0.25.
TEST_F(ZUIAnimToolsTest, PerElementFadeFillsShortListsWithTheFirstEntryOfTheFirstNonEmptyList) {
    std::vector<Image*> images;
    for (const char* name : {"I0", "I1", "I2"})
        images.push_back(AddGraphic<Image>(root, name, {1, 1, 1, 0}));
    auto* text = AddGraphic<Text>(root, "T", {1, 1, 1, 0});
    auto* raw = AddGraphic<RawImage>(root, "R", {1, 1, 1, 0});
    tools->UIAlpha(root, {1, 0.5f}, {}, {0.25f}, 0.5f, {}, EaseType::Line);
    Frames(4, kQuarter);
    EXPECT_EQ(images[0]->color().a, 1.0f);
    EXPECT_EQ(images[1]->color().a, 0.5f);
    EXPECT_EQ(images[2]->color().a, 1.0f) << "beyond its list: the first entry of the first list";
    EXPECT_EQ(text->color().a, 1.0f) << "an empty list: the same default";
    EXPECT_EQ(raw->color().a, 0.25f);

    // With the image list empty the default comes from the text list.
    tools->UIAlpha(root, {}, {0.75f}, {}, 0.5f, {}, EaseType::Line);
    Frames(4, kQuarter);
    for (Image* image : images) EXPECT_EQ(image->color().a, 0.75f);
    EXPECT_EQ(raw->color().a, 0.75f);
}

// With three empty lists there is no first entry to fall back on, so no fade starts. The end
// action does not depend on the routine and is still due after 0.5, on the second frame.
TEST_F(ZUIAnimToolsTest, PerElementFadeWithNoTargetsChangesNothingButStillCallsBackOnTime) {
    auto* image = AddGraphic<Image>(root, "I", {1, 1, 1, 0.4f});
    auto handle = tools->UIAlpha(root, {}, {}, {}, 0.5f, Note("end"), EaseType::Line);
    EXPECT_FALSE(handle.IsRunning());
    Frames(1, kQuarter);
    EXPECT_TRUE(calls.empty());
    Frames(1, kQuarter);
    EXPECT_EQ(calls, std::vector<std::string>{"end"});
    EXPECT_EQ(image->color().a, 0.4f);
}

// The alphas have to be recorded before SetImgTxtAlpha zeroes them, otherwise the lists would hold
// zeros. Reading and fading gather the graphics in the same order, so each list entry returns to
// the graphic it came from.
TEST_F(ZUIAnimToolsTest, RecordedOpacitiesFadeBackWithThePerElementForm) {
    auto* a = AddGraphic<Image>(root, "A", {1, 1, 1, 0.9f});
    auto* b = AddGraphic<Image>(root, "B", {1, 1, 1, 0.3f});
    auto* label = AddGraphic<Text>(root, "L", {1, 1, 1, 0.6f});
    auto* raw = AddGraphic<RawImage>(root, "R", {1, 1, 1, 0.2f});
    std::vector<float> img, txt, rawAlpha;
    ZUIAnimTools::GetImgTxtAlpha(root, img, txt, rawAlpha);
    tools->SetImgTxtAlpha(root, 0);
    tools->UIAlpha(root, img, txt, rawAlpha, 0.5f);
    Frames(4, kQuarter);
    EXPECT_FLOAT_EQ(a->color().a, 0.9f);
    EXPECT_FLOAT_EQ(b->color().a, 0.3f);
    EXPECT_FLOAT_EQ(label->color().a, 0.6f);
    EXPECT_FLOAT_EQ(raw->color().a, 0.2f);
}

// The handle is finished straight away because there is nothing to write, yet the end action keeps
// its full delay. UIColor differs: with nothing to colour it calls back as it starts.
TEST_F(ZUIAnimToolsTest, ASubtreeWithoutGraphicsEndsAtOnceAndCallsBackAfterTheTime) {
    Node::Create("Empty", root);
    auto handle = tools->UIAlpha(root, 0, 0.5f, Note("end"));
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_TRUE(calls.empty());
    Frames(1, kQuarter);
    EXPECT_TRUE(calls.empty());
    Frames(1, kQuarter);
    EXPECT_EQ(calls, std::vector<std::string>{"end"});
}

// The tools sit on the panel, so they cannot run a routine while it is off. The end action then
// runs inside the call, which keeps callers that wait for it from hanging.
TEST_F(ZUIAnimToolsTest, FadeOnAnInactiveNodeCallsBackAtOnceLogsOneErrorAndLeavesTheAlpha) {
    auto* image = AddGraphic<Image>(root, "I", {1, 1, 1, 0.8f});
    panel->SetActive(false);
    LogCapture log;
    auto handle = tools->UIAlpha(root, 0, 0.5f, Note("end"));
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(calls, std::vector<std::string>{"end"});
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find("not active in the hierarchy"), std::string::npos)
        << log.errors()[0];
    EXPECT_EQ(Schedulers(), 0u) << "nothing was queued";
    // Switching the panel back on must not revive the fade: the alpha stays at 0.8 and the end
    // action does not run again.
    panel->SetActive(true);
    Frames(4, kQuarter);
    EXPECT_EQ(image->color().a, 0.8f);
    EXPECT_EQ(calls.size(), 1u);
}

// An end action may delete the very object whose method is calling it, so after such a call the
// tools must not touch their own members. Two paths are covered: the first step of a colour
// routine and the immediate call on an inactive node.
TEST_F(ZUIAnimToolsTest, AnEndActionCalledAtOnceMayDestroyTheComponent) {
    auto* colourer = Node::Create("Colourer")->AddComponent<ZUIAnimTools>();
    // The raw pointer dangles once the component is destroyed; the Ref turns false instead and can
    // be tested.
    Ref<ZUIAnimTools> colourerRef(colourer);
    // Nothing to colour under the root: the end action runs from the routine's first step.
    colourer->UIColor(root, Color::red(), 1, [colourer] { DestroyImmediate(colourer); });
    EXPECT_FALSE(colourerRef);

    panel->SetActive(false);
    LogCapture log;
    tools->UIAlpha(root, 0, 0.5f, [this] { DestroyImmediate(tools); });
    EXPECT_EQ(log.errors().size(), 1u);
    // The fixture's tools pointer is dangling by now, so the check goes through the node.
    EXPECT_EQ(panel->GetComponent<ZUIAnimTools>(), nullptr);
    Frames(1, kQuarter);
}

// What counts is whether the node of the tools is active, not the target's. The first frame
// completes the quarter-second fade and the second lets the routine end.
TEST_F(ZUIAnimToolsTest, ATargetUnderAnInactiveNodeStillFadesWhenTheToolsAreActive) {
    Node* hidden = Node::Create("Hidden", panel);
    auto* image = AddGraphic<Image>(hidden, "I", {1, 1, 1, 1});
    hidden->SetActive(false);
    tools->UIAlpha(hidden, 0, 0.25f, {}, EaseType::Line);
    Frames(2, kQuarter);
    EXPECT_EQ(image->color().a, 0.0f) << "inactive graphics are part of the subtree";
}

// Unlike the single-target form, this one queues its end action even when the panel is off.
TEST_F(ZUIAnimToolsTest, PerElementFadeDoesNotLookAtActivity) {
    AddGraphic<Image>(root, "I", {1, 1, 1, 1});
    panel->SetActive(false);
    LogCapture log;
    tools->UIAlpha(root, {0}, {}, {}, 0.5f, Note("end"));
    EXPECT_TRUE(calls.empty()) << "queued, not called at once";
    EXPECT_EQ(Schedulers(), 1u);
    Frames(4, kQuarter);
    EXPECT_TRUE(calls.empty()) << "its scheduler sits on the inactive node";
    // One frame is enough although the delay was 0.5 and a frame is 0.25: the time spent inactive
    // counts towards the delay, and the overdue action runs at the first chance.
    panel->SetActive(true);
    Frames(1, kQuarter);
    EXPECT_EQ(calls, std::vector<std::string>{"end"});
}

// Fades and colour changes report completion inside the call when their root is null. RectMove
// instead keeps the delay, so its callers still see the end action after 0.5.
TEST_F(ZUIAnimToolsTest, MissingNodes) {
    LogCapture log;
    EXPECT_FALSE(tools->UIAlpha(nullptr, 0, 1, Note("single")).IsRunning());
    EXPECT_EQ(log.errors(), std::vector<std::string>{"imgTxt == null!"});
    EXPECT_FALSE(tools->UIAlpha(nullptr, {0}, {0}, {0}, 1, Note("per-element")).IsRunning());
    EXPECT_FALSE(tools->UIColor(nullptr, Color::red(), 1, Note("colour")).IsRunning());
    EXPECT_EQ(calls, (std::vector<std::string>{"single", "per-element", "colour"}))
        << "all called at once";
    EXPECT_EQ(log.errors().size(), 1u) << "only the single-target fade logs";

    // A move without a rectangle moves nothing, and its end action is still due on time.
    calls.clear();
    tools->RectMove(nullptr, {1, 1}, 0.5f, Note("move"), EaseType::Line);
    EXPECT_TRUE(calls.empty());
    Frames(2, kQuarter);
    EXPECT_EQ(calls, std::vector<std::string>{"move"});

    ZUIAnimTools::SetImgTxtAlpha(nullptr, 0);
    ZUIAnimTools::SetImgTxtColor(nullptr, Color::red(), true);
    // The lists start filled so that finding them empty proves they are cleared even for a null
    // root.
    std::vector<float> img{1}, txt{1}, raw{1};
    ZUIAnimTools::GetImgTxtAlpha(nullptr, img, txt, raw);
    EXPECT_TRUE(img.empty() && txt.empty() && raw.empty());
}

// StopAllAnim ends the routines but does not reach the scheduler. Both end actions are therefore
// still due one second after the calls, in the order they were queued.
TEST_F(ZUIAnimToolsTest, StopAllAnimLeavesTheOpacityWhereItIsAndTheEndActionStillRuns) {
    auto* image = AddGraphic<Image>(root, "I", {1, 1, 1, 1});
    auto fade = tools->UIAlpha(root, 0, 1, Note("fade"), EaseType::Line);
    auto move = tools->RectMove(&image->rectTransform(), {100, 0}, 1, Note("move"), EaseType::Line);
    Frames(2, kQuarter);
    tools->StopAllAnim();
    EXPECT_FALSE(fade.IsRunning());
    EXPECT_FALSE(move.IsRunning());
    // Read back rather than assumed, because the move has already taken a step in its call besides
    // those of the two frames.
    const Vec2 stoppedAt = image->rectTransform().anchoredPosition();
    Frames(1, kQuarter);
    EXPECT_FLOAT_EQ(image->color().a, 0.5f);
    EXPECT_EQ(image->rectTransform().anchoredPosition(), stoppedAt);
    EXPECT_TRUE(calls.empty());
    Frames(1, kQuarter);
    EXPECT_EQ(calls, (std::vector<std::string>{"fade", "move"}));
    EXPECT_FLOAT_EQ(image->color().a, 0.5f);
}

// At half speed a real quarter second advances the fade by 0.125. After four frames the real clock
// has reached 1 and the end action runs, while the alpha is at 0.5; four more frames finish the
// fade.
TEST_F(ZUIAnimToolsTest, ValuesFollowScaledTimeAndEndActionsRealTime) {
    auto* image = AddGraphic<Image>(root, "I", {1, 1, 1, 0});
    Time::setTimeScale(0.5f);
    // Lets the clocks pick up the scaled step before the fade starts.
    Frames(1, kQuarter);
    tools->UIAlpha(root, 1, 1, Note("end"), EaseType::Line);
    Frames(4, kQuarter);
    EXPECT_EQ(calls, std::vector<std::string>{"end"});
    EXPECT_FLOAT_EQ(image->color().a, 0.5f) << "in slow motion the end action comes first";
    Frames(4, kQuarter);
    EXPECT_EQ(image->color().a, 1.0f);
}

// Paused, with a time of zero, progress would be 0 / 0. That NaN would spread into every colour
// and position computed from it, so a zero time has to count as fully done.
TEST_F(ZUIAnimToolsTest, AZeroTimeNeverWritesNaNEvenWhileTheGameIsPaused) {
    auto* faded = AddGraphic<Image>(root, "Faded", {1, 1, 1, 1});
    Node* other = Node::Create("Other", panel);
    auto* coloured = AddGraphic<Image>(other, "Coloured", {1, 1, 1, 1});
    RectTransform& rect = faded->rectTransform();
    rect.setAnchoredPosition({10, 10});
    Time::setTimeScale(0);
    Frames(1, kQuarter);
    auto move = tools->RectMove(&rect, {40, 10}, 0, {}, EaseType::Line);
    EXPECT_EQ(rect.anchoredPosition(), (Vec2{40, 10})) << "no time at all is the whole way";
    auto fade = tools->UIAlpha(root, 0.25f, 0, {}, EaseType::Line);
    auto colour = tools->UIColor(other, Color::red(), 0);
    Frames(3, kQuarter);
    EXPECT_EQ(faded->color(), (Color{1, 1, 1, 0.25f}));
    EXPECT_EQ(coloured->color(), Color::red());
    EXPECT_EQ(rect.anchoredPosition(), (Vec2{40, 10}));
    // The handles are checked after time runs again, since steps of zero cannot carry a timer past
    // its end.
    Time::setTimeScale(1);
    Frames(2, kQuarter);
    EXPECT_FALSE(move.IsRunning());
    EXPECT_FALSE(fade.IsRunning());
    EXPECT_FALSE(colour.IsRunning());
    EXPECT_EQ(rect.anchoredPosition(), (Vec2{40, 10}));
}

// The graphics are created as raw image, text, image but reported as image, text, raw image:
// gathering goes by kind, not by creation. The action receives the colour already updated for that
// step, such as alpha 0.75 after the first quarter.
TEST_F(ZUIAnimToolsTest, SetColorActionSeesEveryElementsColourAndRectangleInGatheringOrder) {
    auto* raw = AddGraphic<RawImage>(root, "R", {1, 1, 1, 1});
    auto* text = AddGraphic<Text>(root, "T", {0, 1, 0, 1});
    auto* image = AddGraphic<Image>(root, "I", {1, 0, 0, 1});
    std::vector<std::pair<RectTransform*, Color>> seen;
    tools->UIAlpha(root, 0, 1, {}, EaseType::Line,
                   [&](const Color& c, RectTransform* rect) { seen.emplace_back(rect, c); });
    EXPECT_TRUE(seen.empty());
    Frames(1, kQuarter);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].first, &image->rectTransform());
    EXPECT_EQ(seen[1].first, &text->rectTransform());
    EXPECT_EQ(seen[2].first, &raw->rectTransform());
    EXPECT_EQ(seen[0].second, image->color());
    EXPECT_EQ(seen[1].second, (Color{0, 1, 0, 0.75f}));
    // Four more steps make five, the last being the one past the end time, so the action is called
    // 3 * 5 = 15 times.
    Frames(4, kQuarter);
    EXPECT_EQ(seen.size(), 15u) << "once per element per step, five steps";
}

// The fade holds on to graphics across frames, so it has to notice when one is gone before writing
// to it or passing its rectangle on.
TEST_F(ZUIAnimToolsTest, GraphicsDestroyedDuringAFadeAreSkipped) {
    auto* a = AddGraphic<Image>(root, "A", {1, 1, 1, 1});
    auto* b = AddGraphic<Image>(root, "B", {1, 1, 1, 1});
    AddGraphic<Text>(&a->node(), "Label", {1, 1, 1, 1});
    std::vector<RectTransform*> seen;
    tools->UIAlpha(root, 0, 1, {}, EaseType::Line,
                   [&](const Color&, RectTransform* rect) { seen.push_back(rect); });
    Frames(1, kQuarter);
    // Takes the label with it, as it sits under this node. From here on the second image alone may
    // be reported.
    DestroyImmediate(&a->node());
    seen.clear();
    Frames(1, kQuarter);
    EXPECT_EQ(seen, std::vector<RectTransform*>{&b->rectTransform()});
    Frames(3, kQuarter);
    EXPECT_EQ(b->color().a, 0.0f);
}

// The scheduler is a separate component, so destroying the tools leaves it alive with the queued
// action. The fade belongs to the tools and stops after one step of 0.25 out of 0.5, halfway.
TEST_F(ZUIAnimToolsTest, EndActionsOutliveTheComponentButNotItsNode) {
    auto* image = AddGraphic<Image>(root, "I", {1, 1, 1, 1});
    tools->UIAlpha(root, 0, 0.5f, Note("after the component"), EaseType::Line);
    Frames(1, kQuarter);
    DestroyImmediate(tools);
    Frames(2, kQuarter);
    EXPECT_EQ(calls, std::vector<std::string>{"after the component"});
    EXPECT_FLOAT_EQ(image->color().a, 0.5f) << "the fade stopped with the component";

    auto* other = panel->AddComponent<ZUIAnimTools>();
    other->UIAlpha(root, 0, 1, Note("never"));
    Frames(1, kQuarter);
    Destroy(panel);
    // Two seconds, well past the one-second delay, so an action that had survived the node would
    // have run.
    Frames(8, kQuarter);
    EXPECT_EQ(calls.size(), 1u) << "the scheduler went with the node";
}

// Destroy takes effect later, so the pointers stay usable until the next frame while the component
// already counts as leaving. Every call below falls within that gap, with no frame run in between.
TEST_F(ZUIAnimToolsTest, AComponentAskedToBeDestroyedStartsNothing) {
    auto* image = AddGraphic<Image>(root, "I", {1, 1, 1, 1});
    auto* other = Node::Create("Other")->AddComponent<ZUIAnimTools>();
    Destroy(other);
    EXPECT_FALSE(other->UIAlpha(root, 0, 1, Note("component")).IsRunning());
    EXPECT_EQ(calls, std::vector<std::string>{"component"});
    calls.clear();

    // The same once its node, or a node above it, is on its way out.
    Destroy(panel);
    EXPECT_FALSE(tools->UIAlpha(root, 0, 1, Note("fade")).IsRunning());
    EXPECT_FALSE(tools->UIAlpha(root, {0}, {}, {}, 1, Note("per-element")).IsRunning());
    EXPECT_EQ(calls, (std::vector<std::string>{"fade", "per-element"}))
        << "a fade calls back at once rather than on a scheduler about to vanish";
    EXPECT_FALSE(tools->UIColor(root, Color::red(), 1, Note("colour")).IsRunning());
    EXPECT_FALSE(tools->RectMove(&image->rectTransform(), {5, 5}, 1, Note("move"), EaseType::Line)
                     .IsRunning());
    EXPECT_EQ(calls.size(), 2u) << "colour and move never call back";
    EXPECT_EQ(Schedulers(), 0u);
    EXPECT_EQ(image->color(), Color::white());
    Frames(1, kQuarter);
}

// Each start without an end action avoids adding a component to the node. The first action creates
// the scheduler and later ones share it, including one from a move that has no rectangle.
TEST_F(ZUIAnimToolsTest, TheSchedulerIsMadeOnFirstNeedAndThenReused) {
    auto* image = AddGraphic<Image>(root, "I", {1, 1, 1, 1});
    tools->UIAlpha(root, 0, 0.25f);
    tools->RectMove(&image->rectTransform(), {1, 1}, 0.25f);
    tools->UIColor(root, Color::red(), 0.25f);
    EXPECT_EQ(Schedulers(), 0u) << "no end action, no scheduler";
    tools->UIAlpha(root, 1, 0.25f, Note("a"));
    EXPECT_EQ(Schedulers(), 1u);
    rc::DoActionDelay* first = tools->DoActionDelay();
    tools->RectMove(nullptr, {1, 1}, 0.25f, Note("b"));
    EXPECT_EQ(Schedulers(), 1u);
    EXPECT_EQ(tools->DoActionDelay(), first);
    Frames(1, kQuarter);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));

    // The tools must notice that the scheduler they used before is gone, rather than queue the
    // next action on a dead one.
    DestroyImmediate(first);
    tools->UIAlpha(root, 0, 0.25f, Note("c"));
    EXPECT_EQ(Schedulers(), 1u) << "a new one replaces a destroyed one";
    Frames(1, kQuarter);
    EXPECT_EQ(calls.back(), "c");
}

// Covers two places that run an end action: directly inside UIAlpha for a null target, and in the
// first step of UIColor, as the root has no graphics. Neither may let the exception reach the
// caller.
TEST_F(ZUIAnimToolsTest, EndActionsThatThrowAreLoggedAndGoNoFurther) {
    LogCapture log;
    auto thrower = [] { throw std::runtime_error("broken end action"); };
    EXPECT_NO_THROW(tools->UIAlpha(nullptr, 0, 1, thrower));
    EXPECT_NO_THROW(tools->UIColor(root, Color::red(), 1, thrower));
    EXPECT_TRUE(log.Contains("broken end action"));
}

// With steps of 0.3 over a distance of 100, x goes 40, 70, 100, 130 and then 110. The timer
// reaches 1.2 before the routine sees that it is past 1, which gives the overshoot of 20, less
// than one step's 30.
TEST_F(ZUIAnimToolsTest, RectMoveWithLineOvershootsByAtMostOneStepAndEndsExactly) {
    auto* image = AddGraphic<Image>(root, "I", {1, 1, 1, 1});
    RectTransform& rect = image->rectTransform();
    rect.setAnchoredPosition({10, 20});
    const Vec2 target{110, -30};
    const double step = 0.3;
    // Replaces the quarter-second step left by the fixture, as the move's first step uses the
    // current frame's.
    Frames(1, step);
    auto handle = tools->RectMove(&rect, target, 1, Note("arrived"), EaseType::Line);
    // The first step is taken at once, with the time step of the frame of the call.
    EXPECT_FLOAT_EQ(rect.anchoredPosition().x, 10 + 100 * 0.3f);
    float furthest = 0;
    while (handle.IsRunning()) {
        Frames(1, step);
        furthest = std::max(furthest, rect.anchoredPosition().x);
        // Keeps a move that fails to end from looping for good.
        ASSERT_LT(engine().time().frameCount, 20) << "the move never ends";
    }
    EXPECT_GT(furthest, target.x) << "Line is not clamped";
    EXPECT_LE(furthest, target.x + 100 * 0.3f + 1e-3f) << "by at most one frame's step";
    EXPECT_EQ(rect.anchoredPosition(), target);
    EXPECT_EQ(calls, std::vector<std::string>{"arrived"});
}

// Calls its action from its Update, once.
class CallFromUpdate : public Component {
    RC_COMPONENT(CallFromUpdate, Component)
  public:
    std::function<void()> action;
    void Update() override {
        // The action is emptied before it is called, so it runs once even if the call leads back
        // here, and the closure stays alive in the local variable while it runs.
        if (auto call = std::exchange(action, nullptr)) call();
    }
};

// A routine started during Update must not be stepped a second time in the same frame. The move
// therefore shows 25 after the first frame, not 50, and the fade still shows 1.
TEST_F(ZUIAnimToolsTest, StartedFromAnUpdateAMoveStepsInThatFrameAndAFadeFromTheNextOncePerFrame) {
    auto* image = AddGraphic<Image>(root, "I", {1, 1, 1, 1});
    RectTransform& rect = image->rectTransform();
    rect.setAnchoredPosition({0, 0});
    Node::Create("Caller")->AddComponent<CallFromUpdate>()->action = [&] {
        tools->RectMove(&rect, {100, 0}, 1, {}, EaseType::Line);
        tools->UIAlpha(root, 0, 1, {}, EaseType::Line);
    };
    std::vector<float> moves, alphas;
    for (int i = 0; i < 7; ++i) {
        Frames(1, kQuarter);
        moves.push_back(rect.anchoredPosition().x);
        alphas.push_back(image->color().a);
    }
    // The move's last step passes the time (Line is not clamped), the next lands on the target.
    EXPECT_EQ(moves, (std::vector<float>{25, 50, 75, 100, 125, 100, 100}));
    // The fade waits a frame first, then reaches its target when the timer does.
    EXPECT_EQ(alphas, (std::vector<float>{1, 0.75f, 0.5f, 0.25f, 0, 0, 0}));
}

// No ease is given, so the curve applies. The step at the call has weight 0.15625: x is 12.5 and y
// is 84.375. The next frame has weight 0.5, hence 40.
TEST_F(ZUIAnimToolsTest, RectMoveFollowsTheCurveByDefaultFromWhereTheRectangleIs) {
    auto* image = AddGraphic<Image>(root, "I", {1, 1, 1, 1});
    RectTransform& rect = image->rectTransform();
    rect.setAnchoredPosition({0, 100});
    auto handle = tools->RectMove(&rect, {80, 0}, 1);
    EXPECT_FLOAT_EQ(rect.anchoredPosition().x, 80 * 0.15625f);
    EXPECT_FLOAT_EQ(rect.anchoredPosition().y, 100 - 100 * 0.15625f);
    Frames(1, kQuarter);
    EXPECT_FLOAT_EQ(rect.anchoredPosition().x, 40);
    Frames(4, kQuarter);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(rect.anchoredPosition(), (Vec2{80, 0}));
}

// The routine ends on its next step instead of writing to a destroyed rectangle. The scheduler is
// on the panel, untouched by this, and delivers the end action after the full second.
TEST_F(ZUIAnimToolsTest, RectMoveStopsWhenItsRectangleIsDestroyed) {
    auto* image = AddGraphic<Image>(root, "I", {1, 1, 1, 1});
    auto handle = tools->RectMove(&image->rectTransform(), {80, 0}, 1, Note("end"));
    DestroyImmediate(&image->node());
    Frames(1, kQuarter);
    EXPECT_FALSE(handle.IsRunning());
    Frames(3, kQuarter);
    EXPECT_EQ(calls, std::vector<std::string>{"end"});
}

// Each frame blends from the current colour, not from a stored start. Red goes from 0 to 0.25,
// then to 0.25 + 0.5 * 0.75 = 0.625, so even Line slows down towards the target. The callback
// copies the label's colour at the moment it runs, and the icon below must stay untouched.
TEST_F(ZUIAnimToolsTest, UIColorOnALabelAloneStartsFromTheCurrentColourEachFrame) {
    Node* labelNode = Node::Create("Label", root);
    auto* label = labelNode->AddComponent<Text>();
    label->setColor({0, 0, 0, 1});
    auto* childImage = AddGraphic<Image>(labelNode, "Icon", {0, 0, 0, 1});
    const Color target{1, 0.5f, 0.25f, 0};
    Color atCallback;
    auto handle = tools->UIColor(
        labelNode, target, 1, [&] { atCallback = label->color(); }, EaseType::Line, false);
    ASSERT_TRUE(handle.IsRunning());
    Frames(2, kQuarter);
    // Weights 0.25 then 0.5 from the colour of the frame before: (1 - 0.25) (1 - 0.5) is left.
    ExpectColor(label->color(), {0.625f, 0.3125f, 0.15625f, 0.375f}, "after two frames");
    Frames(2, kQuarter);
    EXPECT_NE(atCallback, target) << "not yet: the colour is not exact";
    Frames(1, kQuarter);
    EXPECT_EQ(atCallback, target) << "called back once the colour is exact";
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(childImage->color(), (Color{0, 0, 0, 1})) << "without children";
}

// Two frames use up the time and the third writes the exact colour and calls back. Raw images take
// part in fades but not in colour changes, so this one stays white.
TEST_F(ZUIAnimToolsTest, UIColorWithChildrenColoursImagesAndLabelsButNotRawImages) {
    auto* image = AddGraphic<Image>(root, "I", {1, 1, 1, 1});
    auto* label = AddGraphic<Text>(&image->node(), "T", {1, 1, 1, 1});
    auto* raw = AddGraphic<RawImage>(root, "R", {1, 1, 1, 1});
    tools->UIColor(root, Color::blue(), 0.5f, Note("blue"));
    Frames(3, kQuarter);
    EXPECT_EQ(image->color(), Color::blue());
    EXPECT_EQ(label->color(), Color::blue());
    EXPECT_EQ(raw->color(), Color::white());
    EXPECT_EQ(calls, std::vector<std::string>{"blue"});
}

// A raw image does not count as something to colour, so the root is as good as empty and the end
// action runs within the call.
TEST_F(ZUIAnimToolsTest, UIColorWithNothingToColourCallsBackAsItStarts) {
    AddGraphic<RawImage>(root, "R", {1, 1, 1, 1});
    auto handle = tools->UIColor(root, Color::red(), 1, Note("nothing"));
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(calls, std::vector<std::string>{"nothing"});
    // Without children only the node itself counts, and the root carries no graphic.
    AddGraphic<Image>(root, "I", {1, 1, 1, 1});
    tools->UIColor(root, Color::red(), 1, Note("root alone"), EaseType::Line, false);
    EXPECT_EQ(calls.back(), "root alone");
}

// The root's image is added last yet read first, because the order follows the hierarchy and not
// creation. The images come out as root 0.5, then the deep one 0.1, then the later one 0.2, each
// kind in a list of its own.
TEST_F(ZUIAnimToolsTest, ReadingAndSettingASubtreeGoesKindByKindInDepthFirstOrder) {
    Node* first = Node::Create("First", root);
    auto* deep = AddGraphic<Image>(first, "Deep", {0.1f, 0, 0, 0.1f});
    auto* later = AddGraphic<Image>(root, "Later", {0.2f, 0, 0, 0.2f});
    auto* label = AddGraphic<Text>(root, "Label", {0.3f, 0, 0, 0.3f});
    auto* raw = AddGraphic<RawImage>(first, "Raw", {0.4f, 0, 0, 0.4f});
    auto* rootImage = root->AddComponent<Image>();
    rootImage->setColor({0.5f, 0, 0, 0.5f});
    first->SetActive(false);

    // The stale 9 shows that the lists are replaced, not appended to.
    std::vector<float> img{9}, txt, rawAlpha;
    ZUIAnimTools::GetImgTxtAlpha(root, img, txt, rawAlpha);
    EXPECT_EQ(img, (std::vector<float>{0.5f, 0.1f, 0.2f})) << "new lists, inactive included";
    EXPECT_EQ(txt, std::vector<float>{0.3f});
    EXPECT_EQ(rawAlpha, std::vector<float>{0.4f});

    std::vector<Color> imgColors, txtColors, rawColors;
    ZUIAnimTools::GetImgTxtOringinalColor(root, imgColors, txtColors);
    EXPECT_EQ(imgColors, (std::vector<Color>{rootImage->color(), deep->color(), later->color()}));
    EXPECT_EQ(txtColors, std::vector<Color>{label->color()});
    ZUIAnimTools::GetImgTxtOringinalColor(root, imgColors, txtColors, rawColors);
    EXPECT_EQ(rawColors, std::vector<Color>{raw->color()});

    // Writes the alpha alone and leaves the colour channels, unlike SetImgTxtColor below, which
    // replaces the alpha as well.
    ZUIAnimTools::SetImgTxtAlpha(root, 0.75f);
    EXPECT_EQ(deep->color(), (Color{0.1f, 0, 0, 0.75f}));
    EXPECT_EQ(label->color(), (Color{0.3f, 0, 0, 0.75f}));
    EXPECT_EQ(raw->color(), (Color{0.4f, 0, 0, 0.75f}));

    ZUIAnimTools::SetImgTxtColor(root, Color::green(), false);
    EXPECT_EQ(deep->color(), Color::green()) << "includeChild has no effect here";
    EXPECT_EQ(later->color(), Color::green());
    EXPECT_EQ(label->color(), Color::green());
    EXPECT_EQ(raw->color(), (Color{0.4f, 0, 0, 0.75f})) << "raw images are not coloured";
}

}  // namespace
}  // namespace rc::zuianim_tools_test
