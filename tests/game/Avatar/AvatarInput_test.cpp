// The runner under a finger on track 1: presses on the interface do not start a run, but a
// drag that began there still steers one.
#include <gtest/gtest.h>

#include "engine/physics/Rigidbody.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/GraphicRaycaster.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/window/Screen.hpp"
#include "game/Avatar/Avatar.hpp"
#include "game/Avatar/RunnerFixture.hpp"

namespace rc::test {
namespace {

// Fixture that puts a real canvas button into a loaded track, so that presses pass through the
// interface's raycast before they reach the runner.
class AvatarInputTest : public RunnerTest {
  protected:
    // An overlay button of 200 x 200 pixels centred on `at` (screen pixels).
    void Button(Vec2 at) {
        Node* canvasNode = Node::Create("Canvas");
        canvasNode->AddComponent<Canvas>();
        canvasNode->AddComponent<GraphicRaycaster>();
        Node* n = Node::Create("Button", canvasNode);
        n->AddComponent<Image>();
        auto* rt = n->GetComponent<RectTransform>();
        // Both anchors sit on the canvas's lower left corner, so the size delta is the whole size
        // and the anchored position is the offset of the pivot from that corner. A button at (150,
        // 150) covers 50 to 250 on each axis.
        rt->setAnchorMin({0, 0});
        rt->setAnchorMax({0, 0});
        rt->setPivot({0.5f, 0.5f});
        rt->setSizeDelta({200, 200});
        rt->setAnchoredPosition(at);
    }
    // Runs one frame with the pointer at `at`. `pressed` is 1 to press, 0 to release and -1 to
    // leave the button as it is; the move is fed first, so a press lands at the new place.
    void Mouse(Vec2 at, int pressed = -1) {
        Frame([&] {
            Input::FeedMouseMove(at);
            if (pressed == 1) Input::FeedMouseButton(0, true);
            if (pressed == 0) Input::FeedMouseButton(0, false);
        });
    }
};

TEST_F(AvatarInputTest, APressOnTheInterfaceDoesNotStartTheRunButItsDragSteers) {
    RunnerLevel* level = LoadTrack(1);
    Avatar* avatar = level->avatar();
    ASSERT_NE(avatar, nullptr);
    const Vec2 onButton{150, 150};
    Button(onButton);
    const Vec2 open{static_cast<float>(Screen::width()) / 2,
                    static_cast<float>(Screen::height()) / 2};

    Mouse(onButton);
    Mouse(onButton, 1);
    Mouse(onButton);
    EXPECT_EQ(avatar->CurrentState(), Avatar::State::Idle) << "a press on a button";
    Mouse(onButton, 0);

    // The same press beside the button starts the run, which shows that the button held the first
    // one back.
    Mouse(open, 1);
    ASSERT_EQ(avatar->CurrentState(), Avatar::State::Walking) << "a press on the track";
    Mouse(open, 0);
    Frames(20);

    Mouse(onButton);
    Mouse(onButton, 1);
    // The speed along the runner's own right, so that the heading does not matter.
    const float before = Vec3::Dot(avatar->Rb()->velocity(), avatar->node().right());
    Mouse(onButton + Vec2{static_cast<float>(Screen::width()) / 2, 0});
    const float after = Vec3::Dot(avatar->Rb()->velocity(), avatar->node().right());
    EXPECT_NEAR(after - before, avatar->horizontalForce / 2, avatar->horizontalForce * 0.1f)
        << "half the screen's width of drag";
}

}  // namespace
}  // namespace rc::test
