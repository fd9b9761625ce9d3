#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "engine/anim/Animator.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace rc {

class Node;

// What a character built from primitives shows.
enum class RigPose { Idle, Walk, Climb, Jump, Carry, Celebrate, Fall, Attack, Lose };

std::string_view ToString(RigPose pose);
// The pose named by a controller state's "pose" (the names of ToString), if any.
std::optional<RigPose> RigPoseFromName(std::string_view name);

// Poses the limb nodes of a character made of primitives from its animator, so its states
// can be seen: a walk cycle while "Move" (or "Walk") is set, climbing while "Climb" is
// above 0.5, a tuck while "Jump" is set, arms held forward while "Catched" is set, a
// cheer when "State" is 6, flailing while "Fall" is set. A state of the controller that
// names a pose shows that pose instead of what the parameters say ("Attack" and "Lose"
// come from triggers, so only states know about them); "State" 6 wins over everything.
//
// Limbs are nodes whose pivot is the joint and whose primitive hangs below it: arms at the
// shoulders, legs at the hips, and below them, optionally, elbows and knees carrying the
// forearm and hand or the shin and foot; an elbow bends the forearm forward, a knee the
// shin back. Unassigned limbs are looked up by name in the rig's subtree ("Body", "Head",
// "LeftArm", "RightArm", "LeftLeg", "RightLeg", "LeftElbow", "RightElbow", "LeftKnee",
// "RightKnee"); missing ones are simply not posed, so a figure without elbows and knees
// moves as before. Each limb's local pose when the rig first sees it is its rest pose, and the
// pose is an offset from it, eased in at `blendSpeed` so changes of state do not snap.
//
// The rig follows an animator (field `animator`; by default the first one on its node,
// its parents, then its children) and is posed by it right after the animator's step: a
// disabled animator (a ragdoll) leaves the limbs alone.
class ProceduralRig : public Component {
    RC_COMPONENT(ProceduralRig, Component)

  public:
    enum Limb {
        kBody,
        kHead,
        kLeftArm,
        kRightArm,
        kLeftLeg,
        kRightLeg,
        kLeftElbow,
        kRightElbow,
        kLeftKnee,
        kRightKnee,
        kLimbCount
    };

    static void DeclareFields(FieldList<ProceduralRig>& f);

    ProceduralRig();
    ~ProceduralRig() override;

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    Animator* animator() const { return animator_.get(); }
    void setAnimator(Animator* animator);
    Node* limb(Limb which) const { return LimbRef(which).get(); }
    void setLimb(Limb which, Node* node);

    // The pose of the last step.
    RigPose pose() const { return pose_; }
    // The pose the animator's parameters and state ask for now.
    RigPose SelectPose() const;

    // Tunables.
    float strideDegrees = 35;      // leg swing either way of the walk cycle
    float armSwingDegrees = 30;    // arm swing either way of the walk cycle
    float strideFrequency = 1.6f;  // walk cycles per second
    float bobHeight = 0.04f;       // body rise at each step
    float blendSpeed = 12;         // how fast a new pose is eased in (per second)

  private:
    friend class Animator;

    struct Rest {
        const Node* node = nullptr;
        Vec3 position;
        Quat rotation;
    };
    struct Target {
        std::array<Quat, kLimbCount> rotation{};
        float bodyRise = 0;
    };

    const Ref<Node>& LimbRef(Limb which) const;
    Ref<Node>& LimbRef(Limb which);
    void Apply(float deltaTime);
    void BindAnimator();
    void FindLimbs();
    Target Compute(RigPose pose) const;
    bool Has(std::string_view parameter) const;
    float Number(std::string_view parameter) const;

    Ref<Animator> animator_;
    Ref<Node> body_, head_, leftArm_, rightArm_, leftLeg_, rightLeg_;
    Ref<Node> leftElbow_, rightElbow_, leftKnee_, rightKnee_;
    std::array<Rest, kLimbCount> rest_{};
    RigPose pose_ = RigPose::Idle;
    float cyclePhase_ = 0;  // radians of the walk / climb cycle
    float clock_ = 0;       // seconds posed, for the idle, cheer and fall motions
    float bodyRise_ = 0;
    bool warnedPose_ = false;
};

}  // namespace rc
