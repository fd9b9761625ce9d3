/*
 * Checks that a procedural rig turns an animator's parameters and current state into limb poses.
 * The fixture builds a small character from bare nodes, adds the animator and the rig, and lets
 * each test set parameters, run frames and measure where the limbs ended up. Poses are eased in
 * over several frames, so tests of a settled pose run 60 frames or more before they measure.
 * Directions are read in world space, where +z is forward because the character is never turned.
 */
#include "engine/anim/ProceduralRig.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/anim/Animator.hpp"
#include "engine/anim/AnimatorController.hpp"
#include "engine/core/Node.hpp"
#include "engine/platform/Log.hpp"
#include "support/EngineTest.hpp"

namespace rc::test::procedural_rig_test {
namespace {

// Idle is the start state and names no pose, so there the parameters alone decide what the rig
// shows. Attack and Lose name poses of their own, and "Dance" names one that the rig does not
// know, to test the fallback.
constexpr std::string_view kCharacter = R"({
  "parameters": [
    {"name": "Move", "type": "Bool"}, {"name": "Climb", "type": "Float"},
    {"name": "Jump", "type": "Bool"}, {"name": "Catched", "type": "Bool"},
    {"name": "State", "type": "Int"}, {"name": "Fall", "type": "Bool"},
    {"name": "Attack", "type": "Trigger"}, {"name": "Lose", "type": "Trigger"}
  ],
  "layers": [{
    "states": [
      {"name": "Idle"},
      {"name": "Attack", "length": 0.3, "loop": false, "pose": "Attack"},
      {"name": "Lose", "loop": false, "pose": "Lose"},
      {"name": "Dance", "pose": "Dance"}
    ],
    "transitions": [
      {"from": "Any", "to": "Attack", "conditions": [{"parameter": "Attack", "mode": "If"}]},
      {"from": "Attack", "to": "Idle", "exitTime": 1},
      {"from": "Any", "to": "Lose", "conditions": [{"parameter": "Lose", "mode": "If"}]}
    ]
  }]
})";

// No node sits at the end of a limb; these lengths serve only to work out where it would be. They
// have to stay longer than the joint offsets below, or the forearm and shin would have no length.
constexpr float kArmLength = 0.6f;
constexpr float kLegLength = 0.8f;
constexpr float kElbow = 0.3f;  // below the shoulder
constexpr float kKnee = 0.4f;   // below the hip

// A character of primitives: limbs pivot at their joints and hang below them.
class ProceduralRigTest : public EngineTest {
  public:
    void SetUp() override {
        root_ = Node::Create("Player");
        body_ = Node::Create("Body", root_);
        // Puts the hips at height 1, as the legs are created at the body's origin. With legs of
        // 0.8 the feet rest at 0.2.
        body_->setLocalPosition({0, 1, 0});
        Node::Create("Head", body_)->setLocalPosition({0, 0.6f, 0});
        Node::Create("LeftArm", body_)->setLocalPosition({-0.3f, 0.5f, 0});
        Node::Create("RightArm", body_)->setLocalPosition({0.3f, 0.5f, 0});
        Node::Create("LeftLeg", body_)->setLocalPosition({-0.15f, 0, 0});
        Node::Create("RightLeg", body_)->setLocalPosition({0.15f, 0, 0});
        // The elbows and knees are children of the limbs made above, so turning an upper limb
        // carries its lower part along.
        for (const char* side : {"Left", "Right"}) {
            Node* arm = body_->Find(std::string(side) + "Arm");
            Node* leg = body_->Find(std::string(side) + "Leg");
            Node::Create(std::string(side) + "Elbow", arm)->setLocalPosition({0, -kElbow, 0});
            Node::Create(std::string(side) + "Knee", leg)->setLocalPosition({0, -kKnee, 0});
        }
        // The limb nodes and the animator are in place before the rig is added, so the rig can
        // find them whenever it looks.
        animator_ = root_->AddComponent<Animator>();
        animator_->setRuntimeAnimatorController(
            AnimatorController::FromText(kCharacter, "character.controller"));
        rig_ = root_->AddComponent<ProceduralRig>();
        Frames(1);
    }

