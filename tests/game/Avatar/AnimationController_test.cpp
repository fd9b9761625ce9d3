// The runner's animation phases as a table: events in, phase and animator parameters out.
#include "game/Avatar/AnimationController.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.hpp"
#include "engine/anim/AnimatorController.hpp"
#include "engine/core/Node.hpp"
#include "game/Avatar/Avatar.hpp"
#include "game/Avatar/RunnerFixture.hpp"

namespace rc::test::animation_controller_test {
namespace {

using S = AnimationController::State;
using E = AnimationController::Event;

// Builds the smallest hierarchy the controller is tested in: an avatar node with a model node
// below it that carries both the animator and the controller.
class AnimationControllerTest : public RunnerTest {
  protected:
    // A model with the runner's animator below an avatar, as the runner prefab has them.
    AnimationController* Build(bool finishing = false) {
        Node* avatarNode = Node::Create("Avatar");
        avatar_ = avatarNode->AddComponent<Avatar>();
        // Set before the controller is added, so the controller sees the avatar's finishing state
        // from its first event on.
        avatar_->setFinishing(finishing);
        Node* model = Node::Create("Model", avatarNode);
        animator_ = model->AddComponent<Animator>();
        animator_->setRuntimeAnimatorController(
            Resources::Load<AnimatorController>("Scene/Runner/Runner"));
        return model->AddComponent<AnimationController>();
    }

    // Both point into the nodes of the latest Build. The nodes own them, so they are stale once
    // the avatar node has been destroyed, until the next Build sets them again.
    Avatar* avatar_ = nullptr;
    Animator* animator_ = nullptr;
};

TEST_F(AnimationControllerTest, EventsLeadToPhasesAndSetTheAnimatorAsTheTableSays) {
    struct Case {
        // The events are sent in order to a fresh controller, and the rest of the row is what must
        // hold after the last one. Listed triggers must be set; one that is set without being
        // listed goes unnoticed.
        std::vector<E> events;
        S phase;
        bool walk, fall;
        std::vector<std::string> triggers;  // set afterwards
    };
    // Some rows show events being ignored: Die does nothing while Falling or in EndWeights, and
    // neither Walk nor Lose leaves Celebrating. Die and Lose end in different phases but fire the
    // same "Lose" trigger. PickupGood, Vault and Attack are back in Walking by the time the phase
    // is read. EndTreadmill clears Walk, so a Lose straight after it leaves Walk false, while a
    // new Walk sets it again.
    const Case cases[] = {
        {{}, S::Idle, false, false, {}},
        {{E::Walk}, S::Walking, true, false, {}},
        {{E::Die}, S::Idle, false, false, {}},  // nothing leaves Idle but Walk
        {{E::Walk, E::Stop}, S::Idle, false, false, {}},
        {{E::Walk, E::Win}, S::Celebrating, true, false, {"Win"}},
        {{E::Walk, E::Die}, S::Dead, true, false, {"Lose"}},
        {{E::Walk, E::Lose}, S::Losing, true, false, {"Lose"}},
        {{E::Walk, E::Fall}, S::Falling, true, true, {}},
        {{E::Walk, E::Fall, E::Walk}, S::Walking, true, false, {}},
        {{E::Walk, E::Fall, E::Die}, S::Falling, true, true, {}},
        {{E::Walk, E::PickupGood}, S::Walking, true, false, {"PickupGood"}},
        {{E::Walk, E::Vault}, S::Walking, true, false, {"Vault"}},
        {{E::Walk, E::Attack}, S::Walking, true, false, {"Attack"}},
        {{E::Walk, E::EndOxygen}, S::EndOxygen, false, false, {"EndOxygen"}},
        {{E::Walk, E::EndWeights, E::Die}, S::EndWeights, false, false, {"EndWeights"}},
        {{E::Walk, E::EndTreadmill, E::Walk}, S::Walking, true, false, {"EndTreadmill"}},
        {{E::Walk, E::EndTreadmill, E::Lose}, S::Losing, false, false, {"Lose"}},
        {{E::Walk, E::Win, E::Walk, E::Lose}, S::Celebrating, true, false, {"Win"}},
    };
    for (const Case& c : cases) {
        const std::string at =
            "case ending in phase " + std::string(AnimationController::StateName(c.phase));
        Node* avatarNode = nullptr;
        AnimationController* anim = Build();
        // The avatar node is the root of what Build made, so destroying it at the end of the round
        // takes the model along and no phase or trigger reaches the next case.
        avatarNode = &avatar_->node();
        for (E e : c.events) anim->SendEvent(e);
        EXPECT_EQ(anim->CurrentState(), c.phase) << at;
        EXPECT_EQ(animator_->GetBool("Walk"), c.walk) << at;
        EXPECT_EQ(animator_->GetBool("Fall"), c.fall) << at;
        // Triggers are read like bools. No frame runs between the events and this check.
        for (const std::string& t : c.triggers)
            EXPECT_TRUE(animator_->GetBool(t)) << at << " " << t;
        DestroyImmediate(avatarNode);
    }
}

// Records the reports by wrapping the controller's own.
class Recording : public AnimationController {
    RC_COMPONENT(Recording, AnimationController)

