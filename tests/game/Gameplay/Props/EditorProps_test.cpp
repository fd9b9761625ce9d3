// Level-building aids and components for trying things out by hand.
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/Input.hpp"
#include "game/Gameplay/Props/SetPostion.hpp"
#include "game/Gameplay/Props/TestPlayer.hpp"
#include "game/Gameplay/Props/TestRigid.hpp"
#include "tests/game/Gameplay/Vehicle/TestLevel.hpp"

namespace rc::test {
namespace {

using EditorTools = EngineTest;

// Two sources and two targets; the targets sit under a turned, scaled parent, so world
// and local poses differ.
struct PoseCopy {
    PoseCopy() {
        Node* from = Node::Create("From");
        from->setPosition({1, 0, 0});
        // World positions again: source 0 stands at (0, 2, 3), which is (-1, 2, 3) seen from its
        // parent at x = 1. A tool that copied local positions would miss. Yaw (30, then 60) and y
        // scale (2, then 3) differ too, so a swapped pair shows.
        for (int i = 0; i < 2; ++i) {
            Node* s = Node::Create("S", from);
            s->setPosition({float(i), 2, 3});
            s->setRotation(Quat::Euler(0, 30.0f * float(i + 1), 10));
            s->setLocalScale({1, 2.0f + float(i), 1});
            sources.push_back(s);
        }
        Node* to = Node::Create("To");
        to->setPosition({-4, 1, 0});
        to->setRotation(Quat::Euler(0, 90, 0));
        to->setLocalScale({2, 2, 2});
        // The targets get no pose of their own. The length test relies on that: it takes zero,
        // identity and one as proof that nothing was written.
        for (int i = 0; i < 2; ++i) targets.push_back(Node::Create("T", to));
        tool = Node::Create("Tool")->AddComponent<SetPostion>();
    }

    std::vector<Ref<Node>> sources, targets;
    SetPostion* tool = nullptr;
};

TEST_F(EditorTools, SetPosToCopiesWorldPoseAndLocalScalePairByPair) {
    PoseCopy c;
    c.tool->source = c.sources;
    c.tool->target = c.targets;
    c.tool->SetPosTo();
    for (size_t i = 0; i < 2; ++i) {
        const Node& s = *c.sources[i];
        const Node& t = *c.targets[i];
        // Position and rotation pass through the turned, doubled parent, so they are compared with
        // a tolerance. The local scale is copied as it is and must match exactly.
        EXPECT_LT(Vec3::Distance(t.position(), s.position()), 1e-5f) << i;
        EXPECT_LT(Quat::Angle(t.rotation(), s.rotation()), 0.01f) << i;
        EXPECT_EQ(t.localScale(), s.localScale()) << i;
    }
}

TEST_F(EditorTools, SetPosToDoesNothingWhenTheListsDifferInLength) {
    PoseCopy c;
    c.tool->source = c.sources;
    // Two sources against one target: even the target that has a partner must stay untouched, so
    // the lengths have to be compared before the first pair is copied.
    c.tool->target = {c.targets[0]};
    c.tool->SetPosTo();
    // The other way round: no sources, one target.
    c.tool->source = {};
    c.tool->SetPosTo();
    for (const Ref<Node>& t : c.targets) {
        EXPECT_EQ(t->localPosition(), Vec3::zero());
        EXPECT_EQ(t->localRotation(), Quat::identity());
        EXPECT_EQ(t->localScale(), Vec3::one());
    }
}

// Only the sign of each child's local x changes. Inner keeps its local 4 and is carried along by
// A, so its world x goes from 6 to 2.
TEST_F(EditorTools, RevertXMirrorsTheDirectChildrenOnly) {
    auto* tool = Node::Create("Row")->AddComponent<SetPostion>();
    Node* a = Node::Create("A", &tool->node());
    a->setLocalPosition({2, 1, 3});
    Node* b = Node::Create("B", &tool->node());
    b->setLocalPosition({-0.5f, 0, 0});
    Node* inner = Node::Create("Inner", a);
    inner->setLocalPosition({4, 0, 0});
    tool->RevertX();
    EXPECT_EQ(a->localPosition(), Vec3(-2, 1, 3));
    EXPECT_EQ(b->localPosition(), Vec3(0.5f, 0, 0));
    EXPECT_EQ(inner->localPosition(), Vec3(4, 0, 0));
}

TEST_F(EditorTools, TestRigidAcceleratesAlongItsOwnZWhateverItsMass) {
    std::vector<TestRigid*> pushers;
    for (const float mass : {1.0f, 5.0f}) {
        Node* n = Node::Create("Sled");
        // Yaw 90 lays the sled's own z along world +x, so a push along world z by mistake would
        // show up in v.z.
        n->setRotation(Quat::Euler(0, 90, 0));
        auto* body = n->AddComponent<Rigidbody>();
        body->setUseGravity(false);
        body->setMass(mass);
        n->AddComponent<BoxCollider>();
        pushers.push_back(n->AddComponent<TestRigid>());
    }
    // Without a body there is nothing to push.
    auto* idle = Node::Create("Idle")->AddComponent<TestRigid>();
    Frames(1);
    ASSERT_EQ(idle->body(), nullptr);
    // Nothing to measure here; the call just has to return without touching the absent body.
    idle->AddRForce();
    for (TestRigid* p : pushers) {
        ASSERT_NE(p->body(), nullptr);
        p->acc = 12;
        p->AddRForce();
    }
    Frames(1);
    for (TestRigid* p : pushers) {
        const Vec3 v = p->body()->velocity();
        // One step of 1/60 s at 12 gives 0.2 for both masses. Were acc applied as a plain force,
        // the sled of mass 5 would reach only 0.04.
        EXPECT_NEAR(v.x, 12.0f / 60, 1e-4f);
        EXPECT_NEAR(v.y, 0, 1e-5f);
        EXPECT_NEAR(v.z, 0, 1e-4f);
    }
}

class PointerSteering : public TestLevel {
  protected:
    PointerSteering() {
        player = AddRole<Player>("Player", {0, 0, 0}, "Player");
        steer = player->node().AddComponent<TestPlayer>();
        InitLevel(1, 99);
        Frames(1);
    }