    // Gives null for a limb the rig does not have. The helpers below use the result unchecked, so
    // they may be asked only about limbs that the fixture creates.
    Node* Limb(ProceduralRig::Limb which) const { return rig_->limb(which); }
    // The far end of an arm or leg in world space.
    Vec3 Tip(ProceduralRig::Limb which) const {
        // Works in the upper limb's own frame, so bending an elbow or knee does not move the
        // result; it is the end of the limb as if held straight. At rest the left shoulder is at
        // (-0.3, 1.5, 0) and this gives (-0.3, 0.9, 0). A limb other than the two arms is measured
        // as a leg.
        const bool arm = which == ProceduralRig::kLeftArm || which == ProceduralRig::kRightArm;
        return Limb(which)->TransformPoint({0, arm ? -kArmLength : -kLegLength, 0});
    }
    Vec3 Joint(ProceduralRig::Limb which) const { return Limb(which)->position(); }
    // Where the hand or foot below an elbow or knee is, in the frame of its upper limb: a
    // forearm bent forward puts it at +z, a shin bent back at -z.
    Vec3 BelowJoint(ProceduralRig::Limb joint) const {
        // Goes from the joint's frame to world space and back into the parent's, which removes the
        // swing of the upper limb. A straight knee gives (0, -0.8, 0): 0.4 down to the knee and
        // 0.4 of shin. A shin folded back by 90 degrees gives (0, -0.4, -0.4).
        const bool elbow =
            joint == ProceduralRig::kLeftElbow || joint == ProceduralRig::kRightElbow;
        const Node* j = Limb(joint);
        return j->parent()->InverseTransformPoint(
            j->TransformPoint({0, -(elbow ? kArmLength - kElbow : kLegLength - kKnee), 0}));
    }
    // Degrees between a limb's pose and its rest pose.
    float Bend(ProceduralRig::Limb which) const {
        // The fixture sets only positions, so the rest pose is the identity rotation. The angle
        // has no sign; tests that care about direction look at Tip or BelowJoint as well.
        return Quat::Angle(Limb(which)->localRotation(), Quat::identity());
    }

    // Public, like the helpers, because the checks of the pose cases are free lambdas that receive
    // the fixture by const reference.
    Node* root_ = nullptr;
    Node* body_ = nullptr;
    Animator* animator_ = nullptr;
    ProceduralRig* rig_ = nullptr;
};

TEST_F(ProceduralRigTest, FindsItsAnimatorAndLimbsByName) {
    EXPECT_EQ(rig_->animator(), animator_);
    EXPECT_EQ(Limb(ProceduralRig::kBody), body_);
    EXPECT_EQ(Limb(ProceduralRig::kHead)->name(), "Head");
    EXPECT_EQ(Limb(ProceduralRig::kLeftArm)->name(), "LeftArm");
    EXPECT_EQ(Limb(ProceduralRig::kRightLeg)->name(), "RightLeg");
    EXPECT_EQ(rig_->pose(), RigPose::Idle);
}

TEST_F(ProceduralRigTest, StandingStillKeepsTheLimbsAtRest) {
    Frames(120);
    for (auto limb : {ProceduralRig::kLeftLeg, ProceduralRig::kRightLeg})
        EXPECT_LT(Bend(limb), 1.0f) << limb;
    EXPECT_LT(Tip(ProceduralRig::kLeftArm).y, Joint(ProceduralRig::kLeftArm).y - 0.5f)
        << "arms hang down";
}

