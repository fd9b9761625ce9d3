// The runner avatar: its transition table with what each change does to the body and the
// animation, and its contacts (corners, obstacles, losing and finding the ground), on the
// shipped runner character placed on a test floor.
#include "game/Avatar/Avatar.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/Animator.hpp"
#include "engine/assets/Prefab.hpp"
#include "engine/core/Node.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/StandaloneInputModule.hpp"
#include "game/Avatar/AnimationController.hpp"
#include "game/Avatar/RunnerFixture.hpp"
#include "game/Gameplay/MBattleController.hpp"
#include "game/Gameplay/Props/BlockEntity.hpp"
#include "game/Gameplay/Vehicle/Track.hpp"
#include "game/Gameplay/Vehicle/Turn.hpp"

namespace rc::test::avatar_test {
namespace {

using S = Avatar::State;
using E = Avatar::Event;
using AS = AnimationController::State;

class AvatarTest : public RunnerTest {
  protected:
    // Builds controller, floor and runner in that order. The checks are EXPECT because gtest's
    // fatal assertions cannot be used in a constructor, hence the null tests that carry a missing
    // prefab as far as the failed expectation on `avatar_`.
    AvatarTest() {
        Node* controllerNode = Node::Create("BattleController");
        controller_ = controllerNode->AddComponent<MBattleController>();
        // Centred at -0.5 with a height of 1, the floor has its top at y = 0. It reaches from -10
        // to 10 in x and from -20 to 20 in z, so tests that need empty space put the runner
        // outside that.
        floor_ = Box("Floor", {0, -0.5f, 0}, {20, 1, 40});
        floor_->node().AddComponent<Track>();
        auto prefab = Resources::Load<Prefab>("Scene/Runner/Runner");
        EXPECT_TRUE(prefab);
        Node* runner = prefab ? Instantiate(prefab, controllerNode) : nullptr;
        avatar_ = runner ? runner->GetComponentInChildren<Avatar>() : nullptr;
        EXPECT_NE(avatar_, nullptr);
        // Puts the level into play; the last test of the suite shows that a press before that
        // leaves the runner idle.
        controller_->GameStart();
        // Without an event system every press counts as one on the interface.
        Node* events = Node::Create("EventSystem");
        events->AddComponent<EventSystem>();
        events->AddComponent<StandaloneInputModule>();
    }

    // A box collider centred at `at`, so its top is at at.y + size.y / 2. The caller adds the
    // component that makes it a track, a corner or an obstacle.
    BoxCollider* Box(const char* name, const Vec3& at, const Vec3& size) {
        Node* n = Node::Create(name);
        n->setPosition(at);
        auto* box = n->AddComponent<BoxCollider>();
        box->setSize(size);
        return box;
    }

    // A contact as the physics world reports it, with one point whose normal is given.
    void Touch(Collider& other, const Vec3& normal = Vec3::up()) {
        // The collision refers to this local point through a span, so the contact is valid just
        // for the length of the call. Calling the handler directly gives a test the exact normal
        // and moment without waiting for a physics step.
        ContactPoint point;
        point.normal = normal;
        point.otherCollider = &other;
        Collision c;
        c.collider = &other;
        c.contacts = std::span<const ContactPoint>(&point, 1);
        avatar_->OnCollisionEnter(c);
    }
    void Leave(Collider& other) {
        Collision c;
        c.collider = &other;
        avatar_->OnCollisionExit(c);
    }

    // Both accessors read through `avatar_`, so they follow a test that puts another runner there.
    AnimationController* anim() const { return avatar_->animationController(); }
    Animator* animator() const { return anim() ? anim()->animator() : nullptr; }

