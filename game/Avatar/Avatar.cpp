/*
 * Runs the runner's movement: a coroutine holds the gameplay state, input and physics callbacks
 * send it events, and OnStateChange applies the effects to the body and the animation. Update
 * reads the pointer, steers, turns the model and adds up distance, while FixedUpdate applies the
 * forward push and the turning torque. Collisions start turns, end falls and kill on head-on hits,
 * and the list of touched colliders decides when the ground may be gone. Update depends on last
 * frame's pointer and position, so both are refreshed only after they have been used.
 */
#include "game/Avatar/Avatar.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.hpp"
#include "engine/core/Layers.hpp"
#include "engine/core/Node.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/EventData.hpp"
#include "engine/ui/EventSystem.hpp"
#include "framework/Utils/GameDebug.hpp"
#include "game/Avatar/AnimationController.hpp"
#include "game/Gameplay/MBattleController.hpp"
#include "game/Gameplay/Player/Player.hpp"
#include "game/Gameplay/Props/BlockEntity.hpp"
#include "game/Gameplay/Vehicle/Track.hpp"
#include "game/Gameplay/Vehicle/Turn.hpp"

namespace rc {

namespace {

// Degrees from `from` to `to` about `axis`, negative when turning the other way.
float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis) {
    const float unsigned_ = Vec3::Angle(from, to);
    // The cross product points along the axis for a positive turn and against it for a negative
    // one. About up, forward to right gives +90 and forward to left gives -90. Parallel vectors
    // have a zero cross product and count as positive, so opposite vectors give +180.
    const float sign = Vec3::Dot(axis, Vec3::Cross(from, to)) < 0 ? -1.0f : 1.0f;
    return unsigned_ * sign;
}

// Whether the pointer is over a user-interface object right now. The event system's own
// answer is as of its last pass, which may not have seen this frame's press yet (a finger that
// has just come down), so the interface is asked afresh at the pointer. Without an event
// system everything counts as interface.
bool PointerOverUI(const Vec2& pointer) {
    const EventSystem* events = EventSystem::current();
    if (!events) return true;
    PointerEventData data;
    data.pointerId = 0;
    data.position = pointer;
    std::vector<RaycastResult> hits;
    events->RaycastAll(data, hits);
    return !hits.empty();
}

}  // namespace

void Avatar::DeclareFields(FieldList<Avatar>& f) {
    f.Add("initialState", &Avatar::initialState)
        .Add("acceleration", &Avatar::acceleration)
        .Add("horizontalForce", &Avatar::horizontalForce);
}

const char* Avatar::StateName(State s) {
    switch (s) {
        case State::Idle:
            return "Idle";
        case State::Walking:
            return "Walking";
        case State::Jumping:
            return "Jumping";
        case State::Turning:
            return "Turning";
        case State::Dead:
            return "Dead";
        case State::Finished:
            return "Finished";
        case State::Stopped:
            return "Stopped";
        case State::Falling:
            return "Falling";
    }
    return "";
}

Avatar::Avatar() = default;
Avatar::~Avatar() = default;

void Avatar::Awake() {
    rb = GetComponent<rc::Rigidbody>();
    // Turning adds torque at every physics step, so this cap on spin keeps the speed from building
    // up without limit.
    if (rc::Rigidbody* body = rb.get()) body->setMaxAngularVelocity(7);
    sm = std::make_unique<Machine>([this] { return Definition(); }, this);
    currentAcceleration = acceleration;
    m_VisitedTurns.clear();
    // Starts the distance count at the spawn point; otherwise the first measured step would
    // include the gap between the field's old value and the runner's real position.
    previousPosition = rb ? rb->position() : node().position();
    curState = StateName(CurrentState());
}

