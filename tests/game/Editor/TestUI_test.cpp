// The click probe switches off the level object pressed through the level camera.
#include "game/Editor/TestUI.hpp"

#include <gtest/gtest.h>

#include "engine/core/Layers.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "game/GameTypes.hpp"
#include "support/EngineTest.hpp"

namespace rc {
namespace {

// Physics settings, layers and input are static, so they are reset before each test. Input is
// reset again afterwards, because the test ends with the button held.
class TestUIProbe : public test::EngineTest {
  protected:
    TestUIProbe() {
        RegisterGameTypes();
        Physics::ResetSettings();
        LayerMask::Reset();
        Input::Reset();
    }
    ~TestUIProbe() override { Input::Reset(); }
    // A box straight ahead of the camera, `z` away, on `layer`.
    Node* Box(float z, int layer) {
        // The box reaches 1 unit to each side of the camera's axis, so a ray along that axis hits
        // it.
        Node* n = Node::Create("Box");
        n->setLayer(layer);
        n->setPosition({0, 0, z});
        n->AddComponent<BoxCollider>()->setSize({2, 2, 2});
        return n;
    }
    // The button is fed only when its state changes, so a repeated call with the same value sends
    // no second press. Input is fed before the frame runs, so the probe sees it in that frame.
    void PressCentre(bool held) {
        Input::BeginFrame();
        Input::FeedMouseMove({270, 480});
        if (held != Input::GetMouseButton(0)) Input::FeedMouseButton(0, held);
        Frames(1);
    }
};

TEST_F(TestUIProbe, APressSwitchesOffTheDefaultLayerObjectUnderThePointer) {
    Node* camNode = Node::Create("Main Camera");
    auto* cam = camNode->AddComponent<Camera>();
    Node* finger = Node::Create("Finger");
    auto* probe = Node::Create("TestUI")->AddComponent<TestUI>();
    probe->mainCam = cam;
    probe->finger = finger;
    // The ignored box stands nearer, at 5 against 10, so a probe that did not filter by layer
    // would hit it before the target.
    Node* ignored = Box(5, LayerMask::NameToLayer("Ignore Raycast"));
    Node* target = Box(10, LayerMask::NameToLayer("Default"));
    Frames(1);
    EXPECT_FALSE(finger->activeSelf()) << "hidden before the first frame";

    PressCentre(false);
    EXPECT_TRUE(target->activeSelf()) << "nothing without a press";
    PressCentre(true);
    EXPECT_FALSE(target->activeSelf());
    EXPECT_TRUE(ignored->activeSelf()) << "only the layer \"Default\" is probed";
    EXPECT_TRUE(finger->activeSelf()) << "the finger marks the pointer";
}

}  // namespace
}  // namespace rc
