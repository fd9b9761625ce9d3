#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PhysicsTest.hpp"

namespace rc {
namespace {

using test::ContactLog;
using test::PhysicsTest;
using Motion = PhysicsTest::Motion;
using Strings = std::vector<std::string>;

// ---- which pairs report what ----

struct Party {
    Motion motion;
    bool trigger;
};

enum class Reports { Nothing, Trigger, Collision };

struct PairCase {
    const char* name;
    Party a, b;
    Reports reports;
};

constexpr Party kStaticSolid{Motion::Static, false}, kStaticTrigger{Motion::Static, true},
    kKinematicSolid{Motion::Kinematic, false}, kKinematicTrigger{Motion::Kinematic, true},
    kDynamicSolid{Motion::Dynamic, false}, kDynamicTrigger{Motion::Dynamic, true};

class PairRules : public PhysicsTest, public ::testing::WithParamInterface<PairCase> {};

// Two overlapping boxes, each with a log. A trigger pair needs a trigger and a body on at
// least one side; a collision needs two solids and a dynamic body.
TEST_P(PairRules, ReportsWhatThePairIs) {
    const PairCase& c = GetParam();
    auto* a = Box("A", {0, 0, 0}, {1, 1, 1}, c.a.motion, c.a.trigger);
    auto* b = Box("B", {0.8f, 0, 0}, {1, 1, 1}, c.b.motion, c.b.trigger);
    ContactLog* logA = Log(a);
    ContactLog* logB = Log(b);
    Frames(1);
    switch (c.reports) {
        case Reports::Nothing:
            EXPECT_EQ(logA->Take(), Strings{});
            EXPECT_EQ(logB->Take(), Strings{});
            EXPECT_EQ(World().contactPairCount(), 0u);
            break;
        case Reports::Trigger:
            EXPECT_EQ(logA->Take(), Strings{"TriggerEnter:B"});
            EXPECT_EQ(logB->Take(), Strings{"TriggerEnter:A"});
            Frames(1);
            EXPECT_EQ(logA->Take(), Strings{"TriggerStay:B"});
            EXPECT_EQ(logB->Take(), Strings{"TriggerStay:A"});
            break;
        case Reports::Collision:
            EXPECT_EQ(logA->Take(), Strings{"CollisionEnter:B"});
            EXPECT_EQ(logB->Take(), Strings{"CollisionEnter:A"});
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    AllKinds, PairRules,
    ::testing::Values(
        PairCase{"StaticSolid_StaticSolid", kStaticSolid, kStaticSolid, Reports::Nothing},
        PairCase{"StaticSolid_StaticTrigger", kStaticSolid, kStaticTrigger, Reports::Nothing},
        PairCase{"StaticSolid_KinematicSolid", kStaticSolid, kKinematicSolid, Reports::Nothing},
        PairCase{"StaticSolid_KinematicTrigger", kStaticSolid, kKinematicTrigger, Reports::Trigger},
        PairCase{"StaticSolid_DynamicSolid", kStaticSolid, kDynamicSolid, Reports::Collision},
        PairCase{"StaticSolid_DynamicTrigger", kStaticSolid, kDynamicTrigger, Reports::Trigger},
        PairCase{"StaticTrigger_StaticTrigger", kStaticTrigger, kStaticTrigger, Reports::Nothing},
        PairCase{"StaticTrigger_KinematicSolid", kStaticTrigger, kKinematicSolid, Reports::Trigger},
        PairCase{"StaticTrigger_KinematicTrigger", kStaticTrigger, kKinematicTrigger,
                 Reports::Trigger},
        PairCase{"StaticTrigger_DynamicSolid", kStaticTrigger, kDynamicSolid, Reports::Trigger},
        PairCase{"StaticTrigger_DynamicTrigger", kStaticTrigger, kDynamicTrigger, Reports::Trigger},
        PairCase{"KinematicSolid_KinematicSolid", kKinematicSolid, kKinematicSolid,
                 Reports::Nothing},
        PairCase{"KinematicSolid_KinematicTrigger", kKinematicSolid, kKinematicTrigger,
                 Reports::Trigger},
        PairCase{"KinematicSolid_DynamicSolid", kKinematicSolid, kDynamicSolid, Reports::Collision},
        PairCase{"KinematicSolid_DynamicTrigger", kKinematicSolid, kDynamicTrigger,
                 Reports::Trigger},
        PairCase{"KinematicTrigger_KinematicTrigger", kKinematicTrigger, kKinematicTrigger,
                 Reports::Trigger},
        PairCase{"KinematicTrigger_DynamicSolid", kKinematicTrigger, kDynamicSolid,
                 Reports::Trigger},
        PairCase{"KinematicTrigger_DynamicTrigger", kKinematicTrigger, kDynamicTrigger,
                 Reports::Trigger},
        PairCase{"DynamicSolid_DynamicSolid", kDynamicSolid, kDynamicSolid, Reports::Collision},
        PairCase{"DynamicSolid_DynamicTrigger", kDynamicSolid, kDynamicTrigger, Reports::Trigger},
        PairCase{"DynamicTrigger_DynamicTrigger", kDynamicTrigger, kDynamicTrigger,
                 Reports::Trigger}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- order across steps ----

using ContactOrderTest = PhysicsTest;

// A kinematic box pushed through a trigger volume, one step at a time: enter on the first
// overlapping step, stay on each later one, exit on the first step apart, then silence.
TEST_F(ContactOrderTest, EnterStayExitFollowTheOverlap) {
    Box("Volume", {0, 0, 0}, {1, 1, 1}, Motion::Static, true);
    auto* mover = Box("Mover", {-2.1f, 0, 0}, {1, 1, 1}, Motion::Kinematic);
    ContactLog* log = Log(mover);
    const Strings expected[] = {
        {},                       // x = -1.7: apart
        {},                       // -1.3
        {"TriggerEnter:Volume"},  // -0.9: overlapping
        {"TriggerStay:Volume"},   // -0.5
        {"TriggerStay:Volume"},   // -0.1
        {"TriggerStay:Volume"},   // 0.3
        {"TriggerStay:Volume"},   // 0.7
        {"TriggerExit:Volume"},   // 1.1: apart again
        {},                       // 1.5
    };
    for (const auto& step : expected) {
        mover->node().Translate({0.4f, 0, 0}, true);
        Frames(1);
        EXPECT_EQ(log->Take(), step) << "at x = " << mover->node().position().x;
    }
}

// A ball falls through a trigger volume onto the ground: the trigger's whole story comes
// first, then the ground's; the ground contact lasts while the ball lies there.
TEST_F(ContactOrderTest, AFallingBallPassesAVolumeAndLands) {
    Box("Ground", {0, -0.5f, 0}, {10, 1, 10});
    Box("Volume", {0, 3, 0}, {2, 1, 2}, Motion::Static, true);
    auto* ball = Ball("Ball", {0, 5, 0});
    ContactLog* log = Log(ball);
    Strings all;
    for (int i = 0; i < 180; ++i) {
        Frames(1);
        for (auto& e : log->Take())
            if (all.empty() || all.back() != e) all.push_back(e);
    }
    EXPECT_EQ(all, (Strings{"TriggerEnter:Volume", "TriggerStay:Volume", "TriggerExit:Volume",
                            "CollisionEnter:Ground", "CollisionStay:Ground"}));
    EXPECT_NEAR(ball->node().position().y, 0.5f, 0.02f);
}

// The pairs of a step are told in the order their colliders joined the world, also with
// many pairs and ids grown to thousands; here the listener has the lowest id of one volume's
// pairs and the highest of the other's.
TEST_F(ContactOrderTest, PairsAreToldInTheOrderTheirCollidersJoined) {
    auto* first = Box("First", {0, 0, 0}, {100, 1, 1}, Motion::Kinematic, true);
    auto* scratch = Box("Scratch", {0, 50, 0});
    Strings joined;
    for (int i = 0; i < 80; ++i) {
        // A collider that leaves the world and comes back joins it again, with a new id.
        for (int k = 0; k < (i % 20 == 0 ? 1500 : 0); ++k) {
            scratch->setEnabled(false);
            scratch->setEnabled(true);
        }
        // Placed out of their order along the volume.
        const std::string name = "B" + std::to_string(i);
        Box(name, {static_cast<float>((i * 37) % 80 - 40), 0, 0});
        joined.push_back("TriggerEnter:" + name);
    }
    auto* last = Box("Last", {0, 0, 0}, {100, 1, 1}, Motion::Kinematic, true);
    ContactLog* firstLog = Log(first);
    ContactLog* lastLog = Log(last);
    Frames(1);
    Strings expectFirst = joined, expectLast = joined;
    expectFirst.push_back("TriggerEnter:Last");
    expectLast.insert(expectLast.begin(), "TriggerEnter:First");
    EXPECT_EQ(firstLog->Take(), expectFirst);
    EXPECT_EQ(lastLog->Take(), expectLast);
}

// ---- who is told ----

using ContactReceiversTest = PhysicsTest;

// A collider on a child of the body: the collider's node and the body's node each hear of
// it once; the nodes in between and a sibling do not.
TEST_F(ContactReceiversTest, TheColliderNodeAndTheBodyNodeAreTold) {
    Node* body = Node::Create("Body");
    body->AddComponent<Rigidbody>()->setIsKinematic(true);
    Node* middle = Node::Create("Middle", body);
    Node* part = Node::Create("Part", middle);
    part->AddComponent<BoxCollider>();
    Node* sibling = Node::Create("Sibling", body);
    auto* bodyLog = body->AddComponent<ContactLog>();
    auto* middleLog = middle->AddComponent<ContactLog>();
    auto* partLog = part->AddComponent<ContactLog>();
    auto* siblingLog = sibling->AddComponent<ContactLog>();
    auto* volume = Box("Volume", {0, 0, 0}, {1, 1, 1}, Motion::Static, true);
    auto* volumeLog = Log(volume);
    Frames(1);
    EXPECT_EQ(bodyLog->Take(), Strings{"TriggerEnter:Volume"});
    EXPECT_EQ(partLog->Take(), Strings{"TriggerEnter:Volume"});
    EXPECT_EQ(middleLog->Take(), Strings{});
    EXPECT_EQ(siblingLog->Take(), Strings{});
    EXPECT_EQ(volumeLog->Take(), Strings{"TriggerEnter:Part"});
}

// A component that does not override the contact call-ins is never called for them,
// and two receivers on one node are called in component order.
TEST_F(ContactReceiversTest, EveryListeningComponentOfTheNodeIsToldInOrder) {
    auto* a = Box("A", {0, 0, 0}, {1, 1, 1}, Motion::Kinematic, true);
    Box("B", {0.5f, 0, 0});
    Strings order;
    ContactLog* first = Log(a);
    ContactLog* second = Log(a);
    first->onContact = [&](const std::string& call, Collider&) { order.push_back("1" + call); };
    second->onContact = [&](const std::string& call, Collider&) { order.push_back("2" + call); };
    Frames(2);
    EXPECT_EQ(order, (Strings{"1TriggerEnter", "2TriggerEnter", "1TriggerStay", "2TriggerStay"}));
}

// Listeners come and go during play: one destroyed is not called again, one added later and
// those of a copied node are told from the next step.
TEST_F(ContactReceiversTest, ListenersAddedRemovedAndCopiedAreToldFromTheNextStep) {
    auto* a = Box("A", {0, 0, 0}, {1, 1, 1}, Motion::Kinematic, true);
    Box("B", {0.5f, 0, 0});
    ContactLog* gone = Log(a);
    Frames(1);
    EXPECT_EQ(gone->Take(), Strings{"TriggerEnter:B"});
    DestroyImmediate(gone);
    Frames(1);
    ContactLog* late = Log(a);
    Frames(1);
    EXPECT_EQ(late->Take(), Strings{"TriggerStay:B"});

    Node* copy = Instantiate(a->node());
    Frames(1);
    EXPECT_EQ(copy->GetComponent<ContactLog>()->Take(),
              (Strings{"TriggerEnter:A", "TriggerEnter:B"}));
}

// A disabled behaviour still hears of contacts, so it can enable itself in response.
TEST_F(ContactReceiversTest, ADisabledBehaviourIsStillTold) {
    auto* a = Box("A", {0, 0, 0}, {1, 1, 1}, Motion::Kinematic, true);
    Box("B", {0.5f, 0, 0});
    ContactLog* log = Log(a);
    log->setEnabled(false);
    Frames(1);
    EXPECT_EQ(log->Take(), Strings{"TriggerEnter:B"});
}

// ---- what a collision carries ----

using CollisionFactsTest = PhysicsTest;

TEST_F(CollisionFactsTest, ContactPointsNormalsAndVelocitiesFaceTheReceiver) {
    auto* ground = Box("Ground", {0, -0.5f, 0}, {10, 1, 10});
    auto* ball = Ball("Ball", {0, 0.5f, 0});
    ball->attachedRigidbody()->setVelocity({0, -3, 0});
    ContactLog* ballLog = Log(ball);
    ContactLog* groundLog = Log(ground);
    Frames(1);
    ASSERT_EQ(ballLog->Take(), Strings{"CollisionEnter:Ground"});
    ASSERT_EQ(groundLog->Take(), Strings{"CollisionEnter:Ball"});
    ASSERT_FALSE(ballLog->lastContacts.empty());
    const ContactPoint& p = ballLog->lastContacts[0];
    EXPECT_NEAR(p.normal.y, 1, 1e-4f) << "from the ground towards the ball";
    EXPECT_NEAR(p.point.y, 0, 0.03f);
    EXPECT_EQ(p.thisCollider, ball);
    EXPECT_EQ(p.otherCollider, ground);
    EXPECT_NEAR(ballLog->lastRelativeVelocity.y, 3, 1e-4f)
        << "the ground's velocity minus the ball's";
    EXPECT_GT(ballLog->lastImpulse.y, 0) << "the ground pushes the ball up";
    EXPECT_EQ(ballLog->lastRigidbody, nullptr);

    const ContactPoint& q = groundLog->lastContacts[0];
    EXPECT_NEAR(q.normal.y, -1, 1e-4f);
    EXPECT_EQ(q.thisCollider, ground);
    EXPECT_NEAR(groundLog->lastRelativeVelocity.y, -3, 1e-4f);
    EXPECT_EQ(groundLog->lastRigidbody, ball->attachedRigidbody());
}

// A box asked whether it overlaps another answers as the world's trigger boxes do, turned
// boxes included: a box turned a quarter round sits near a corner of another, inside its
// bounds but apart, then close enough to meet.
struct TurnedCase {
    const char* name;
    float offset;  // along x and along z
    bool meet;
};

class TurnedBoxes : public PhysicsTest, public ::testing::WithParamInterface<TurnedCase> {};

TEST_P(TurnedBoxes, OverlapAsTheWorldsTriggersDo) {
    const TurnedCase& c = GetParam();
    auto* still = Box("Still", {0, 0, 0}, {1, 1, 1}, Motion::Static, true);
    auto* turned = Box("Turned", {c.offset, 0, c.offset}, {1, 1, 1}, Motion::Kinematic);
    turned->node().setRotation(Quat::AngleAxis(45, Vec3::up()));
    ContactLog* log = Log(still);
    Frames(1);
    EXPECT_EQ(log->Take(), c.meet ? Strings{"TriggerEnter:Turned"} : Strings{});
    EXPECT_EQ(still->Overlaps(*turned), c.meet);
    EXPECT_EQ(turned->Overlaps(*still), c.meet);
    // Their bounds meet either way: only the turned box's own faces tell.
    const Bounds a = still->bounds(), b = turned->bounds();
    EXPECT_TRUE(a.max().x > b.min().x && a.max().z > b.min().z);
}

INSTANTIATE_TEST_SUITE_P(NearACorner, TurnedBoxes,
                         ::testing::Values(TurnedCase{"Apart", 1.0f, false},
                                           TurnedCase{"Meeting", 0.8f, true}),
                         [](const ::testing::TestParamInfo<TurnedCase>& info) {
                             return std::string(info.param.name);
                         });

// ---- the layer matrix ----

using LayerMatrixTest = PhysicsTest;

TEST_F(LayerMatrixTest, IgnoredLayersNeitherTouchNorReport) {
    LayerMask::SetLayerName(8, "Npc");
    LayerMask::SetLayerName(9, "Car");
    Physics::IgnoreLayerCollision(8, 9);
    auto* ground = Box("Ground", {0, -0.5f, 0}, {10, 1, 10});
    ground->node().setLayer(9);
    auto* volume = Box("Volume", {3, 1, 0}, {2, 6, 2}, Motion::Static, true);
    volume->node().setLayer(9);
    auto* npc = Ball("Npc", {0, 1, 0});
    npc->node().setLayer(8);
    auto* other = Ball("Other", {3, 1, 0});
    ContactLog* npcLog = Log(npc);
    ContactLog* otherLog = Log(other);
    Frames(60);
    EXPECT_EQ(npcLog->Take(), Strings{});
    EXPECT_LT(npc->node().position().y, -1) << "the ground is on an ignored layer";
    EXPECT_FALSE(otherLog->Take().empty()) << "the default layer still meets both";

    // Switched back on, the matrix takes effect from the next step.
    Physics::IgnoreLayerCollision(8, 9, false);
    npc->node().setPosition({0, 0.45f, 0});
    npc->attachedRigidbody()->setVelocity({});
    Frames(1);
    EXPECT_EQ(npcLog->Take(), Strings{"CollisionEnter:Ground"});
}

TEST_F(LayerMatrixTest, AChangedLayerCountsFromTheNextStep) {
    LayerMask::SetLayerName(8, "Npc");
    Physics::IgnoreLayerCollision(8, 0);
    auto* volume = Box("Volume", {0, 0, 0}, {2, 2, 2}, Motion::Static, true);
    auto* mover = Box("Mover", {0, 0, 0}, {1, 1, 1}, Motion::Kinematic);
    ContactLog* log = Log(mover);
    Frames(1);
    EXPECT_EQ(log->Take(), Strings{"TriggerEnter:Volume"});
    mover->node().setLayer(8);
    Frames(1);
    EXPECT_EQ(log->Take(), Strings{"TriggerExit:Volume"});
    volume->node().setLayer(8);
    Frames(1);
    EXPECT_EQ(log->Take(), Strings{"TriggerEnter:Volume"});
}

// A collider can leave out layers of its own, whatever the matrix says: for its pairs only,
// on either side of a pair, for triggers and solids alike, from the next step on.
TEST_F(LayerMatrixTest, ExcludedLayersAreLeftOutByTheColliderAlone) {
    LayerMask::SetLayerName(8, "Npc");
    auto* volume = Box("Volume", {0, 0, 0}, {4, 2, 2}, Motion::Static, true);
    volume->setExcludeLayers(1 << 8);
    auto* npc = Box("Npc", {-1, 0, 0}, {1, 1, 1}, Motion::Kinematic);
    npc->node().setLayer(8);
    Box("Other", {1, 0, 0}, {1, 1, 1}, Motion::Kinematic);
    ContactLog* volumeLog = Log(volume);
    ContactLog* npcLog = Log(npc);
    Frames(1);
    EXPECT_EQ(volumeLog->Take(), Strings{"TriggerEnter:Other"});
    EXPECT_EQ(npcLog->Take(), Strings{});

    volume->setExcludeLayers(0);
    Frames(1);
    EXPECT_EQ(volumeLog->Take(), (Strings{"TriggerEnter:Npc", "TriggerStay:Other"}));
    EXPECT_EQ(npcLog->Take(), Strings{"TriggerEnter:Volume"});
    // Left out from the other side this time: the pair ends.
    npc->setExcludeLayers(1 << 0);
    Frames(1);
    EXPECT_EQ(volumeLog->Take(), (Strings{"TriggerExit:Npc", "TriggerStay:Other"}));
    EXPECT_EQ(npcLog->Take(), Strings{"TriggerExit:Volume"});
    Frames(1);
    EXPECT_EQ(volumeLog->Take(), Strings{"TriggerStay:Other"});

    // A solid that leaves out a falling ball's layer lets it fall through.
    auto* floor = Box("Floor", {10, -0.5f, 0}, {4, 1, 4});
    floor->setExcludeLayers(1 << 8);
    auto* ball = Ball("Ball", {10, 1, 0});
    ball->node().setLayer(8);
    auto* stopped = Ball("Stopped", {11, 1, 0});
    Frames(90);
    EXPECT_LT(ball->node().position().y, -1);
    EXPECT_GT(stopped->node().position().y, 0.2f);
}

// Colliders on layers that do not collide are kept out of the broad phase's pairs. When the
// rules change they meet from the next step, though neither moves: the matrix is switched,
// a collider's layer changes, a body's solid changes layer, or a body gains a solid on a
// layer that collides.
enum class Rejoin { Matrix, TriggerLayer, SolidLayer, SecondSolid };

struct RejoinCase {
    const char* name;
    Rejoin how;
};

class KeptApartColliders : public PhysicsTest, public ::testing::WithParamInterface<RejoinCase> {};

TEST_P(KeptApartColliders, MeetOnceTheRulesLetThem) {
    LayerMask::SetLayerName(8, "Npc");
    Physics::IgnoreLayerCollision(8, 0);
    // On its layer from the start, so that the broad phase never pairs the two.
    Node* volume = Node::Create("Volume");
    volume->setLayer(8);
    auto* box = volume->AddComponent<BoxCollider>();
    box->setSize({4, 4, 4});
    box->setIsTrigger(true);
    auto* carrier = Box("Carrier", {0.5f, 0, 0}, {1, 1, 1}, Motion::Kinematic);
    ContactLog* log = Log(box);
    Frames(2);
    EXPECT_EQ(log->Take(), Strings{});

    switch (GetParam().how) {
        case Rejoin::Matrix:
            Physics::IgnoreLayerCollision(8, 0, false);
            break;
        case Rejoin::TriggerLayer:
            volume->setLayer(0);
            break;
        case Rejoin::SolidLayer:
            carrier->node().setLayer(8);
            break;
        case Rejoin::SecondSolid: {
            Node* part = Node::Create("Part", &carrier->node());
            part->setLayer(8);
            part->AddComponent<BoxCollider>()->setSize({0.5f, 0.5f, 0.5f});
            break;
        }
    }
    Frames(1);
    const std::string other = GetParam().how == Rejoin::SecondSolid ? "Part" : "Carrier";
    EXPECT_EQ(log->Take(), Strings{"TriggerEnter:" + other});
}

INSTANTIATE_TEST_SUITE_P(Rules, KeptApartColliders,
                         ::testing::Values(RejoinCase{"MatrixSwitched", Rejoin::Matrix},
                                           RejoinCase{"TriggerLayerChanged", Rejoin::TriggerLayer},
                                           RejoinCase{"SolidLayerChanged", Rejoin::SolidLayer},
                                           RejoinCase{"SecondSolidAdded", Rejoin::SecondSolid}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rc
