/*
 * Maps runner events to animator calls through a coroutine whose suspended position is the current
 * animation phase. Awake finds the avatar above this node and the animator below it, then builds
 * the machine; SendEvent feeds events to it, and OnStateChange turns each phase change into a
 * bool, a trigger or a direct play. Walking is the hub: it has an answer for each gameplay event,
 * and most other phases lead back to it. Before Awake there is no machine, so events are dropped
 * and CurrentState falls back on initialState.
 */
#include "game/Avatar/AnimationController.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/core/Node.hpp"
#include "game/Avatar/Avatar.hpp"

namespace rc {

void AnimationController::DeclareFields(FieldList<AnimationController>& f) {
    f.Add("initialState", &AnimationController::initialState);
}

const char* AnimationController::StateName(State s) {
    // Indexed by the enum's numeric value, so the order must match the declaration of State
    // exactly: State::Dead is 7 and picks the eighth entry, "Dead". A new state needs its name at
    // the same position. Values past the end, including negative ones that wrap to a huge size_t,
    // give an empty string.
    static constexpr const char* kNames[] = {
        "Idle",      "Walking", "StateChangeGood", "StateChangeBad", "Celebrating", "PickupGood",
        "PickupBad", "Dead",    "Vaulting",        "VaultFail",      "Jumping",     "JumpFail",
        "Attacking", "Falling", "EndWeights",      "EndTreadmill",   "EndOxygen",   "Losing"};
    const auto i = static_cast<size_t>(s);
    return i < std::size(kNames) ? kNames[i] : "";
}

AnimationController::AnimationController() = default;
AnimationController::~AnimationController() = default;

void AnimationController::Awake() {
    m_Avatar = node().GetComponentInParent<rc::Avatar>();
    m_Animator = node().GetComponentInChildren<rc::Animator>();
    // The machine gets a way to create the routine plus this object as observer. The routine picks
    // its first label from initialState, so that field must be set before the routine starts, and
    // the captured pointer ties the machine to this component's lifetime.
    sm = std::make_unique<Machine>([this] { return Definition(); }, this);
}

// The animation phases as one routine: each label is a phase waiting for its next event.
AnimationController::Machine::Routine AnimationController::Definition() {
    // Jumps straight to the starting phase; a value outside the enum reaches co_return and the
    // routine ends without yielding a state. Keep initialised locals out of the routine's outer
    // scope, since C++ forbids a goto that skips over such a declaration into its scope.
    switch (initialState) {
        case State::Idle:
            goto idle;
        case State::Walking:
            goto walking;
        case State::StateChangeGood:
            goto stateChangeGood;
        case State::StateChangeBad:
            goto stateChangeBad;
        case State::Celebrating:
            goto celebrating;
        case State::PickupGood:
            goto pickupGood;
        case State::PickupBad:
            goto pickupBad;
        case State::Dead:
            goto dead;
        case State::Vaulting:
            goto vaulting;
        case State::VaultFail:
            goto vaultFail;
        case State::Jumping:
            goto jumping;
        case State::JumpFail:
            goto jumpFail;
        case State::Attacking:
            goto attacking;
        case State::Falling:
            goto falling;
        case State::EndWeights:
            goto endWeights;
        case State::EndTreadmill:
            goto endTreadmill;
        case State::EndOxygen:
            goto endOxygen;
        case State::Losing:
            goto losing;
    }
    co_return;

idle:
    co_yield State::Idle;
    for (;;) {
        // The event is read after the routine resumes from its state yield. If it leads nowhere,
        // the routine yields nullopt for "no transition" and then the state again, which makes
        // that yield the new waiting point. With Jump sent during Idle, the sequence is nullopt,
        // then Idle, and the event is gone, not remembered for later.
        if (CurrentEvent() == Event::Walk) goto walking;
        co_yield std::nullopt;
        co_yield State::Idle;
    }
walking:
    co_yield State::Walking;
    for (;;) {
        // Each Event value has its own case and there is no default, so a compiler that warns
        // about unhandled enumerators can point here when an event is added. Walk is the one value
        // that changes nothing, because the runner is already walking.
        switch (CurrentEvent()) {
            case Event::StateChangeGood:
                goto stateChangeGood;
            case Event::StateChangeBad:
                goto stateChangeBad;
            case Event::Win:
                goto celebrating;
            case Event::PickupGood:
                goto pickupGood;
            case Event::PickupBad:
                goto pickupBad;
            case Event::Die:
                goto dead;
            case Event::Vault:
                goto vaulting;
            case Event::VaultFail:
                goto vaultFail;
            case Event::Jump:
                goto jumping;
            case Event::JumpFail:
                goto jumpFail;
            case Event::Attack:
                goto attacking;
            case Event::Fall:
                goto falling;
            case Event::EndWeights:
                goto endWeights;
            case Event::EndTreadmill:
                goto endTreadmill;
            case Event::EndOxygen:
                goto endOxygen;
            case Event::Lose:
                goto losing;
            case Event::Stop:
                goto idle;
            case Event::Walk:
                break;
        }
        co_yield std::nullopt;
        co_yield State::Walking;
    }

    // One-shot phases: only Walk leads out, and OnStateChange sends it at once.
#define RC_ONE_SHOT_PHASE(label, state)                  \
    label:                                               \
    co_yield state;                                      \
    for (;;) {                                           \
        if (CurrentEvent() == Event::Walk) goto walking; \
        co_yield std::nullopt;                           \
        co_yield state;                                  \
    }
    // Falling shares this shape but gets no automatic Walk from OnStateChange. It lasts until the
    // avatar lands and enters its own Walking state, which sends Walk here. Until then other
    // events, such as a pickup, are ignored.
    RC_ONE_SHOT_PHASE(stateChangeGood, State::StateChangeGood)
    RC_ONE_SHOT_PHASE(stateChangeBad, State::StateChangeBad)
    RC_ONE_SHOT_PHASE(pickupGood, State::PickupGood)
    RC_ONE_SHOT_PHASE(pickupBad, State::PickupBad)
    RC_ONE_SHOT_PHASE(vaulting, State::Vaulting)
    RC_ONE_SHOT_PHASE(vaultFail, State::VaultFail)
    RC_ONE_SHOT_PHASE(jumping, State::Jumping)
    RC_ONE_SHOT_PHASE(jumpFail, State::JumpFail)
    RC_ONE_SHOT_PHASE(attacking, State::Attacking)
    RC_ONE_SHOT_PHASE(falling, State::Falling)
#undef RC_ONE_SHOT_PHASE

    // End phases stop the walk cycle and wait to resume or to lose.
#define RC_END_PHASE(label, state)                       \
    label:                                               \
    co_yield state;                                      \
    for (;;) {                                           \
        if (CurrentEvent() == Event::Walk) goto walking; \
        if (CurrentEvent() == Event::Lose) goto losing;  \
        co_yield std::nullopt;                           \
        co_yield state;                                  \
    }
    RC_END_PHASE(endWeights, State::EndWeights)
    RC_END_PHASE(endTreadmill, State::EndTreadmill)
    RC_END_PHASE(endOxygen, State::EndOxygen)
#undef RC_END_PHASE

    // Terminal phases.
#define RC_FINAL_PHASE(label, state) \
    label:                           \
    co_yield state;                  \
    for (;;) {                       \
        co_yield std::nullopt;       \
        co_yield state;              \
    }
    RC_FINAL_PHASE(celebrating, State::Celebrating)
    RC_FINAL_PHASE(dead, State::Dead)
    RC_FINAL_PHASE(losing, State::Losing)
#undef RC_FINAL_PHASE
}

void AnimationController::SendEvent(Event e) {
    if (sm) sm->SendEvent(e);
}

AnimationController::State AnimationController::CurrentState() const {
    return sm ? sm->CurrentState() : initialState;
}

void AnimationController::SetBool(std::string_view name, bool value) {
    if (rc::Animator* a = m_Animator.get()) a->SetBool(name, value);
}

void AnimationController::SetTrigger(std::string_view name) {
    if (rc::Animator* a = m_Animator.get()) a->SetTrigger(name);
}

void AnimationController::Play(std::string_view name) {
    if (rc::Animator* a = m_Animator.get()) a->Play(name);
}

void AnimationController::OnStateChange(State from, State to, Event) {
    const rc::Avatar* runner = m_Avatar.get();
    bool returnToWalk = false;
    switch (to) {
        case State::Idle:
            SetBool("Walk", false);
            break;
        // While the avatar is finishing, a return to walking fires the treadmill trigger and
        // leaves the Walk bool as it was.
        case State::Walking:
            if (runner && runner->Finishing())
                SetTrigger("EndTreadmill");
            else
                SetBool("Walk", true);
            break;
        case State::StateChangeGood:
            Play("StateChangeGood");
            returnToWalk = true;
            break;
        case State::StateChangeBad:
            Play("StateChangeBad");
            returnToWalk = true;
            break;
        case State::Celebrating:
            SetTrigger("Win");
            break;
        case State::PickupGood:
            SetTrigger("PickupGood");
            returnToWalk = true;
            break;
        case State::PickupBad:
            SetTrigger("PickupBad");
            returnToWalk = true;
            break;
        // Dead and Losing fire the same trigger. They remain separate phases, but the animator
        // sees no difference between them.
        case State::Dead:
            SetTrigger("Lose");
            break;
        case State::Vaulting:
            SetTrigger("Vault");
            returnToWalk = true;
            break;
        case State::VaultFail:
            SetTrigger("VaultFail");
            returnToWalk = true;
            break;
        case State::Jumping:
            SetTrigger("Jump");
            returnToWalk = true;
            break;
        case State::JumpFail:
            SetTrigger("JumpFail");
            returnToWalk = true;
            break;
        case State::Attacking:
            SetTrigger("Attack");
            returnToWalk = true;
            break;
        // A bool and not a trigger, because the fall has no fixed length; it is cleared below once
        // the phase is left.
        case State::Falling:
            SetBool("Fall", true);
            break;
        // The three end phases also clear Walk, so the walk cycle does not resume by itself. A
        // later Walk event sets it again, unless the avatar is finishing.
        case State::EndWeights:
            SetTrigger("EndWeights");
            SetBool("Walk", false);
            break;
        case State::EndTreadmill:
            SetTrigger("EndTreadmill");
            SetBool("Walk", false);
            break;
        case State::EndOxygen:
            SetTrigger("EndOxygen");
            SetBool("Walk", false);
            break;
        case State::Losing:
            SetTrigger("Lose");
            break;
    }
    // Placed after the switch so that it covers every way out of Falling, whatever phase comes
    // next.
    if (from == State::Falling) SetBool("Fall", false);
    // Must stay last, because this sends an event from inside the handling of another. For Jump,
    // the outer call sets the Jump trigger, then Walk moves Jumping to Walking and the inner call
    // sets the Walk bool. Code placed after this line would act on a phase that may already be
    // over.
    if (returnToWalk) SendEvent(Event::Walk);
}

}  // namespace rc