    MBattleController* controller_ = nullptr;
    BoxCollider* floor_ = nullptr;
    Avatar* avatar_ = nullptr;
};

// Each row sends its events in order to a new runner and compares the avatar's state and the
// animation's separately, because the two can differ. After Walk, Jump, Land the avatar is still
// Jumping, as Land is not taken there, while the animation stays at Walking.
TEST_F(AvatarTest, TheTransitionTableAndWhatEachChangeTellsTheAnimation) {
    struct Case {
        std::vector<E> events;
        S state;
        AS animation;
        bool finishing = false;
    };
    // An event that the current state does not take leaves the state alone instead of failing, so
    // the rows hold refused events as well as taken ones. A Fall during a turn is one of them: the
    // runner remains Turning.
    const Case cases[] = {
        {{}, S::Idle, AS::Idle},
        {{E::Die, E::Turn, E::Fall, E::Land}, S::Idle, AS::Idle},  // only Walk starts a run
        {{E::Walk}, S::Walking, AS::Walking},
        {{E::Walk, E::Land}, S::Walking, AS::Walking},
        {{E::Walk, E::Fall}, S::Falling, AS::Falling},
        {{E::Walk, E::Fall, E::Land}, S::Walking, AS::Walking},
        {{E::Walk, E::Jump, E::Land}, S::Jumping, AS::Walking},  // a jump ends by falling
        {{E::Walk, E::Jump, E::Fall, E::Land}, S::Walking, AS::Walking},
        {{E::Walk, E::Turn, E::Fall}, S::Turning, AS::Walking},
        {{E::Walk, E::Turn, E::Walk}, S::Walking, AS::Walking},
        {{E::Walk, E::Stop}, S::Stopped, AS::Idle},
        {{E::Walk, E::Stop}, S::Stopped, AS::Walking, true},  // no Stop while finishing
        {{E::Walk, E::Stop, E::Walk}, S::Walking, AS::Walking},
        {{E::Walk, E::Finish}, S::Finished, AS::Celebrating},
        {{E::Walk, E::Finish, E::Walk, E::Die}, S::Finished, AS::Celebrating},
        // Killed by an event alone the animation is not told; the callers tell it.
        {{E::Walk, E::Die}, S::Dead, AS::Walking},
        {{E::Walk, E::Die}, S::Dead, AS::Losing, true},
        {{E::Walk, E::Die, E::Walk, E::Land}, S::Dead, AS::Walking},
        {{E::Walk, E::Fall, E::Die}, S::Dead, AS::Falling},
    };
    for (const Case& c : cases) {
        // A fresh runner for each row.
        Node* runner =
            Instantiate(Resources::Load<Prefab>("Scene/Runner/Runner"), &controller_->node());
        Avatar* a = runner->GetComponentInChildren<Avatar>();
        // Set before the first event, since it alters what the later changes tell the animation:
        // with it Stop leaves Walking in place, and Die goes to Losing.
        a->setFinishing(c.finishing);
        for (E e : c.events) a->SendEvent(e);
        std::string at =
            std::string(Avatar::StateName(c.state)) + (c.finishing ? " finishing" : "");
        EXPECT_EQ(a->CurrentState(), c.state) << at;
        ASSERT_NE(a->animationController(), nullptr);
        EXPECT_EQ(a->animationController()->CurrentState(), c.animation) << at;
        DestroyImmediate(runner);
    }
}

// Jump makes the body kinematic and Fall hands it back to the physics. The test goes on through
// Fall and Land so that Stop is sent from Walking, with a body that can carry a velocity.
TEST_F(AvatarTest, JumpingHoldsTheBodyStillAndStoppingStopsIt) {
    Rigidbody* body = avatar_->Rb();
    ASSERT_NE(body, nullptr);
    avatar_->SendEvent(E::Walk);
    avatar_->SendEvent(E::Jump);
    EXPECT_TRUE(body->isKinematic());
    avatar_->SendEvent(E::Fall);
    EXPECT_FALSE(body->isKinematic());
    avatar_->SendEvent(E::Land);
    // Speeds that are plainly not zero, so that the zeros after Stop can come from nothing but the
    // change of state.
    body->setVelocity({3, 0, 5});
    body->setAngularVelocity({0, 2, 0});
    avatar_->SendEvent(E::Stop);
    EXPECT_EQ(body->velocity(), Vec3::zero());
    EXPECT_EQ(body->angularVelocity(), Vec3::zero());
    EXPECT_FALSE(animator()->GetBool("Walk"));
}

// The counterpart of the table's Walk, Die row: the bare event leaves the animation at Walking,
// while OnKilled changes the state and also moves the animation to Dead with its Lose flag set.
TEST_F(AvatarTest, KilledAndWonTellTheAnimationThemselves) {
    avatar_->SendEvent(E::Walk);
    avatar_->OnKilled();
    EXPECT_EQ(avatar_->CurrentState(), S::Dead);
    EXPECT_EQ(anim()->CurrentState(), AS::Dead);
    EXPECT_TRUE(animator()->GetBool("Lose"));
}

TEST_F(AvatarTest, DyingWhileFinishingHidesTheLabelBesideTheAvatar) {
    // The label is a node called "ui" under the avatar's own parent. It is switched off and not
    // destroyed, so the pointer can still be read after the death.
    Node* ui = Node::Create("ui", avatar_->node().parent());
    avatar_->setFinishing(true);
    avatar_->SendEvent(E::Walk);
    avatar_->SendEvent(E::Die);
    EXPECT_FALSE(ui->activeSelf());
}

// Follows one corner from the touch to the new heading: Touch starts the turn and records the
// corner, the frames spin the body, and the end of the turn snaps the rotation and takes the spin
// away.
TEST_F(AvatarTest, ACornerIsTakenOnceAndTurnsTheRunnerExactlyToItsHeading) {
    BoxCollider* cornerBox = Box("Corner", {0, -0.5f, 30}, {12, 1, 12});
    auto* corner = cornerBox->node().AddComponent<Turn>();
    corner->Rotation = 90;
    corner->Torque = 0.12f;
    avatar_->SendEvent(E::Walk);
    Touch(*cornerBox);
    ASSERT_EQ(avatar_->CurrentState(), S::Turning);
    EXPECT_EQ(avatar_->visitedTurns().size(), 1u);
    const Quat target = avatar_->targetRotation();
    // A quaternion and its negative are the same rotation, so the absolute value of the dot
    // product is compared; 1 means that the headings agree.
    EXPECT_NEAR(std::abs(Quat::Dot(target, Quat::Euler(0, 90, 0))), 1, 1e-5f);

    // The run goes on forward while the corner's torque spins the runner round.
    const float z0 = avatar_->node().position().z;
    int frames = 0;
    // The cap of 240 frames makes a turn that never ends fail the checks below instead of hanging
    // the test.
    while (avatar_->CurrentState() == S::Turning && frames < 240) {
        Frames(1);
        ++frames;
    }
    EXPECT_EQ(avatar_->CurrentState(), S::Walking);
    EXPECT_LT(frames, 120) << "a quarter turn takes about a second at most";
    EXPECT_GT(avatar_->node().position().z, z0);
    EXPECT_NEAR(std::abs(Quat::Dot(avatar_->node().rotation(), target)), 1, 1e-4f)
        << "snapped to the heading";
    EXPECT_NEAR(avatar_->Rb()->angularVelocity().y, 0, 1e-4f);

    Touch(*cornerBox);  // visited: it is only ground now
    EXPECT_EQ(avatar_->CurrentState(), S::Walking);
    EXPECT_EQ(avatar_->visitedTurns().size(), 1u);
}

// A corner counts as visited at the first touch, even in a state that refuses the Turn event. Here
// the runner is falling, so the touch records the corner without turning, and the second touch
// after landing finds it already spent.
TEST_F(AvatarTest, ACornerTouchedWhenATurnCannotStartIsUsedUp) {
    BoxCollider* cornerBox = Box("Corner", {0, -0.5f, 30}, {12, 1, 12});
    auto* corner = cornerBox->node().AddComponent<Turn>();
    corner->Rotation = -90;
    corner->Torque = 0.12f;
    avatar_->SendEvent(E::Walk);
    avatar_->SendEvent(E::Fall);
    Touch(*cornerBox);
    EXPECT_EQ(avatar_->visitedTurns().size(), 1u);
    EXPECT_EQ(avatar_->CurrentState(), S::Falling) << "a corner is no track to land on";
    avatar_->SendEvent(E::Land);
    Touch(*cornerBox);
    EXPECT_EQ(avatar_->CurrentState(), S::Walking) << "never taken";
}

TEST_F(AvatarTest, OnlyAHeadOnObstacleHitKills) {
    // 180 means that the normal points straight back at the runner, as from a wall met face on; 0
    // means that it points the way the runner goes.
    struct Case {
        float degrees;  // between the contact normal and the runner's forward
        bool dies;
    };
    // The angles fix the limit from both sides: 5 degrees off head-on still kills, to the left as
    // to the right, and 15 degrees off does not.
    for (const Case& c : {Case{180, true}, Case{175, true}, Case{-175, true}, Case{165, false},
                          Case{90, false}, Case{0, false}}) {
        BoxCollider* crate = Box("Crate", {0, 0.6f, 10}, {1.6f, 1.2f, 0.8f});
        crate->node().AddComponent<Obstacle>();
        Node* runner =
            Instantiate(Resources::Load<Prefab>("Scene/Runner/Runner"), &controller_->node());
        // Touch works on `avatar_`, so each case puts its own runner there; the fixture's first
        // runner takes no part. After the loop the pointer is stale, so nothing may use it from
        // there on.
        avatar_ = runner->GetComponentInChildren<Avatar>();
        avatar_->SendEvent(E::Walk);
        // Turns the runner's forward about the vertical axis, which keeps the normal level and
        // makes the case's angle the one between the two.
        const Vec3 normal = Quat::AngleAxis(c.degrees, Vec3::up()) * avatar_->node().forward();
        Touch(*crate, normal);
        EXPECT_EQ(avatar_->CurrentState() == S::Dead, c.dies) << c.degrees;
        DestroyImmediate(runner);
        DestroyImmediate(&crate->node());
    }
}

// When the last contact ends, the runner looks for ground below before it falls. The cases put the
// limit of that reach between 0.95 and 1.2 under the feet.
TEST_F(AvatarTest, LeavingTheLastColliderFallsOnlyWithoutGroundWithinReach) {
    struct Case {
        float groundTop;  // below the avatar's feet at 0
        bool falls;
    };
    for (const Case& c : {Case{-0.5f, false}, Case{-0.95f, false}, Case{-1.2f, true}}) {
        Node* runner =
            Instantiate(Resources::Load<Prefab>("Scene/Runner/Runner"), &controller_->node());
        avatar_ = runner->GetComponentInChildren<Avatar>();
        // At z = 100 the fixture's floor, which ends at z = 20, cannot be taken for ground.
        avatar_->node().setPosition({0, 0, 100});
        // The box is 1 high, so its centre lies half a unit under the wanted top: a top of -0.95
        // needs a centre at -1.45.
        BoxCollider* ground = Box("Ground", {0, c.groundTop - 0.5f, 100}, {4, 1, 4});
        // Covers z from 88 to 92, which is not below the runner at 100. It serves for the touch
        // and the exit, and the look downward can find nothing but `ground`.
        BoxCollider* edge = Box("Edge", {0, -0.5f, 90}, {4, 1, 4});
        avatar_->SendEvent(E::Walk);
        Touch(*edge);
        Leave(*edge);
        EXPECT_EQ(avatar_->CurrentState() == S::Falling, c.falls) << c.groundTop;
        DestroyImmediate(runner);
        DestroyImmediate(&ground->node());
        DestroyImmediate(&edge->node());
    }
}

// A destroyed collider sends no exit, so a plain count of enters and exits would stay above zero
// for good. Leaving C has to find A and B gone, see that no contact is left and start the fall.
TEST_F(AvatarTest, AColliderDestroyedWhileTouchingDoesNotHoldTheRunnerUp) {
    avatar_->node().setPosition({0, 0, 100});  // nothing below
    BoxCollider* a = Box("A", {0, -0.5f, 100}, {1, 1, 1});
    BoxCollider* b = Box("B", {0, -0.5f, 101}, {1, 1, 1});
    avatar_->SendEvent(E::Walk);
    Touch(*a);
    Touch(*b);
    DestroyImmediate(&a->node());  // no exit comes for it
    DestroyImmediate(&b->node());
    BoxCollider* c = Box("C", {0, -0.5f, 60}, {1, 1, 1});  // touched, but not below
    Touch(*c);
    Leave(*c);
    DestroyImmediate(&c->node());
    EXPECT_EQ(avatar_->touchingColliders(), 0u);
    EXPECT_EQ(avatar_->CurrentState(), S::Falling);
}

// Landing needs a touch on a collider that carries a Track, which the floor does. The second half
// falls beside the floor and puts the deadly height between -0.9 and -1.1.
TEST_F(AvatarTest, AFallingRunnerDiesBelowTheWorldAndLandsOnTrack) {
    avatar_->SendEvent(E::Walk);
    avatar_->SendEvent(E::Fall);
    Touch(*floor_);
    EXPECT_EQ(avatar_->CurrentState(), S::Walking);
    avatar_->SendEvent(E::Fall);
    // x = 50 is well off the floor, which ends at 10, so nothing can catch the runner during the
    // frame.
    avatar_->node().setPosition({50, -0.9f, 0});
    Frames(1);
    EXPECT_EQ(avatar_->CurrentState(), S::Falling);
    avatar_->node().setPosition({50, -1.1f, 0});
    Frames(1);
    EXPECT_EQ(avatar_->CurrentState(), S::Dead);
}

// The button is released between presses because a run starts when it goes down, not while it is
// held. The same release and press after Die changes nothing, as Dead takes no Walk.
TEST_F(AvatarTest, AStoppedRunnerGoesOnAtTheNextPressAndADeadOneDoesNot) {
    Frame([] { Input::FeedMouseButton(0, true); });
    ASSERT_EQ(avatar_->CurrentState(), S::Walking);
    avatar_->SendEvent(E::Stop);
    Frame([] { Input::FeedMouseButton(0, false); });
    Frame([] { Input::FeedMouseButton(0, true); });
    EXPECT_EQ(avatar_->CurrentState(), S::Walking);
    avatar_->SendEvent(E::Die);
    Frame([] { Input::FeedMouseButton(0, false); });
    Frame([] { Input::FeedMouseButton(0, true); });
    EXPECT_EQ(avatar_->CurrentState(), S::Dead);
}

TEST_F(AvatarTest, NothingMovesOrCountsUntilTheLevelIsPlaying) {
    // Takes back the start made by the fixture's constructor, so that the first press meets a
    // level that is not yet being played.
    controller_->setState(BattleController::State_NotStarted);
    Input::BeginFrame();
    Input::FeedMouseButton(0, true);
    Frames(1);
    EXPECT_EQ(avatar_->CurrentState(), S::Idle);
    controller_->setState(BattleController::State_Gaming);
    // The button is still down from the refused press; it has to come up before another press can
    // count.
    Frame([] { Input::FeedMouseButton(0, false); });
    Frame([] { Input::FeedMouseButton(0, true); });
    EXPECT_EQ(avatar_->CurrentState(), S::Walking);
    // The state is also kept as text, which must follow each change.
    EXPECT_EQ(avatar_->curState, "Walking");
}

}  // namespace
}  // namespace rc::test::avatar_test
