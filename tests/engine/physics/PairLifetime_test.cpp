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

// ---- a party leaves ----

enum class Leave {
    DisableCollider,
    DeactivateNode,
    DisableBody,
    DestroyCollider,
    DestroyNode,
    DestroyLater
};

struct LeaveCase {
    const char* name;
    Leave how;
    Strings survivorHears;  // on the step after
    Strings leaverHears;
};

class PartyLeaves : public PhysicsTest, public ::testing::WithParamInterface<LeaveCase> {};

// A kinematic box sits in a trigger volume; then the box goes, in one of several ways,
// between two steps. A pair that ends because its collider was switched off tells the
// survivor; one whose collider was destroyed ends in silence; the party that left is told
// nothing. A box whose body goes stays as a static collider: the pair ends by the rules,
// and both hear of it.
TEST_P(PartyLeaves, TheSurvivorHearsAsTheRulesSay) {
    const LeaveCase& c = GetParam();
    auto* volume = Box("Volume", {0, 0, 0}, {2, 2, 2}, Motion::Static, true);
    auto* mover = Box("Mover", {0, 0, 0}, {1, 1, 1}, Motion::Kinematic);
    ContactLog* survivor = Log(volume);
    Node* moverNode = &mover->node();
    // What the leaver hears, kept outside it since it may be destroyed.
    Strings leaverHeard;
    moverNode->AddComponent<ContactLog>()->onContact = [&](const std::string& call, Collider&) {
        leaverHeard.push_back(call);
    };
    Frames(2);
    EXPECT_EQ(survivor->Take(), (Strings{"TriggerEnter:Mover", "TriggerStay:Mover"}));
    leaverHeard.clear();

    switch (c.how) {
        case Leave::DisableCollider:
            mover->setEnabled(false);
            break;
        case Leave::DeactivateNode:
            moverNode->SetActive(false);
            break;
        case Leave::DisableBody:
            // The collider stays, now static: a static collider and a static trigger do
            // not meet.
            moverNode->GetComponent<Rigidbody>()->setEnabled(false);
            break;
        case Leave::DestroyCollider:
            DestroyImmediate(mover);
            break;
        case Leave::DestroyNode:
            DestroyImmediate(moverNode);
            break;
        case Leave::DestroyLater:
            Destroy(moverNode);
            break;
    }
    Frames(1);
    EXPECT_EQ(survivor->Take(), c.survivorHears);
    EXPECT_EQ(leaverHeard, c.leaverHears);
    Frames(1);
    EXPECT_EQ(survivor->Take(), Strings{}) << "the pair is over";
    EXPECT_EQ(World().contactPairCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, PartyLeaves,
    ::testing::Values(
        LeaveCase{"DisableCollider", Leave::DisableCollider, {"TriggerExit:Mover"}, {}},
        LeaveCase{"DeactivateNode", Leave::DeactivateNode, {"TriggerExit:Mover"}, {}},
        LeaveCase{"DisableBody", Leave::DisableBody, {"TriggerExit:Mover"}, {"TriggerExit"}},
        LeaveCase{"DestroyCollider", Leave::DestroyCollider, {}, {}},
        LeaveCase{"DestroyNode", Leave::DestroyNode, {}, {}},
        // Destroy waits for the end of the frame, after that frame's step.
        LeaveCase{"DestroyLater", Leave::DestroyLater, {"TriggerStay:Mover"}, {"TriggerStay"}}),
    [](const auto& info) { return std::string(info.param.name); });

using PairLifetimeTest = PhysicsTest;

// Switched off and on again between two steps: the pair ends and begins again.
TEST_F(PairLifetimeTest, AColliderSwitchedOffAndOnStartsAFreshPair) {
    auto* volume = Box("Volume", {0, 0, 0}, {2, 2, 2}, Motion::Static, true);
    auto* mover = Box("Mover", {0, 0, 0}, {1, 1, 1}, Motion::Kinematic);
    ContactLog* log = Log(volume);
    Frames(1);
    log->Take();
    mover->setEnabled(false);
    mover->setEnabled(true);
    Frames(1);
    EXPECT_EQ(log->Take(), (Strings{"TriggerExit:Mover", "TriggerEnter:Mover"}));
}

// A collider destroyed after it was switched off: the exit is not told, since the other
// party would hear of a collider that no longer exists.
TEST_F(PairLifetimeTest, NoExitNamesADestroyedCollider) {
    auto* volume = Box("Volume", {0, 0, 0}, {2, 2, 2}, Motion::Static, true);
    auto* mover = Box("Mover", {0, 0, 0}, {1, 1, 1}, Motion::Kinematic);
    ContactLog* log = Log(volume);
    Frames(1);
    log->Take();
    mover->setEnabled(false);
    DestroyImmediate(&mover->node());
    Frames(1);
    EXPECT_EQ(log->Take(), Strings{});
}

// ---- trigger and solid ----

// A floating dynamic box inside a volume: switching the volume between trigger and solid
// ends one kind of contact and starts the other, exit first.
TEST_F(PairLifetimeTest, SwitchingTriggerAndSolidSwapsTheKindOfContact) {
    auto* volume = Box("Volume", {0, 0, 0}, {3, 3, 3}, Motion::Static, true);
    auto* box = Box("Box", {0, 0, 0}, {1, 1, 1}, Motion::Dynamic);
    ContactLog* log = Log(box);
    Frames(1);
    EXPECT_EQ(log->Take(), Strings{"TriggerEnter:Volume"});
    volume->setIsTrigger(false);
    Frames(1);
    EXPECT_EQ(log->Take(), (Strings{"TriggerExit:Volume", "CollisionEnter:Volume"}));
    volume->setIsTrigger(true);
    Frames(1);
    EXPECT_EQ(log->Take(), (Strings{"CollisionExit:Volume", "TriggerEnter:Volume"}));
    Frames(1);
    EXPECT_EQ(log->Take(), Strings{"TriggerStay:Volume"});
}

// ---- kinematic and dynamic ----

// Like a character boarding a vehicle: the body turns kinematic and its capsule a
// trigger, then back. Its trigger contact goes on throughout and the body stays put.
TEST_F(PairLifetimeTest, SwitchingKinematicKeepsPoseAndTriggerContacts) {
    Box("Vehicle", {0, 1, 0}, {4, 2, 4}, Motion::Kinematic, true);
    Node* character = Node::Create("Character");
    character->setPosition({0.5f, 0.2f, 0.3f});
    character->setRotation(Quat::Euler(0, 30, 0));
    auto* capsule = character->AddComponent<CapsuleCollider>();
    capsule->setCenter({0, 1, 0});
    auto* body = character->AddComponent<Rigidbody>();
    body->setUseGravity(false);
    body->setFreezeRotation(true);
    ContactLog* log = character->AddComponent<ContactLog>();
    Frames(1);
    EXPECT_EQ(log->Take(), Strings{"TriggerEnter:Vehicle"});

    const Vec3 where = character->position();
    body->setIsKinematic(true);
    capsule->setIsTrigger(true);
    EXPECT_EQ(character->position(), where);
    Frames(3);
    EXPECT_EQ(log->Take(), Strings(3, "TriggerStay:Vehicle"));
    EXPECT_EQ(character->position(), where);

    body->setIsKinematic(false);
    capsule->setIsTrigger(false);
    Frames(1);
    EXPECT_EQ(log->Take(), Strings{"TriggerStay:Vehicle"});
    EXPECT_NEAR(Vec3::Distance(character->position(), where), 0, 1e-5f);
    EXPECT_EQ(body->velocity(), Vec3::zero()) << "a body that turns dynamic starts at rest";
}

// Two dynamic boxes pressed together: one turns kinematic and back, and their collision
// goes on without an exit.
TEST_F(PairLifetimeTest, SwitchingKinematicKeepsACollisionWithADynamicBody) {
    Box("Ground", {0, -0.5f, 0}, {10, 1, 10});
    auto* lower = Box("Lower", {0, 0.5f, 0}, {1, 1, 1}, Motion::Dynamic);
    auto* upper = Box("Upper", {0, 1.5f, 0}, {1, 1, 1}, Motion::Dynamic);
    lower->attachedRigidbody()->setUseGravity(true);
    upper->attachedRigidbody()->setUseGravity(true);
    ContactLog* log = Log(upper);
    Frames(30);
    ASSERT_FALSE(log->Take().empty());
    lower->attachedRigidbody()->setIsKinematic(true);
    Frames(5);
    lower->attachedRigidbody()->setIsKinematic(false);
    Frames(5);
    for (const auto& e : log->Take()) EXPECT_EQ(e, "CollisionStay:Lower");
    EXPECT_NEAR(upper->node().position().y, 1.5f, 0.02f);
}

// A body without solids meets nothing and is left out of the broad phase's pairs. Standing
// still in a trigger volume, it is found there once it gains a solid, and the contact ends
// once the solid goes.
TEST_F(PairLifetimeTest, ABodyMeetsTheVolumeItStandsInOnceItHasASolid) {
    ContactLog* volumeLog = Log(Box("Volume", {0, 0, 0}, {4, 4, 4}, Motion::Static, true));
    Node* carrier = Node::Create("Carrier");
    carrier->setPosition({0.5f, 0.5f, 0.5f});
    carrier->AddComponent<Rigidbody>()->setIsKinematic(true);
    Frames(3);
    EXPECT_EQ(volumeLog->Take(), Strings{});

    auto* solid = carrier->AddComponent<BoxCollider>();
    solid->setSize({0.01f, 0.01f, 0.01f});
    Frames(2);
    EXPECT_EQ(volumeLog->Take(), (Strings{"TriggerEnter:Carrier", "TriggerStay:Carrier"}));

    solid->setEnabled(false);
    Frames(2);
    EXPECT_EQ(volumeLog->Take(), Strings{"TriggerExit:Carrier"});
    solid->setEnabled(true);
    Frames(1);
    EXPECT_EQ(volumeLog->Take(), Strings{"TriggerEnter:Carrier"});
}

// ---- call-ins that change the scene while contacts are told ----

// Three boxes enter a volume in the same step. The first call-in destroys one of the
// others, deactivates the third's node and moves the volume; every remaining call-in
// still runs, and nothing is told about the destroyed box.
TEST_F(PairLifetimeTest, CallInsMayDestroyDeactivateAndReparent) {
    auto* volume = Box("Volume", {0, 0, 0}, {4, 4, 4}, Motion::Kinematic, true);
    auto* a = Box("A", {-1, 0, 0});
    auto* b = Box("B", {0, 0, 0});
    auto* c = Box("C", {1, 0, 0});
    Node* elsewhere = Node::Create("Elsewhere");
    elsewhere->setPosition({50, 0, 0});
    ContactLog* volumeLog = Log(volume);
    ContactLog* aLog = Log(a);
    Log(b);
    ContactLog* cLog = Log(c);
    Node* bNode = &b->node();
    Node* cNode = &c->node();
    bool acted = false;
    aLog->onContact = [&](const std::string&, Collider&) {
        if (acted) return;
        acted = true;
        DestroyImmediate(bNode);
        cNode->SetActive(false);
        volume->node().SetParent(elsewhere, true);
    };
    Frames(1);
    EXPECT_EQ(aLog->Take(), Strings{"TriggerEnter:Volume"});
    EXPECT_EQ(volumeLog->Take(), Strings{"TriggerEnter:A"});
    EXPECT_EQ(cLog->Take(), Strings{}) << "its node went inactive before its turn";
    Frames(1);
    EXPECT_EQ(volumeLog->Take(), (Strings{"TriggerExit:C", "TriggerStay:A"}))
        << "the deactivated box leaves the volume; the destroyed one is gone unnamed";
    EXPECT_EQ(aLog->Take(), Strings{"TriggerStay:Volume"})
        << "the volume moved with its new parent, keeping its world pose";
}

// A call-in that destroys its own node, in the middle of a pair's call-ins.
TEST_F(PairLifetimeTest, ACallInMayDestroyItsOwnNode) {
    auto* volume = Box("Volume", {0, 0, 0}, {4, 4, 4}, Motion::Kinematic, true);
    auto* a = Box("A", {0, 0, 0});
    Box("B", {1, 0, 0});
    ContactLog* volumeLog = Log(volume);
    Log(volume);  // a second listener, after the one that destroys the node
    ContactLog* aLog = Log(a);
    volumeLog->onContact = [&](const std::string& call, Collider& other) {
        if (call == "TriggerEnter" && other.node().name() == "A") DestroyImmediate(&volume->node());
    };
    Frames(1);
    EXPECT_EQ(aLog->Take(), Strings{}) << "the volume went before A's turn";
    Frames(1);
    EXPECT_EQ(aLog->Take(), Strings{});
    EXPECT_EQ(World().contactPairCount(), 0u);
}

// Disabling the other party from inside a call-in: the rest of that pair's call-ins are
// skipped, and the other hears an exit on the next step.
TEST_F(PairLifetimeTest, ACallInThatDisablesTheOtherEndsThePair) {
    auto* volume = Box("Volume", {0, 0, 0}, {4, 4, 4}, Motion::Static, true);
    auto* a = Box("A", {0, 0, 0}, {1, 1, 1}, Motion::Kinematic);
    ContactLog* aLog = Log(a);
    ContactLog* volumeLog = Log(volume);
    volumeLog->onContact = [&](const std::string& call, Collider&) {
        if (call == "TriggerStay") volume->setEnabled(false);
    };
    Frames(1);
    EXPECT_EQ(volumeLog->Take(), Strings{"TriggerEnter:A"});
    EXPECT_EQ(aLog->Take(), Strings{"TriggerEnter:Volume"});
    Frames(1);
    EXPECT_EQ(volumeLog->Take(), Strings{"TriggerStay:A"});
    EXPECT_EQ(aLog->Take(), Strings{}) << "the volume went out during the pair's call-ins";
    Frames(1);
    EXPECT_EQ(aLog->Take(), Strings{"TriggerExit:Volume"});
    EXPECT_EQ(volumeLog->Take(), Strings{});
}

}  // namespace
}  // namespace rc