TEST_F(ProceduralRigTest, MoveSwingsTheLegsInOppositePhase) {
    animator_->SetBool("Move", true);
    // The extremes start at 0, so both bounds below can be met only if each foot has led at some
    // point during the two seconds.
    float minGap = 0, maxGap = 0, maxLeftBend = 0;
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        // Forward distance of the left foot ahead of the right one.
        const float gap = Tip(ProceduralRig::kLeftLeg).z - Tip(ProceduralRig::kRightLeg).z;
        minGap = std::min(minGap, gap);
        maxGap = std::max(maxGap, gap);
        maxLeftBend = std::max(maxLeftBend, Bend(ProceduralRig::kLeftLeg));
        // The arm on the side of the leading foot swings back.
        if (std::fabs(gap) > 0.3f) {
            // The product is negative only when the arms and legs lean opposite ways. Small gaps
            // are left out, since near the passing point a slight lag could flip one sign first.
            const float armGap = Tip(ProceduralRig::kLeftArm).z - Tip(ProceduralRig::kRightArm).z;
            EXPECT_LT(armGap * gap, 0) << "frame " << i;
        }
    }
    EXPECT_EQ(rig_->pose(), RigPose::Walk);
    EXPECT_GT(maxLeftBend, 25.0f);
    // With both legs at 25 degrees on opposite sides the feet are about 0.68 apart, so a gap over
    // 0.5 needs real movement from both legs rather than one.
    EXPECT_GT(maxGap, 0.5f) << "the left foot leads";
    EXPECT_LT(minGap, -0.5f) << "then the right one";

    animator_->SetBool("Move", false);
    Frames(120);
    EXPECT_LT(Bend(ProceduralRig::kLeftLeg), 1.0f) << "stopping eases the legs back to rest";
}

TEST_F(ProceduralRigTest, ElbowsAndKneesBendOnlyTheirWay) {
    using L = ProceduralRig;
    ASSERT_TRUE(Limb(L::kLeftElbow) && Limb(L::kRightKnee)) << "found by name";
    // A knee has to hang from its own leg, since BelowJoint measures in the parent's frame.
    EXPECT_EQ(Limb(L::kLeftKnee)->parent(), Limb(L::kLeftLeg));
    Frames(120);
    for (auto knee : {L::kLeftKnee, L::kRightKnee})
        EXPECT_LT(Bend(knee), 1.0f) << "standing (or riding) on straight legs";

    // Running: each knee folds the shin back in its turn, the elbows stay bent forward.
    animator_->SetBool("Move", true);
    // Indexed by limb, hence the full size; only the entries for elbows and knees are filled.
    float most[L::kLimbCount] = {};
    bool bothFolded = false;
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        for (auto joint : {L::kLeftElbow, L::kRightElbow, L::kLeftKnee, L::kRightKnee}) {
            most[joint] = std::max(most[joint], Bend(joint));
            // Close to straight, the lower end is nearly in line with the limb: at 3 degrees a
            // shin of 0.4 is off by only about 0.02. The sign of z says little there, so such
            // frames are skipped.
            if (Bend(joint) < 3) continue;
            const bool knee = joint == L::kLeftKnee || joint == L::kRightKnee;
            if (knee)
                EXPECT_LT(BelowJoint(joint).z, 0) << "frame " << i << ": a knee bends back";
            else
                EXPECT_GT(BelowJoint(joint).z, 0) << "frame " << i << ": an elbow bends forward";
        }
        // Latches over the whole run, so a single frame with both knees past 30 degrees fails the
        // test.
        bothFolded = bothFolded || (Bend(L::kLeftKnee) > 30 && Bend(L::kRightKnee) > 30);
    }
    for (auto joint : {L::kLeftElbow, L::kRightElbow, L::kLeftKnee, L::kRightKnee})
        EXPECT_GT(most[joint], 30.0f) << joint;
    EXPECT_FALSE(bothFolded) << "the standing leg stays straight while the other swings";

    // Jumping: tucked, feet folded back under the knees.
    animator_->SetBool("Jump", true);
    // Move is still true here, so the tuck also has to win over the running pose.
    Frames(60);
    for (auto knee : {L::kLeftKnee, L::kRightKnee}) {
        // With the thigh level, a bend of exactly 90 degrees would leave the shin hanging straight
        // down. Only a larger one brings the foot behind the knee, which the world-space check
        // below confirms.
        EXPECT_GT(Bend(knee), 90.0f);
        const Vec3 foot = Limb(knee)->TransformPoint({0, -(kLegLength - kKnee), 0});
        EXPECT_LT(foot.z, Limb(knee)->position().z) << "the shin hangs back from the knee";
    }
}