// The transition table. Each label is a state: the routine waits at its yield, and on being
// resumed jumps to the state the event leads to or yields nothing and comes back round.
Avatar::Machine::Routine Avatar::Definition() {
    // Same rule as in any routine built on goto: an initialised local in the outer scope would
    // stop these jumps from compiling. An initialState outside the enum ends the routine at
    // co_return.
    switch (initialState) {
        case State::Idle:
            goto idle;
        case State::Walking:
            goto walking;
        case State::Jumping:
            goto jumping;
        case State::Turning:
            goto turning;
        case State::Dead:
            goto dead;
        case State::Finished:
            goto finished;
        case State::Stopped:
            goto stopped;
        case State::Falling:
            goto falling;
    }
    co_return;

idle:
    co_yield State::Idle;
    for (;;) {
        if (CurrentEvent() == Event::Walk) goto walking;
        co_yield std::nullopt;
        co_yield State::Idle;
    }
walking:
    co_yield State::Walking;
    for (;;) {
        switch (CurrentEvent()) {
            case Event::Jump:
                goto jumping;
            case Event::Turn:
                goto turning;
            case Event::Die:
                goto dead;
            case Event::Finish:
                goto finished;
            case Event::Stop:
                goto stopped;
            case Event::Fall:
                goto falling;
            // Walk and Land change nothing here. Land arrives at every new track contact during a
            // normal run, so it has to be harmless in this state.
            default:
                break;
        }
        // An unanswered event costs two yields: nullopt reports no transition, then the state is
        // yielded again as the next waiting point. Dropping the second would leave the routine
        // waiting at nullopt instead of at its state.
        co_yield std::nullopt;
        co_yield State::Walking;
    }
jumping:
    // A jump ends through Fall and then Land; Land here does nothing.
    co_yield State::Jumping;
    for (;;) {
        if (CurrentEvent() == Event::Die) goto dead;
        if (CurrentEvent() == Event::Fall) goto falling;
        co_yield std::nullopt;
        co_yield State::Jumping;
    }
falling:
    co_yield State::Falling;
    for (;;) {
        if (CurrentEvent() == Event::Land) goto walking;
        if (CurrentEvent() == Event::Die) goto dead;
        co_yield std::nullopt;
        co_yield State::Falling;
    }
turning:
    co_yield State::Turning;
    for (;;) {
        if (CurrentEvent() == Event::Walk) goto walking;
        if (CurrentEvent() == Event::Die) goto dead;
        co_yield std::nullopt;
        co_yield State::Turning;
    }
stopped:
    co_yield State::Stopped;
    for (;;) {
        if (CurrentEvent() == Event::Walk) goto walking;
        if (CurrentEvent() == Event::Die) goto dead;
        co_yield std::nullopt;
        co_yield State::Stopped;
    }
dead:
    co_yield State::Dead;
    for (;;) {
        co_yield std::nullopt;
        co_yield State::Dead;
    }
finished:
    co_yield State::Finished;
    for (;;) {
        co_yield std::nullopt;
        co_yield State::Finished;
    }
}

void Avatar::SendEvent(Event e) {
    if (sm) sm->SendEvent(e);
}

Avatar::State Avatar::CurrentState() const {
    return sm ? sm->CurrentState() : initialState;
}

// Entering Dead tells the animation only when finishing, so the death is sent to it here as well.
// In finishing mode the state change sends Lose first, and if that reaches the final Losing phase,
// the Die that follows is ignored.
void Avatar::OnKilled() {
    SendEvent(Event::Die);
    if (AnimationController* anim = animationController())
        anim->SendEvent(AnimationController::Event::Die);
}

// When the state machine accepts Finish, OnStateChange already sends Win; the second Win then
// finds the final Celebrating phase and does nothing. The direct send matters when the avatar is
// in a state that ignores Finish, since only Walking accepts it.
void Avatar::OnWin() {
    SendEvent(Event::Finish);
    if (AnimationController* anim = animationController())
        anim->SendEvent(AnimationController::Event::Win);
}

float Avatar::Progress(const Vec3& start, const Vec3& end) const {
    const float length = Vec3::Distance(start, end);
    // Written as a negated comparison so that a NaN length also lands here and is never divided
    // by. With no usable length, any distance run counts as complete and none as zero.
    if (!(length > 0)) return totalDistance > 0 ? 1.0f : 0.0f;
    // Distance is measured along the path actually run, sideways drift included, so it can exceed
    // the straight line and needs clamping. For a length of 200, a run of 50 gives 0.25 and a run
    // of 250 gives 1.
    return Mathf::Clamp01(totalDistance / length);
}

AnimationController* Avatar::animationController() const {
    return node().GetComponentInChildren<AnimationController>();
}

Player* Avatar::player() const {
    return node().GetComponentInParent<Player>();
}

rc::Camera* Avatar::LevelCamera() const {
    Player* p = player();
    MBattleController* controller = p ? p->mBattleController() : nullptr;
    Battle3DScene* scene = controller ? controller->battle3DScene() : nullptr;
    return scene ? scene->Camera() : nullptr;
}

bool Avatar::LevelPlaying() const {
    Player* p = player();
    MBattleController* controller = p ? p->mBattleController() : nullptr;
    return controller && controller->GamePlaying();
}

