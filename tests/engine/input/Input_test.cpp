/*
 * Checks how raw input becomes per-frame state. Some tests feed events by hand after
 * Input::BeginFrame, which marks the frame edge; others parse a JSON script and let an
 * InputScriptSystem feed it while the engine steps. Down, up and wheel values last one frame,
 * whereas held buttons and touches persist until released. The script systems are locals, so they
 * are removed from the engine before they go out of scope.
 */
#include <gtest/gtest.h>

#include "engine/input/InputScript.hpp"
#include "support/EngineTest.hpp"

namespace rc {
namespace {

class InputTest : public test::EngineTest {};

TEST_F(InputTest, ButtonsReportDownHeldAndUpForOneFrameEach) {
    Input::BeginFrame();
    Input::FeedMouseButton(0, true);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    // The new frame clears the down edge but keeps the held state.
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    Input::FeedMouseButton(0, false);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(7)) << "out-of-range buttons read as released";
}

TEST_F(InputTest, PrimaryTouchDrivesTheMouseAndSecondFingerDoesNot) {
    Input::BeginFrame();
    // Finger 3 touches first and so becomes the one that moves the mouse and presses button 0.
    Input::FeedTouch(3, {10, 20}, TouchPhase::Began);
    Input::FeedTouch(4, {300, 400}, TouchPhase::Began);
    EXPECT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::mousePosition(), (Vec2{10, 20}));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    Input::BeginFrame();
    // A touch with no event in this frame is reported as stationary, not with its old phase.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    Input::FeedTouch(4, {310, 400}, TouchPhase::Moved);
    EXPECT_EQ(Input::mousePosition(), (Vec2{10, 20}));
    // The argument is a position in the list, not a finger id; here 1 is finger 4, which moved
    // from 300 to 310.
    EXPECT_EQ(Input::GetTouch(1).deltaPosition, (Vec2{10, 0}));
    Input::FeedTouch(3, {15, 20}, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    Input::BeginFrame();
    // An ended touch stays listed for the frame it ends in and is dropped at the next BeginFrame,
    // after which finger 4 moves up to index 0.
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 4);
}

TEST_F(InputTest, ScriptEventsEnterAtTheStartOfTheirFrame) {
    std::string error;
    // The events are deliberately not in frame order, since a script need not be sorted.
    auto script = InputScript::Parse(R"({"events": [
        {"frame": 2, "type": "keyDown", "key": "S"},
        {"frame": 1, "type": "drag", "from": [0, 0], "to": [100, 0], "frames": 4},
        {"frame": 3, "type": "keyUp", "key": "S"}]})",
                                     &error);
    ASSERT_TRUE(script) << error;
    InputScriptSystem system(std::move(*script));
    engine().AddSystem(&system);
    struct Seen {
        bool sDown = false, sHeld = false, mouseDown = false;
        float x = -1;
    };
    std::vector<Seen> frames;
    for (int f = 0; f < 6; ++f) {
        // Script frames count from zero, so frames[n] holds the state after the events of script
        // frame n.
        Frames(1);
        frames.push_back({Input::GetKeyDown(KeyCode::S), Input::GetKey(KeyCode::S), Input::GetMouseButton(0),
                          Input::mousePosition().x});
    }
    EXPECT_FALSE(frames[0].mouseDown);
    EXPECT_TRUE(frames[1].mouseDown);
    EXPECT_EQ(frames[1].x, 0);
    // The drag starts at frame 1 and covers 100 in 4 frames, 25 a frame: two frames later x is 50.
    // It ends at frame 1 + 4 = 5.
    EXPECT_EQ(frames[3].x, 50);
    EXPECT_TRUE(frames[4].mouseDown);
    EXPECT_FALSE(frames[5].mouseDown) << "lifted on the drag's last frame";
    EXPECT_TRUE(frames[2].sDown && frames[2].sHeld);
    EXPECT_FALSE(frames[3].sHeld);
    engine().RemoveSystem(&system);
}

TEST_F(InputTest, ScriptedWheelNotchesLastTheirFrame) {
    std::string error;
    auto script = InputScript::Parse(R"({"events": [
        {"frame": 1, "type": "mouseScroll", "x": 0, "y": -2},
        {"frame": 1, "type": "mouseScroll", "x": 0, "y": -1}]})",
                                     &error);
    ASSERT_TRUE(script) << error;
    InputScriptSystem system(std::move(*script));
    engine().AddSystem(&system);
    std::vector<float> seen;
    for (int f = 0; f < 3; ++f) {
        Frames(1);
        // Read after the frame has run: the wheel value holds until the next frame begins.
        seen.push_back(Input::mouseScrollDelta().y);
    }
    EXPECT_EQ(seen, (std::vector<float>{0, -3, 0})) << "notches of one frame add up, then clear";
    engine().RemoveSystem(&system);
}

TEST(InputScriptTest, MalformedScriptsNameTheLocation) {
    // Pairs a script that must be refused with text the error has to contain, mostly the path of
    // the offending element, so that an author can find it.
    const struct {
        const char* text;
        const char* where;
    } cases[] = {
        {"{", "malformed JSON"},
        {R"([])", "/: expected an object"},
        {R"({"events": [{"type": "mouseDown"}]})", "/events/0: missing \"frame\""},
        {R"({"events": [{"frame": -1, "type": "mouseDown"}]})", "/events/0/frame"},
        {R"({"events": [{"frame": 1, "type": "keyDown", "key": "Nope"}]})", "/events/0/key"},
        {R"({"events": [{"frame": 1, "type": "jump"}]})", "/events/0/type"},
        {R"({"events": [{"frame": 1, "type": "mouseMove", "x": "a", "y": 1}]})", "/events/0/x"},
        {R"({"events": [{"frame": 1, "type": "drag", "from": [0,0], "to": [1,1], "frames": 0}]})", "/events/0/frames"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(InputScript::Parse(c.text, &error)) << c.text;
        // Looks for a part of the message, which leaves the rest of the wording free to change.
        EXPECT_NE(error.find(c.where), std::string::npos) << c.text << " gave: " << error;
    }
}

}  // namespace
}  // namespace rc
