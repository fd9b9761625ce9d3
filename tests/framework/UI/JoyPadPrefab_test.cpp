/*
 * Loads the game's pad prefab, puts it under the test canvas and checks both its wiring and its
 * behaviour under real input. The first test reads the references, modes, raycast flags and
 * anchors that polling relies on; the second drags with touch and mouse and compares the knob's
 * place on screen with the finger. Distances are fed in pixels, and two UI units make one pixel.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/Prefab.hpp"
#include "framework/Resource/ResourceManager.hpp"
#include "framework/UI/JoyPad.hpp"
#include "framework/UI/JoyPadEvent.hpp"
#include "framework/UI/JoyPadTestSupport.hpp"

namespace rc::joy_pad_prefab_test {
namespace {

constexpr const char* kJoyPadPath = "Scene/Battle/UI/JoyPad";

class JoyPadPrefabTest : public test::JoyPadTest {
  protected:
    static constexpr Vec2 kOpen{100, 700};

    // Returns null if the prefab cannot be loaded, cannot be instantiated or has no JoyPad on its
    // root, so callers assert on the result first. The callbacks are not bound here; a test that
    // reads calls must bind them itself.
    JoyPad* LoadPad() {
        auto prefab = ResourceManager::Load<Prefab>(kJoyPadPath);
        if (!prefab) return nullptr;
        Node* root = Instantiate(*prefab, &canvas->node());
        return root ? root->GetComponent<JoyPad>() : nullptr;
    }
    // Projects the node's rectangle through the UI camera, so the result is in the same pixels as
    // the touches. The node must have a RectTransform, because the pointer is used unchecked.
    static Vec2 ScreenCentre(const Node& node) {
        const Rect r = ScreenRect(*node.GetComponent<RectTransform>(), PanelCommon::uiCamera());
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
};

void ExpectVec(Vec2 actual, Vec2 expected, const std::string& what = "") {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

TEST_F(JoyPadPrefabTest, TheGamePadPollsTheWholeScreenAndCatchesNoPointerItself) {
    JoyPad* pad = LoadPad();
    ASSERT_NE(pad, nullptr);
    Node& root = pad->node();
    auto* events = root.GetComponent<JoyPadEvent>();
    ASSERT_NE(events, nullptr);
    EXPECT_EQ(events->joyPad.get(), pad);
    EXPECT_TRUE(pad->stayStopMode);
    EXPECT_FALSE(pad->relativeMode);
    EXPECT_EQ(pad->joinPadView.get(), root.Find("View"));
    ASSERT_NE(root.Find("View/Ball"), nullptr);
    EXPECT_EQ(pad->ball.get(), root.Find("View/Ball")->GetComponent<Image>());

    // Another UI element under the finger makes the pad let go of the frame, so the pad
    // itself must never be that element.
    EXPECT_EQ(root.GetComponent<Graphic>(), nullptr);
    for (const Graphic* g : root.GetComponentsInChildren<Graphic>(true))
        EXPECT_FALSE(g->raycastTarget()) << g->node().name();
    const auto* rt = root.GetComponent<RectTransform>();
    ASSERT_NE(rt, nullptr);
    // Anchors at opposite corners make the root follow the size of its parent.
    EXPECT_EQ(rt->anchorMin(), (Vec2{0, 0}));
    EXPECT_EQ(rt->anchorMax(), (Vec2{1, 1}));
}

TEST_F(JoyPadPrefabTest, DraggingOnTheLoadedPadSteersTheKnobUnderTheFinger) {
    JoyPad* pad = LoadPad();
    ASSERT_NE(pad, nullptr);
    calls.Bind(*pad);
    Node& view = *pad->joinPadView;
    Node& knob = pad->ball->node();
    Idle(1);
    EXPECT_FALSE(view.activeSelf()) << "hidden until pressed";

    const Vec2 centre = ScreenCentre(view);
    // With nothing hit at the pad's own centre, the touch below counts as open screen and polling
    // accepts it.
    EXPECT_TRUE(HitNames(centre).empty());
    TouchFrame(0, centre, TouchPhase::Began);
    EXPECT_TRUE(view.activeSelf());
    ExpectVec(ScreenCentre(knob), centre, "the knob starts at the pad's centre");

    TouchFrame(0, centre + Vec2{0, 25}, TouchPhase::Moved);
    ASSERT_EQ(calls.moves.size(), 1u);
    ExpectVec(calls.moves[0], {0, 0.5f});
    ExpectVec(ScreenCentre(knob), centre + Vec2{0, 25}, "under the finger inside the rim");

    TouchFrame(0, centre + Vec2{-90, 0}, TouchPhase::Moved);
    ASSERT_EQ(calls.moves.size(), 2u);
    ExpectVec(calls.moves[1], {-1, 0});
    // 90 pixels are 180 units, cut to 100. That is 50 pixels on screen, so the knob stops short of
    // the finger.
    ExpectVec(ScreenCentre(knob), centre + Vec2{-50, 0}, "held at the rim beyond it");

    TouchFrame(0, centre + Vec2{-90, 0}, TouchPhase::Ended);
    EXPECT_EQ(calls.stops.size(), 1u);
    EXPECT_FALSE(view.activeSelf());
    EXPECT_EQ(knob.localPosition(), (Vec3{0, 0, 0}));

    MouseFrame(kOpen, 1);
    MouseFrame(kOpen + Vec2{0, -40});
    ASSERT_EQ(calls.moves.size(), 3u);
    ExpectVec(calls.moves[2], {0, -0.8f}, "a mouse press anywhere works the same");
    MouseFrame(kOpen + Vec2{0, -40}, 0);
    EXPECT_EQ(calls.stops.size(), 2u);
}

}  // namespace
}  // namespace rc::joy_pad_prefab_test
