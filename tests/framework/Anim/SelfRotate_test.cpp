/*
 * Checks that SelfRotate turns its node by a fixed angle per frame about a local axis, whatever
 * the frame length, comparing rotations by the angle left between them.
 */
#include "framework/Anim/SelfRotate.hpp"

#include <gtest/gtest.h>

#include "engine/core/Node.hpp"
#include "support/EngineTest.hpp"

namespace rc {
namespace {

using SelfRotateTest = test::EngineTest;

TEST_F(SelfRotateTest, TurnsByItsSpeedEveryFrameWhateverTheFrameLength) {
    for (double dt : {0.01, 0.1}) {
        SCOPED_TRACE(dt);
        Node* n = Node::Create("Spinner");
        auto* spin = n->AddComponent<SelfRotate>();
        EXPECT_EQ(spin->speed, 10);
        // The axis length of 2 must not double the turn: three frames at the default speed of 10
        // give 30 degrees for both frame lengths.
        spin->rotate = {0, 2, 0};
        Frames(3, dt);
        EXPECT_NEAR(Quat::Angle(n->rotation(), Quat::Euler(0, 30, 0)), 0, 1e-2);
        DestroyImmediate(n);
    }
}

TEST_F(SelfRotateTest, TurnsAboutTheAxisInItsOwnSpace) {
    Node* parent = Node::Create("Parent");
    parent->setEulerAngles({0, 0, 90});
    Node* n = Node::Create("Spinner", parent);
    n->setLocalEulerAngles({90, 0, 0});
    auto* spin = n->AddComponent<SelfRotate>();
    spin->rotate = {0, 0, 1};
    spin->speed = 15;
    Frames(6);
    // The spin is multiplied on the right, so it acts in the node's own tilted space: six frames
    // at 15 make 90 degrees about local z.
    const Quat expected =
        Quat::Euler(0, 0, 90) * Quat::Euler(90, 0, 0) * Quat::AngleAxis(90, {0, 0, 1});
    EXPECT_NEAR(Quat::Angle(n->rotation(), expected), 0, 1e-2);
}

TEST_F(SelfRotateTest, WithoutAnAxisItStaysPut) {
    Node* n = Node::Create("Spinner");
    n->setEulerAngles({10, 20, 30});
    const Quat before = n->rotation();
    n->AddComponent<SelfRotate>();
    Frames(5);
    EXPECT_NEAR(Quat::Angle(n->rotation(), before), 0, 1e-3);
}

}  // namespace
}  // namespace rc