// The controller has no transition on State, so this pose comes from the parameter alone and has
// to win over both Walk and Carry, whose parameters are set too.
TEST_F(ProceduralRigTest, StateSixRaisesTheArmsOverEverythingElse) {
    animator_->SetBool("Move", true);
    animator_->SetBool("Catched", true);
    animator_->SetInteger("State", 6);
    Frames(60);
    EXPECT_EQ(rig_->pose(), RigPose::Celebrate);
    for (auto arm : {ProceduralRig::kLeftArm, ProceduralRig::kRightArm})
        EXPECT_GT(Tip(arm).y, Joint(arm).y + 0.4f) << "arm " << arm << " is raised";
    EXPECT_LT(Tip(ProceduralRig::kLeftArm).x, Joint(ProceduralRig::kLeftArm).x)
        << "the left arm goes up on the left";
    EXPECT_GT(Tip(ProceduralRig::kRightArm).x, Joint(ProceduralRig::kRightArm).x);
}

// One way to drive the animator and the pose it must lead to. The pose value shows what the rig
// chose, and the check shows that the limbs really went there.
struct PoseCase {
    const char* what;
    std::function<void(Animator&)> setUp;
    RigPose pose;
    // What a person sees, in terms of the limbs' far ends.
    std::function<void(const ProceduralRigTest&)> check;
};

// Extends the rig fixture, so each case starts from a newly built character in Idle.
class ProceduralRigPoseTest : public ProceduralRigTest,
                              public ::testing::WithParamInterface<PoseCase> {};

TEST_P(ProceduralRigPoseTest, ShowsTheStateAsked) {
    LogCapture log;
    // The parameters are set once and a second of frames follows, so the case sees the final state
    // after any trigger has fired and any short state has ended.
    GetParam().setUp(*animator_);
    Frames(60);
    EXPECT_EQ(rig_->pose(), GetParam().pose) << ToString(rig_->pose());
    GetParam().check(*this);
}

using L = ProceduralRig;

