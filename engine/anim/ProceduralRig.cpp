/*
 * Turns an animator's state and parameters into limb rotations in two stages: SelectPose picks one
 * pose, and Compute builds that pose's offsets from two running values, the cycle phase and the
 * clock. Apply advances those values each step, then eases every limb node it has from its present
 * rotation towards rest times offset. Enabling the rig fills empty limb references by name and
 * registers it with the animator; disabling or destroying it takes it off again. The Limb enum is
 * the common index of the name table, the rest poses and the computed rotations, so their orders
 * must agree.
 */
#include "engine/anim/ProceduralRig.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Node.hpp"
#include "engine/platform/Log.hpp"

namespace rc {

namespace {

// Indexed by Limb, so the order must follow the enum. FindLimbs compares these names exactly, case
// included.
constexpr std::array<std::string_view, ProceduralRig::kLimbCount> kLimbNames = {
    "Body",     "Head",      "LeftArm",    "RightArm", "LeftLeg",
    "RightLeg", "LeftElbow", "RightElbow", "LeftKnee", "RightKnee"};

// Indexed by the value of RigPose. ToString reads it by index and RigPoseFromName casts the index
// back, so a new pose goes in at the same place in both.
constexpr std::array<std::string_view, 9> kPoseNames = {
    "Idle", "Walk", "Climb", "Jump", "Carry", "Celebrate", "Fall", "Attack", "Lose"};

constexpr float kTau = 2 * kPi;

// A limb hangs down from its joint, the character faces +z and +x is its right. Swinging
// forward lifts the limb towards +z; spreading lifts it away from the body sideways.
Quat Swing(float forwardDeg, float spreadDeg, bool left) {
    // Spread changes sign with the side, so one value such as 5 moves both limbs of a pair
    // outwards as mirror images.
    return Quat::Euler(-forwardDeg, 0, left ? -spreadDeg : spreadDeg);
}

// An elbow brings the forearm forward, a knee takes the shin back; both only ever bend one
// way, so a negative angle is read as straight.
Quat Elbow(float degrees) {
    return Quat::Euler(-std::max(degrees, 0.0f), 0, 0);
}
Quat Knee(float degrees) {
    return Quat::Euler(std::max(degrees, 0.0f), 0, 0);
}

// The body and head only pitch: positive leans forward.
Quat Lean(float forwardDeg) {
    return Quat::Euler(forwardDeg, 0, 0);
}

}  // namespace

std::string_view ToString(RigPose pose) {
    return kPoseNames[static_cast<size_t>(pose)];
}

std::optional<RigPose> RigPoseFromName(std::string_view name) {
    for (size_t i = 0; i < kPoseNames.size(); ++i)
        if (kPoseNames[i] == name) return static_cast<RigPose>(i);
    // An empty or unknown name ends here, which sends SelectPose on to the parameters.
    return std::nullopt;
}

void ProceduralRig::DeclareFields(FieldList<ProceduralRig>& f) {
    f.Add("animator", &ProceduralRig::animator_)
        .Add("body", &ProceduralRig::body_)
        .Add("head", &ProceduralRig::head_)
        .Add("leftArm", &ProceduralRig::leftArm_)
        .Add("rightArm", &ProceduralRig::rightArm_)
        .Add("leftLeg", &ProceduralRig::leftLeg_)
        .Add("rightLeg", &ProceduralRig::rightLeg_)
        .Add("leftElbow", &ProceduralRig::leftElbow_)
        .Add("rightElbow", &ProceduralRig::rightElbow_)
        .Add("leftKnee", &ProceduralRig::leftKnee_)
        .Add("rightKnee", &ProceduralRig::rightKnee_)
        .Add("strideDegrees", &ProceduralRig::strideDegrees)
        .Add("armSwingDegrees", &ProceduralRig::armSwingDegrees)
        .Add("strideFrequency", &ProceduralRig::strideFrequency)
        .Add("bobHeight", &ProceduralRig::bobHeight)
        .Add("blendSpeed", &ProceduralRig::blendSpeed);
}

ProceduralRig::ProceduralRig() = default;

ProceduralRig::~ProceduralRig() {
    // AddRig was handed a raw `this`, so the animator has to drop it before the object goes.
    if (Animator* a = animator_.get()) a->RemoveRig(this);
}

const Ref<Node>& ProceduralRig::LimbRef(Limb which) const {
    return const_cast<ProceduralRig*>(this)->LimbRef(which);
}

Ref<Node>& ProceduralRig::LimbRef(Limb which) {
    switch (which) {
        case kBody:
            return body_;
        case kHead:
            return head_;
        case kLeftArm:
            return leftArm_;
        case kRightArm:
            return rightArm_;
        case kLeftLeg:
            return leftLeg_;
        case kRightLeg:
            return rightLeg_;
        case kLeftElbow:
            return leftElbow_;
        case kRightElbow:
            return rightElbow_;
        case kLeftKnee:
            return leftKnee_;
        case kRightKnee:
            return rightKnee_;
        // Not a limb: it leaves the switch and gets the body reference, so that each path returns
        // something. setLimb rejects the value beforehand and the loops stop short of it.
        case kLimbCount:
            break;
    }
    return body_;
}

void ProceduralRig::setLimb(Limb which, Node* node) {
    if (which < 0 || which >= kLimbCount) return;
    LimbRef(which) = Ref<Node>(node);
    // With the entry cleared, the next Apply takes the node's pose at that moment as its rest.
    rest_[which] = {};
}

void ProceduralRig::setAnimator(Animator* animator) {
    // The old animator lets go before the reference is replaced, since afterwards nothing here
    // could reach it. A rig that is not active only stores the new one; OnEnable registers it
    // later.
    if (Animator* old = animator_.get()) old->RemoveRig(this);
    animator_ = Ref<Animator>(animator);
    if (animator && isActiveAndEnabled()) animator->AddRig(this);
}

void ProceduralRig::BindAnimator() {
    // An animator already assigned wins over the search. OnEnable and Start both come through
    // here, so AddRig can be called twice for the same rig.
    if (!animator_) {
        Animator* found = node().GetComponentInParent<Animator>(true);
        if (!found) found = node().GetComponentInChildren<Animator>(true);
        animator_ = Ref<Animator>(found);
    }
    if (Animator* a = animator_.get()) a->AddRig(this);
}

void ProceduralRig::FindLimbs() {
    for (int i = 0; i < kLimbCount; ++i) {
        Ref<Node>& ref = LimbRef(static_cast<Limb>(i));
        // A limb that still has its node keeps its rest pose too; only empty references are looked
        // up.
        if (ref) continue;
        const std::string_view name = kLimbNames[static_cast<size_t>(i)];
        Node* found = nullptr;
        node().Visit([&](Node& n) {
            // The rig's own node is passed over, so a character whose root is called "Body" does
            // not become its own limb.
            if (&n != &node() && n.name() == name) found = &n;
            return found == nullptr;
        });
        ref = Ref<Node>(found);
        rest_[static_cast<size_t>(i)] = {};
    }
}

void ProceduralRig::OnEnable() {
    FindLimbs();
    BindAnimator();
}

// An animator added after the rig (or on a node created later) is picked up here.
void ProceduralRig::Start() {
    BindAnimator();
}

void ProceduralRig::OnDisable() {
    if (Animator* a = animator_.get()) a->RemoveRig(this);
}

bool ProceduralRig::Has(std::string_view parameter) const {
    const Animator* a = animator_.get();
    return a && a->GetParameterValue(parameter).has_value();
}

float ProceduralRig::Number(std::string_view parameter) const {
    const Animator* a = animator_.get();
    return a ? a->GetParameterValue(parameter).value_or(0.0f) : 0.0f;
}

// The order of the tests is the priority: with "Fall" and "Move" both at 1 the result is Fall. A
// state whose pose name is unknown falls through to the parameters, and without an animator the
// figure idles.
RigPose ProceduralRig::SelectPose() const {
    const Animator* a = animator_.get();
    if (!a) return RigPose::Idle;
    if (Has("State") && Number("State") == 6) return RigPose::Celebrate;
    const std::string statePose = a->GetCurrentAnimatorStateInfo(0).pose;
    if (!statePose.empty()) {
        if (auto p = RigPoseFromName(statePose)) return *p;
    }
    if (Number("Fall") > 0.5f) return RigPose::Fall;
    if (Number("Jump") > 0.5f) return RigPose::Jump;
    if (Number("Climb") > 0.5f) return RigPose::Climb;
    if (Number("Catched") > 0.5f) return RigPose::Carry;
    if (Number("Move") > 0.5f || Number("Walk") > 0.5f) return RigPose::Walk;
    return RigPose::Idle;
}

ProceduralRig::Target ProceduralRig::Compute(RigPose pose) const {
    // Limbs a pose does not mention keep the default Quat, and the body rise stays 0.
    Target t;
    const float s = std::sin(cyclePhase_);
    const float wave = std::sin(clock_ * kTau * 2);
    auto arms = [&](float leftForward, float rightForward, float spread) {
        t.rotation[kLeftArm] = Swing(leftForward, spread, true);
        t.rotation[kRightArm] = Swing(rightForward, spread, false);
    };
    auto legs = [&](float leftForward, float rightForward, float spread) {
        t.rotation[kLeftLeg] = Swing(leftForward, spread, true);
        t.rotation[kRightLeg] = Swing(rightForward, spread, false);
    };
    auto elbows = [&](float left, float right) {
        t.rotation[kLeftElbow] = Elbow(left);
        t.rotation[kRightElbow] = Elbow(right);
    };
    auto knees = [&](float left, float right) {
        t.rotation[kLeftKnee] = Knee(left);
        t.rotation[kRightKnee] = Knee(right);
    };
    // A leg swings forward while its part of the cycle's cosine is positive: that is when
    // its knee folds to carry the foot through; the standing leg stays straight.
    const float c = std::cos(cyclePhase_);
    // With strideDegrees 35, phase 0 has both legs passing the vertical, the left knee folded to
    // 52.5 degrees and the right one straight. A quarter cycle later s is 1 and c is 0: left leg
    // 35 forward, right leg 35 back, body at its highest. The fabs makes that rise come twice a
    // cycle, once for each step.
    auto walkLegs = [&] {
        legs(strideDegrees * s, -strideDegrees * s, 0);
        knees(1.5f * strideDegrees * std::max(0.0f, c), 1.5f * strideDegrees * std::max(0.0f, -c));
        t.bodyRise = bobHeight * std::fabs(s);
    };
    switch (pose) {
        case RigPose::Idle:
            arms(0, 0, 5);
            elbows(10, 10);
            legs(0, 0, 0);
            // One slow breath every two seconds, a quarter of the walking bob either way.
            t.bodyRise = 0.25f * bobHeight * std::sin(clock_ * kTau * 0.5f);
            break;
        case RigPose::Walk:
            walkLegs();
            // Signs are opposite to walkLegs, so each arm swings against the leg on its own side.
            arms(-armSwingDegrees * s, armSwingDegrees * s, 5);
            // Bent arms, most when swung forward.
            elbows(30 + armSwingDegrees * std::max(0.0f, -s),
                   30 + armSwingDegrees * std::max(0.0f, s));
            break;
        case RigPose::Climb:
            // Hands reach up in turn while the knees step up.
            arms(160 + 15 * s, 160 - 15 * s, 10);
            // At s = 1 the left arm is at 175 degrees with its elbow at 70, the left hip lifts 45
            // and its knee folds 80, while the right leg hangs straight.
            elbows(40 + 30 * s, 40 - 30 * s);
            legs(45 * std::max(0.0f, s), 45 * std::max(0.0f, -s), 0);
            knees(80 * std::max(0.0f, s), 80 * std::max(0.0f, -s));
            t.rotation[kBody] = Lean(10);
            break;
        case RigPose::Jump:
            // Tucked: knees up and folded, fists in.
            arms(45, 45, 30);
            elbows(70, 70);
            legs(80, 80, 10);
            knees(110, 110);
            t.rotation[kHead] = Lean(-10);
            break;
        case RigPose::Carry:
            arms(90, 90, 0);
            elbows(20, 20);
            // Apply advances the phase under this same test. If the two differed, the legs could
            // hold a frozen stride.
            if (Number("Move") > 0.5f)
                walkLegs();
            else
                legs(0, 0, 0);
            break;
        case RigPose::Celebrate:
            // Arms up in a V, waving, with small hops.
            arms(0, 0, 160 + 15 * wave);
            elbows(25 + 20 * wave, 25 - 20 * wave);
            legs(0, 0, 5);
            t.rotation[kHead] = Lean(-15);
            // The fabs folds each of the 1.5 waves a second into two hops, so there are three a
            // second, 0.12 high with the default bobHeight.
            t.bodyRise = 3 * bobHeight * std::fabs(std::sin(clock_ * kTau * 1.5f));
            break;
        case RigPose::Fall:
            // The `arms` helper gives both sides one spread; here they differ. At wave = 1 the
            // left arm spreads 135 degrees and the right one 85.
            t.rotation[kLeftArm] = Swing(20 * wave, 110 + 25 * wave, true);
            t.rotation[kRightArm] = Swing(-20 * wave, 110 - 25 * wave, false);
            elbows(30 + 20 * wave, 30 - 20 * wave);
            legs(20 * wave, -20 * wave, 15);
            knees(30 - 20 * wave, 30 + 20 * wave);
            t.rotation[kBody] = Lean(-15);
            break;
        case RigPose::Attack:
            arms(100, 100, 10);
            elbows(15, 15);
            legs(30, -20, 0);
            knees(35, 15);
            t.rotation[kBody] = Lean(15);
            break;
        case RigPose::Lose:
            arms(10, 10, 0);
            elbows(15, 15);
            legs(0, 0, 0);
            knees(10, 10);
            t.rotation[kBody] = Lean(20);
            t.rotation[kHead] = Lean(35);
            break;
    }
    return t;
}

void ProceduralRig::Apply(float deltaTime) {
    // A NaN let through here would stay in clock_ and in the eased values for good, so a bad or
    // negative step counts as no time.
    const float dt = std::isfinite(deltaTime) && deltaTime > 0 ? deltaTime : 0.0f;
    const Animator* a = animator_.get();
    // The flag limits the warning to one per rig, as this runs every step.
    if (a && !warnedPose_) {
        const std::string statePose = a->GetCurrentAnimatorStateInfo(0).pose;
        if (!statePose.empty() && !RigPoseFromName(statePose)) {
            warnedPose_ = true;
            Log::Warning(fmt::format("ProceduralRig \"{}\": no pose \"{}\"; the parameters decide",
                                     node().name(), statePose));
        }
    }
    pose_ = SelectPose();
    // Wrapping keeps the float fine enough for small steps. An hour holds a whole number of the
    // waves Compute uses (0.5, 1.5 and 2 a second), so no motion jumps at the wrap.
    clock_ = std::fmod(clock_ + dt, 3600.0f);
    const bool cycling = pose_ == RigPose::Walk || pose_ == RigPose::Climb ||
                         (pose_ == RigPose::Carry && Number("Move") > 0.5f);
    // The phase stands still in other poses, so a walk resumes where it stopped.
    if (cycling) cyclePhase_ = std::fmod(cyclePhase_ + dt * strideFrequency * kTau, kTau);

    const Target target = Compute(pose_);
    // Exponential easing: two steps of 1/60 s cover as much of the way to a fixed goal as one of
    // 1/30. At blendSpeed 12 a step of 1/60 s covers about 0.18. A speed of zero or less snaps.
    const float ease = blendSpeed > 0 ? 1 - std::exp(-blendSpeed * dt) : 1.0f;
    bodyRise_ += (target.bodyRise - bodyRise_) * ease;
    for (int i = 0; i < kLimbCount; ++i) {
        Node* n = LimbRef(static_cast<Limb>(i)).get();
        if (!n) continue;
        Rest& rest = rest_[static_cast<size_t>(i)];
        // Must come before the first write to the node, or a posed limb would be taken for its
        // rest. A limb swapped for another node is noticed by the pointer.
        if (rest.node != n) rest = {n, n->localPosition(), n->localRotation()};
        const Quat goal = rest.rotation * target.rotation[static_cast<size_t>(i)];
        n->setLocalRotation(Quat::Slerp(n->localRotation(), goal, ease).normalized());
        // Set from the rest position, not added to the present one, so the bob cannot pile up.
        if (i == kBody) n->setLocalPosition(rest.position + Vec3(0, bodyRise_, 0));
    }
}

}  // namespace rc