  public:
    void OnStateChange(State from, State to, Event e) override {
        // Noted before the base class acts, so a change made from within the base call would be
        // listed after the one that caused it. The base call is still needed, as the test below
        // also checks what the animator plays.
        reports.push_back({from, to});
        AnimationController::OnStateChange(from, to, e);
    }
    std::vector<std::pair<State, State>> reports;
};

TEST_F(AnimationControllerTest, AOneShotIsTwoReportsAndEndsBackInWalking) {
    // Built by hand, because Build adds the plain controller and this test needs the recording one
    // in its place.
    Node* avatarNode = Node::Create("Avatar");
    avatarNode->AddComponent<Avatar>();
    Node* model = Node::Create("Model", avatarNode);
    auto* animator = model->AddComponent<Animator>();
    animator->setRuntimeAnimatorController(
        Resources::Load<AnimatorController>("Scene/Runner/Runner"));
    auto* anim = model->AddComponent<Recording>();
    anim->SendEvent(E::Walk);
    // Drops the report of going from Idle to Walking, so that just the one-shot's way out and back
    // remains.
    anim->reports.clear();
    anim->SendEvent(E::PickupGood);
    EXPECT_EQ(anim->reports, (std::vector<std::pair<S, S>>{{S::Walking, S::PickupGood},
                                                           {S::PickupGood, S::Walking}}));
    EXPECT_EQ(anim->CurrentState(), S::Walking);
    anim->reports.clear();
    anim->SendEvent(E::StateChangeBad);
    EXPECT_EQ(anim->reports.size(), 2u);
    // The pose is "Fall" although the event was StateChangeBad and the phase is Walking again: the
    // state started by name goes on playing after the phase has returned.
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).pose, "Fall") << "played by name";
}

TEST_F(AnimationControllerTest, WhileFinishingEveryReturnToWalkingFiresTheTreadmillEnd) {
    AnimationController* anim = Build(/*finishing=*/true);
    anim->SendEvent(E::Walk);
    // While finishing, entering Walking fires the treadmill trigger in place of setting Walk, so
    // Walk stays false throughout this test.
    EXPECT_TRUE(animator_->GetBool("EndTreadmill"));
    EXPECT_FALSE(animator_->GetBool("Walk"));
    // Cleared by hand, so that finding it set again below proves that the return from Jump fired
    // it anew.
    animator_->ResetTrigger("EndTreadmill");
    anim->SendEvent(E::Jump);  // one-shot, straight back to walking
    EXPECT_EQ(anim->CurrentState(), S::Walking);
    EXPECT_TRUE(animator_->GetBool("Jump"));
    EXPECT_TRUE(animator_->GetBool("EndTreadmill"));
    EXPECT_FALSE(animator_->GetBool("Walk"));
}

TEST_F(AnimationControllerTest, TheAnimatorAssetHasEveryParameterAndStateTheControllerUses) {
    auto controller = Resources::Load<AnimatorController>("Scene/Runner/Runner");
    ASSERT_TRUE(controller);
    // These names are plain strings that must match the asset's parameters, so renaming one in the
    // asset has to show up here. A lookup gives an index, and a negative one means not found.
    for (const char* name :
         {"Walk", "Fall", "EndTreadmill", "Win", "PickupGood", "PickupBad", "Vault", "VaultFail",
          "Jump", "JumpFail", "Attack", "EndWeights", "EndOxygen", "Lose"})
        EXPECT_GE(controller->FindParameter(name), 0) << name;
    // Stops the test here if there is no layer, because the loop below indexes the first one.
    ASSERT_FALSE(controller->layers().empty());
    // These two are looked up as states and not as parameters, since the controller plays them by
    // name instead of setting a trigger.
    for (const char* state : {"StateChangeGood", "StateChangeBad"})
        EXPECT_GE(controller->layers()[0].FindState(state), 0) << state;
}

}  // namespace
}  // namespace rc::test::animation_controller_test