// Cases that set two parameters, or a state and a parameter, test priority; those with an empty
// check care only about the chosen pose, since the limbs of that pose are measured elsewhere.
INSTANTIATE_TEST_SUITE_P(
    States, ProceduralRigPoseTest,
    ::testing::Values(
        PoseCase{"Jump", [](Animator& a) { a.SetBool("Jump", true); }, RigPose::Jump,
                 [](const ProceduralRigTest& t) {
                     for (auto leg : {L::kLeftLeg, L::kRightLeg}) {
                         EXPECT_GT(t.Tip(leg).z, t.Joint(leg).z + 0.6f) << "knees tucked up";
                         // The tighter of the two bounds: a foot less than 0.3 below the hip on a
                         // leg of 0.8 means at least 68 degrees from hanging.
                         EXPECT_GT(t.Tip(leg).y, t.Joint(leg).y - 0.3f);
                     }
                 }},
        PoseCase{"Climb", [](Animator& a) { a.SetFloat("Climb", 1); }, RigPose::Climb,
                 [](const ProceduralRigTest& t) {
                     for (auto arm : {L::kLeftArm, L::kRightArm})
                         EXPECT_GT(t.Tip(arm).y, t.Joint(arm).y + 0.3f) << "reaching up";
                 }},
        PoseCase{"ClimbBelowHalfIsWalking",
                 [](Animator& a) {
                     // A value of 0.4 must not count as climbing, where 1 does in the case above.
                     // Move is set so that the result is a definite Walk and not just the absence
                     // of Climb.
                     a.SetFloat("Climb", 0.4f);
                     a.SetBool("Move", true);
                 },
                 RigPose::Walk, [](const ProceduralRigTest&) {}},
        PoseCase{"Carry", [](Animator& a) { a.SetBool("Catched", true); }, RigPose::Carry,
                 [](const ProceduralRigTest& t) {
                     for (auto arm : {L::kLeftArm, L::kRightArm}) {
                         EXPECT_GT(t.Tip(arm).z, t.Joint(arm).z + 0.5f) << "held forward";
                         // On an arm of 0.6, a height within 0.1 of the shoulder keeps it within
                         // about 10 degrees of level.
                         EXPECT_NEAR(t.Tip(arm).y, t.Joint(arm).y, 0.1f) << "at shoulder height";
                     }
                 }},
        PoseCase{"Fall", [](Animator& a) { a.SetBool("Fall", true); }, RigPose::Fall,
                 [](const ProceduralRigTest& t) {
                     EXPECT_LT(t.Tip(L::kLeftArm).x, t.Joint(L::kLeftArm).x - 0.3f) << "flung out";
                     EXPECT_GT(t.Tip(L::kRightArm).x, t.Joint(L::kRightArm).x + 0.3f);
                 }},
        PoseCase{"JumpWinsOverMove",
                 [](Animator& a) {
                     a.SetBool("Move", true);
                     a.SetBool("Jump", true);
                 },
                 RigPose::Jump, [](const ProceduralRigTest&) {}},
        PoseCase{"AttackStateFromItsTrigger", [](Animator& a) { a.SetTrigger("Attack"); },
                 RigPose::Idle,
                 [](const ProceduralRigTest& t) {
                     // Attack lasts 0.3 s, about 18 of the 60 frames, and its exit time then
                     // returns to Idle. The expected pose is therefore Idle although the trigger
                     // did fire.
                     EXPECT_EQ(t.animator_->GetCurrentAnimatorStateInfo(0).name, "Idle")
                         << "the one-shot attack has played and ended within the second";
                 }},
        PoseCase{"LoseStateFromItsTrigger",
                 [](Animator& a) {
                     // Move alone would give Walk, so the result shows that a pose named by the
                     // current state comes before the parameters. Lose has no transition out and
                     // is still the state after the second of frames.
                     a.SetBool("Move", true);
                     a.SetTrigger("Lose");
                 },
                 RigPose::Lose,
                 [](const ProceduralRigTest& t) {
                     // The forward direction has length 1, so -0.3 means the head is tipped down
                     // by more than about 17 degrees.
                     EXPECT_LT(t.Limb(L::kHead)->forward().y, -0.3f) << "head hung";
                 }},
        PoseCase{"UnknownStatePoseFallsBackToParameters",
                 [](Animator& a) {
                     // The Dance state plays, but its pose name matches nothing in the rig, so the
                     // choice falls to the parameters and Move gives Walk.
                     a.Play("Dance");
                     a.SetBool("Move", true);
                 },
                 RigPose::Walk, [](const ProceduralRigTest&) {}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(ProceduralRigTest, AnAttackIsShownWhileItsStatePlays) {
    animator_->SetTrigger("Attack");
    // Six frames are 0.1 s, well inside the 0.3 s of the attack, so the pose is read before the
    // exit time ends it.
    Frames(6);
    EXPECT_EQ(rig_->pose(), RigPose::Attack);
    EXPECT_GT(Tip(ProceduralRig::kRightArm).z, Joint(ProceduralRig::kRightArm).z + 0.2f)
        << "the arms lunge forward";
}

TEST_F(ProceduralRigTest, PosesDifferFromOneAnother) {
    // The limbs' far ends, settled, for one pose after another.
    auto settle = [&](const std::function<void()>& set) {
        // Clears what an earlier call may have set, so each pose is reached from the same
        // parameters. Move, Fall and the triggers are not reset because this test leaves them
        // alone; a pose added with one of them needs its reset here.
        animator_->SetBool("Jump", false);
        animator_->SetBool("Catched", false);
        animator_->SetFloat("Climb", 0);
        animator_->SetInteger("State", 0);
        set();
        Frames(90);
        return std::vector<Vec3>{Tip(L::kLeftArm), Tip(L::kRightArm), Tip(L::kLeftLeg),
                                 Tip(L::kRightLeg)};
    };
    const std::vector<std::vector<Vec3>> poses = {
        settle([] {}), settle([&] { animator_->SetBool("Jump", true); }),
        settle([&] { animator_->SetBool("Catched", true); }),
        settle([&] { animator_->SetInteger("State", 6); }),
        settle([&] { animator_->SetFloat("Climb", 1); })};
    for (size_t i = 0; i < poses.size(); ++i)
        for (size_t j = i + 1; j < poses.size(); ++j) {
            // Keeps the largest distance over the four limb ends, so one clearly different limb is
            // enough to tell two poses apart. Bent elbows and knees do not count, since Tip
            // ignores them.
            float apart = 0;
            for (size_t k = 0; k < poses[i].size(); ++k)
                apart = std::max(apart, Vec3::Distance(poses[i][k], poses[j][k]));
            EXPECT_GT(apart, 0.3f) << "poses " << i << " and " << j << " look alike";
        }
}

TEST_F(ProceduralRigTest, ADisabledAnimatorLeavesTheLimbsToPhysics) {
    animator_->SetBool("Move", true);
    Frames(10);
    animator_->setEnabled(false);
    // Taken after the animator is disabled, in mid-stride. The comparison below is exact, so even
    // a small easing step by the rig would fail it.
    const Quat held = Limb(ProceduralRig::kLeftLeg)->localRotation();
    Frames(30);
    EXPECT_EQ(Limb(ProceduralRig::kLeftLeg)->localRotation(), held);
    animator_->setEnabled(true);
    Frames(5);
    EXPECT_FALSE(Limb(ProceduralRig::kLeftLeg)->localRotation() == held);
}

TEST_F(ProceduralRigTest, LimbsCanBeAssignedAndMissingOnesAreSkipped) {
    Node* other = Node::Create("Npc");
    // Its name matches no limb, so the rig can move it only through the assignment below.
    Node* stick = Node::Create("Stick", other);
    auto* anim = other->AddComponent<Animator>();
    anim->setRuntimeAnimatorController(AnimatorController::FromText(kCharacter, "npc.controller"));
    auto* rig = other->AddComponent<ProceduralRig>();
    rig->setLimb(ProceduralRig::kLeftLeg, stick);
    anim->SetBool("Move", true);
    Frames(30);
    EXPECT_EQ(rig->pose(), RigPose::Walk);
    // With no head, body or arms under this node, the 30 frames above also show that the rig steps
    // past limbs it lacks.
    EXPECT_EQ(rig->limb(ProceduralRig::kHead), nullptr);
    EXPECT_GT(Quat::Angle(stick->localRotation(), Quat::identity()), 5.0f);
}

TEST_F(ProceduralRigTest, OutlivesAndIsOutlivedByItsAnimator) {
    animator_->SetBool("Move", true);
    // First half: the rig goes and the animator stays. The second half uses a separate node to
    // remove them the other way round, because rig_ may not be used after this line.
    DestroyImmediate(rig_);
    Frames(3);  // the animator steps without the rig
    Node* other = Node::Create("Lonely");
    Node::Create("LeftLeg", other);
    auto* anim = other->AddComponent<Animator>();
    auto* rig = other->AddComponent<ProceduralRig>();
    // Confirms the link before the animator is destroyed; without it the null below could just
    // mean that the rig never found one.
    EXPECT_EQ(rig->animator(), anim);
    DestroyImmediate(anim);
    Frames(3);
    EXPECT_EQ(rig->animator(), nullptr);
    // Without an animator there are no parameters to read, and Idle is the answer.
    EXPECT_EQ(rig->SelectPose(), RigPose::Idle);
}

}  // namespace
}  // namespace rc::test::procedural_rig_test
