#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "framework/FSM/StateMachine.hpp"

namespace rc {

class AnimationController;
class Camera;
class Collider;
class Player;
class Rigidbody;
class Turn;

namespace AvatarStates {
// Kept outside the class so the machine's types can name them before Avatar is complete.
enum class State { Idle, Walking, Jumping, Turning, Dead, Finished, Stopped, Falling };
enum class Event { Walk, Jump, Land, Turn, Die, Finish, Stop, Fall };
}  // namespace AvatarStates

// The swipe-steered runner: a rigid body below the player character that runs forward by
// itself once the first press outside the user interface starts it, is pushed sideways by
// horizontal drags (in viewport units of the level camera), turns by itself at corners,
// falls where the ground ends, lands on the next stretch of track and dies on a head-on
// obstacle hit or below the world. Its own event machine organises all that; the model's
// animation controller below it is told what to show.
class Avatar : public Component,
               public StateMachine::IObserver<AvatarStates::State, AvatarStates::Event> {
    RC_COMPONENT(Avatar, Component)

  public:
    using State = AvatarStates::State;
    using Event = AvatarStates::Event;
    using Machine = StateMachine::StateMachine<State, Event>;

    // The avatar's layer in the layer table; the fall test looks past it.
    static constexpr const char* kLayerName = "avatar";
    // Below this height a falling avatar is gone.
    static constexpr float kFallDeathY = -1;
    // A corner is done when the heading is this close to its target (quaternion dot).
    static constexpr float kTurnDoneDot = 0.999f;
    // An obstacle kills when the contact normal is within this many degrees of head-on.
    static constexpr float kHeadOnDegrees = 10;

    static void DeclareFields(FieldList<Avatar>& f);
    static const char* StateName(State s);

    Avatar();
    ~Avatar() override;

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnCollisionExit(const Collision& collision) override;

    void OnStateChange(State from, State to, Event e) override;
    Event CurrentEvent() const override { return m_CurrentEvent; }
    void setCurrentEvent(Event e) override { m_CurrentEvent = e; }

    void SendEvent(Event e);
    State CurrentState() const;
    rc::Rigidbody* Rb() const { return rb.get(); }
    // Dies, and tells the animation to die too.
    void OnKilled();
    // Finishes, and tells the animation to celebrate.
    void OnWin();

    bool Finishing() const { return m_Finishing; }
    void setFinishing(bool value) { m_Finishing = value; }
    float TotalDistance() const { return totalDistance; }
    void setTotalDistance(float value) { totalDistance = value; }
    // totalDistance over the distance from `start` to `end`, clamped to 0..1.
    float Progress(const Vec3& start, const Vec3& end) const;

    // Looked up each time they are needed: the first among the children / the parents.
    AnimationController* animationController() const;
    Player* player() const;
    const std::vector<Ref<Turn>>& visitedTurns() const { return m_VisitedTurns; }
    const Quat& targetRotation() const { return m_TargetRotation; }
    size_t touchingColliders() const { return m_Colliders.size(); }

    // Tunables.
    State initialState = State::Idle;
    float acceleration = 20;
    float horizontalForce = 30;

    // For display: the current state's name, refreshed every frame.
    std::string curState;

  private:
    Machine::Routine Definition();
    // The level camera of the player's level, if any.
    rc::Camera* LevelCamera() const;
    bool LevelPlaying() const;
    void OrientModel(float deltaTime);
    // Ground below the node within `maxDistance` of a point 1 unit above it.
    bool GroundBelow(float maxDistance) const;

    Event m_CurrentEvent = Event::Walk;
    std::unique_ptr<Machine> sm;
    Ref<rc::Rigidbody> rb;
    float currentAcceleration = 0;
    Quat m_TargetRotation;
    std::vector<Ref<Turn>> m_VisitedTurns;
    Vec3 previousPosition;
    Vec3 previousMousePosition;
    bool m_Finishing = false;
    float totalDistance = 0;
    // Weak: a collider destroyed while touching sends no exit, so dead entries are pruned
    // instead of keeping the avatar "on the ground" for ever.
    std::vector<Ref<Collider>> m_Colliders;
};

}  // namespace rc