void Avatar::OnStateChange(State from, State to, Event) {
    rc::Rigidbody* body = rb.get();
    // Undoes the kinematic mode set on entering Jumping, whichever state the jump ends in, so that
    // forces act on the body again.
    if (from == State::Jumping && body) body->setIsKinematic(false);
    // Runs however the turn ends: by alignment, by a press that sends Walk early, or by death. Yaw
    // spin is removed and the rotation snaps to the exact target, so small errors do not add up
    // from one turn to the next.
    if (from == State::Turning) {
        if (body) {
            Vec3 w = body->angularVelocity();
            w.y = 0;
            body->setAngularVelocity(w);
        }
        node().setRotation(m_TargetRotation);
    }

    AnimationController* anim = animationController();
    using AnimEvent = AnimationController::Event;
    switch (to) {
        case State::Walking:
            if (anim) anim->SendEvent(AnimEvent::Walk);
            break;
        case State::Jumping:
            if (body) body->setIsKinematic(true);
            break;
        case State::Dead:
            // Callers that kill the avatar tell the animation themselves; in finishing mode
            // the end is a loss and its label goes.
            if (m_Finishing) {
                if (anim) anim->SendEvent(AnimEvent::Lose);
                if (Node* parent = node().parent())
                    if (Node* ui = parent->Find("ui")) ui->SetActive(false);
            }
            break;
        case State::Finished:
            if (anim) anim->SendEvent(AnimEvent::Win);
            break;
        case State::Stopped:
            if (body) {
                body->setVelocity(Vec3::zero());
                body->setAngularVelocity(Vec3::zero());
            }
            // When finishing, Stop is withheld because it would take the animation from Walking to
            // Idle.
            if (!m_Finishing && anim) anim->SendEvent(AnimEvent::Stop);
            break;
        case State::Falling:
            if (anim) anim->SendEvent(AnimEvent::Fall);
            break;
        case State::Idle:
        case State::Turning:
            break;
    }
}

void Avatar::Update() {
    if (!LevelPlaying()) return;
    rc::Rigidbody* body = rb.get();
    const Vec3 bodyPosition = body ? body->position() : node().position();

    const Vec2 mouse = Input::mousePosition();
    Vec3 viewport;
    if (rc::Camera* camera = LevelCamera())
        viewport = camera->ScreenToViewportPoint({mouse.x, mouse.y, 0});

    const State state = CurrentState();
    if (state == State::Dead || state == State::Finished || state == State::Stopped) {
        // A stopped runner goes on at the next press; only the ends hold it for good.
        if (state == State::Stopped && Input::GetMouseButtonDown(0) && !PointerOverUI(mouse))
            SendEvent(Event::Walk);
        // Kept current while the runner is held, so that resuming neither reads the pointer's
        // travel as a drag nor adds movement made in the meantime to the distance.
        previousMousePosition = viewport;
        previousPosition = bodyPosition;
        return;
    }

    // Only a press asks the interface; drags steer wherever they are.
    if (Input::GetMouseButtonDown(0) && !PointerOverUI(mouse)) {
        // Walk starts an idle runner and cuts a turn short; Jumping and Falling ignore it. The
        // frame of such a press does not steer, so a pointer that jumps to a new spot is not taken
        // for a drag.
        if (state != State::Walking) SendEvent(Event::Walk);
    } else if (Input::GetMouseButton(0) && CurrentState() == State::Walking && body) {
        // Steering follows the change since the last frame, not the pointer's position. Moving
        // from 0.40 to 0.45 gives 0.05 times horizontalForce along the runner's own right, and
        // holding still gives nothing.
        const float dx = viewport.x - previousMousePosition.x;
        body->AddRelativeForce(Vec3::right() * (horizontalForce * dx), ForceMode::VelocityChange);
    }
    previousMousePosition = viewport;

    // Read again because the press above may have changed the state. OrientModel must run before
    // previousPosition is updated below, since it takes its heading from the difference between
    // the two positions.
    const State now = CurrentState();
    if (now == State::Walking || now == State::Turning) OrientModel(Time::deltaTime());
    if (now == State::Falling && node().position().y < kFallDeathY) SendEvent(Event::Die);

    const Vec3 position = body ? body->position() : node().position();
    totalDistance += Vec3::Distance(previousPosition, position);
    previousPosition = position;
    curState = StateName(CurrentState());
}

void Avatar::OrientModel(float deltaTime) {
    AnimationController* anim = animationController();
    if (!anim) return;
    rc::Rigidbody* body = rb.get();
    Vec3 direction = (body ? body->position() : node().position()) - previousPosition;
    Vec3 up = node().up();
    RaycastHit hit;
    // The ray starts one unit above the node so that it does not begin inside or under the surface
    // it stands on. The model tilts to the normal that is hit and falls back on the node's own up
    // over a gap.
    if (Physics::Raycast(node().position() + Vec3::up(), Vec3::down(), hit)) up = hit.normal;
    // In finishing mode the model faces where the body faces, even if it is not moving.
    if (m_Finishing) direction = (body ? body->rotation() : node().rotation()) * Vec3::forward();
    // Standing still gives no heading; the model keeps the one it has.
    if (direction.sqrMagnitude() < 1e-12f) return;
    // Closes part of the remaining gap each frame: at 0.02 s the factor is 0.1, a tenth of the
    // way. The cap of 1 matters for frames longer than 0.2 s, which would otherwise overshoot.
    const Quat look = Quat::LookRotation(direction.normalized(), up);
    anim->node().setRotation(
        Quat::Lerp(anim->node().rotation(), look, std::min(deltaTime * 5.0f, 1.0f)));
}

