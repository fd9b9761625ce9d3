#pragma once

#include <typeinfo>

#include "engine/core/Object.hpp"
#include "framework/FSM/FSMController.hpp"
#include "game/Gameplay/FSM/AnyState.hpp"

namespace rc {

class BattleController;
class RoleEntity;

// A character's action machine. Besides the current state's transitions it tests the
// any-state's in every frame, so one frame can change state twice; late updates reach
// the state current at the end of the frame. Level and character are held weakly: once
// either is destroyed it reads as null.
class PlayerActionFSM : public FSMController {
  public:
    PlayerActionFSM();
    // The any-state is created here, so it is always the first state registered.
    PlayerActionFSM(BattleController* battleController, RoleEntity* role);
    ~PlayerActionFSM() override;

    AnyState* anyState() const { return m_AnyState; }
    RoleEntity* role() const { return m_Role.get(); }
    BattleController* battleContoller() const { return m_BattleController.get(); }

    // The first registered state of exactly class T (a subclass does not match), or null.
    template <class T>
    T* GetAction() const;

    void Delete() override;

  protected:
    void _Update(float deltaTime) override;
    void _LateUpdate(float deltaTime) override;
    // Entering a timed action drops whatever sign was waiting.
    void OnStateChange(FSMState* preState, FSMState* curAction) override;

    AnyState* m_AnyState = nullptr;
    Ref<RoleEntity> m_Role;
    Ref<BattleController> m_BattleController;
};

template <class T>
T* PlayerActionFSM::GetAction() const {
    for (const auto& owned : m_AllStates) {
        FSMState* state = owned.get();
        if (typeid(*state) == typeid(T)) return static_cast<T*>(state);
    }
    return nullptr;
}

}  // namespace rc