    // One frame with the pointer at screen x `x`, pressed or released on it as asked.
    void Frame(float x, bool press = false, bool release = false) {
        // The move is fed before the button, so a press or release happens with the pointer
        // already at `x`. The level's frame runs last, once the input is complete.
        Input::BeginFrame();
        Input::FeedMouseMove({x, 300});
        if (press) Input::FeedMouseButton(0, true);
        if (release) Input::FeedMouseButton(0, false);
        Frames(1);
    }

    Player* player = nullptr;
    TestPlayer* steer = nullptr;
};

TEST_F(PointerSteering, TheDragFromThePressPointSteersAlongWorldX) {
    // The press only sets the reference: the drag is still 0, so there is no move yet. At 260 the
    // drag is +60, at 230 it is +30 and at 150 it is -50; only its sign counts, as the move stays
    // 3 long.
    Frame(200, true);
    EXPECT_EQ(player->ctrlMoveVec(), Vec3::zero());
    Frame(260);
    EXPECT_EQ(player->ctrlMoveVec(), Vec3(3, 0, 0));
    // Still right of the press point, though the pointer went back.
    Frame(230);
    EXPECT_EQ(player->ctrlMoveVec(), Vec3(3, 0, 0));
    Frame(150);
    EXPECT_EQ(player->ctrlMoveVec(), Vec3(-3, 0, 0));
    // Counted just before the release, so that stops logged earlier do not matter and the release
    // must add exactly one.
    const int stops = CountLog("Player stop move");
    Frame(150, false, true);
    EXPECT_EQ(player->ctrlMoveVec(), Vec3::zero());
    EXPECT_EQ(CountLog("Player stop move"), stops + 1);

    // A new press is the new reference, and the factor turns the steering round.
    steer->factor = -1;
    // Measured from 400, the pointer at 380 is a drag of -20, which the factor -1 turns into +x.
    // Against the old reference of 200 it would have come out as -x.
    Frame(400, true);
    Frame(380);
    EXPECT_EQ(player->ctrlMoveVec(), Vec3(3, 0, 0));
    // Moving the pointer without pressing steers nothing.
    Frame(380, false, true);
    Frame(100);
    EXPECT_EQ(player->ctrlMoveVec(), Vec3::zero());
}

TEST_F(PointerSteering, TheCharacterWalksWhileThePointerIsHeld) {
    Frame(200, true);
    // Half a second at 3 units per second is 1.5 units. The tolerance of 0.06 leaves room for
    // about one frame's step of 0.05.
    for (int i = 0; i < 30; ++i) Frame(300);
    Frame(300, false, true);
    const float walked = player->node().position().x;
    EXPECT_NEAR(walked, 1.5f, 0.06f);
    Frames(10);
    // Compared exactly: after the release not even a small drift is allowed.
    EXPECT_EQ(player->node().position().x, walked);
}

}  // namespace
}  // namespace rc::test