void Avatar::FixedUpdate() {
    rc::Rigidbody* body = rb.get();
    if (!body) return;
    const State state = CurrentState();
    // The push continues during a turn and is relative to the body, so the path bends as the body
    // rotates.
    if (state == State::Walking || state == State::Turning)
        body->AddRelativeForce(Vec3::forward() * currentAcceleration, ForceMode::Acceleration);
    if (CurrentState() != State::Turning) return;
    // The dot of two unit quaternions is the cosine of half the angle between them: 90 degrees
    // apart gives about 0.707, aligned gives 1. The absolute value is needed because q and -q are
    // the same rotation.
    if (std::abs(Quat::Dot(m_TargetRotation, node().rotation())) >= kTurnDoneDot) {
        SendEvent(Event::Walk);
        return;
    }
    if (m_VisitedTurns.empty()) return;
    // The last entry is the turn in progress, because OnCollisionEnter appends it before sending
    // Turn. The reference can be empty by now, and then no torque is applied.
    const Turn* turn = m_VisitedTurns.back().get();
    if (!turn) return;
    // Rotation gives only the direction here, its size being already in the target: -90 yields -1
    // times Torque. The check above ends the turn, not a timer.
    body->AddRelativeTorque({0, turn->Torque * Mathf::Sign(turn->Rotation), 0},
                            ForceMode::VelocityChange);
}

void Avatar::OnCollisionEnter(const Collision& collision) {
    Collider* other = collision.collider;
    if (!other) return;
    Node& otherNode = other->node();
    Turn* turn = otherNode.GetComponent<Turn>();
    // Each turn works once; touching its collider again would otherwise rotate the target a second
    // time.
    const bool visited = turn && std::any_of(m_VisitedTurns.begin(), m_VisitedTurns.end(),
                                             [&](const Ref<Turn>& t) { return t.get() == turn; });
    if (turn && !visited && CurrentState() != State::Turning) {
        m_VisitedTurns.emplace_back(turn);
        // Multiplying on the left turns about the world's up axis. A runner at yaw 90 that meets a
        // Rotation of 90 gets a target of 180. The target must be set before the event, since
        // Turning uses it from then on.
        m_TargetRotation = Quat::AngleAxis(turn->Rotation, Vec3::up()) * node().rotation();
        SendEvent(Event::Turn);
    } else if (otherNode.GetComponent<Track>()) {
        GameDebug::LogError("Land!!");
        SendEvent(Event::Land);
    } else if (otherNode.GetComponent<Obstacle>() && collision.contactCount() > 0) {
        const Vec3 normal = collision.GetContact(0).normal;
        // The contact normal points back at the runner in a frontal hit, so the angle is near 180
        // and the difference near 0. Scraping along a side wall gives about 90, a difference of
        // 90. The sign is dropped, so left and right count alike.
        const float angle = SignedAngle(normal, node().forward(), Vec3::up());
        if (180 - std::abs(angle) < kHeadOnDegrees) SendEvent(Event::Die);
    }
    m_Colliders.emplace_back(other);
}

void Avatar::OnCollisionExit(const Collision& collision) {
    Collider* other = collision.collider;
    // Also removes references to colliders that no longer exist; left in, they would keep the list
    // from ever emptying and the runner would never start to fall.
    std::erase_if(m_Colliders, [&](const Ref<Collider>& c) { return !c || c.get() == other; });
    // Crossing from one track piece to the next usually leaves the new one in the list, so the ray
    // below is needed only when nothing is touched. Only a walking runner can start falling here.
    if (!m_Colliders.empty() || CurrentState() != State::Walking) return;
    // The ray begins one unit above the node, so a limit of 2 accepts ground up to one unit below
    // it. This keeps a small bounce or seam from counting as a fall.
    if (!GroundBelow(2)) SendEvent(Event::Fall);
}

bool Avatar::GroundBelow(float maxDistance) const {
    // Inverting the mask leaves every layer except the named one: for layer 8 the mask is 256, and
    // its complement clears just that bit. Triggers are skipped too, so they cannot pass for
    // ground.
    const int mask = ~LayerMask::GetMask({kLayerName});
    RaycastHit hit;
    if (!Physics::Raycast(node().position() + Vec3::up(), Vec3::down(), hit, Physics::kInfinity,
                          mask, QueryTriggerInteraction::Ignore))
        return false;
    return hit.distance <= maxDistance;
}

}  // namespace rc
