#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.hpp"
#include "game/Battle/BattleController.hpp"
#include "game/Gameplay/FSM/ActionState.hpp"
#include "game/Gameplay/FSM/PlayerActionFSM.hpp"
#include "game/Gameplay/FSM/ProgressAction.hpp"
#include "game/Gameplay/Role/GameRole.hpp"
#include "game/Gameplay/Role/RoleEntity.hpp"
#include "support/EngineTest.hpp"

namespace rc::test {

using Journal = std::vector<std::string>;

// A GameRole whose hit points the test sets and whose stops it counts.
class TestRole : public GameRole {
    RC_COMPONENT(TestRole, GameRole)

  public:
    bool InCanMoveAction() const override { return true; }
    void StopMove() override {
        ++stops;
        GameRole::StopMove();
    }
    void SetHp(int hp) { m_Hp = hp; }
    void AttachMachine(std::unique_ptr<PlayerActionFSM> fsm) { setActionFSM(std::move(fsm)); }

    int stops = 0;
};

// A character that is not a GameRole.
class PlainRole : public RoleEntity {
    RC_COMPONENT(PlainRole, RoleEntity)

  public:
    void SetMove(const Vec3& v) { m_CtrlMoveVec = v; }
};

// Journals "<id>:<event>(<other id>)" for every callback, late updates included.
class JournalState : public ActionState {
    RC_FSM_STATE(JournalState)

  public:
    JournalState(PlayerActionFSM* fsm, int id, Journal& journal)
        : ActionState(fsm), id_(id), journal_(journal) {}

    int stateId() const override { return id_; }
    void OnEnter(FSMState* preState) override {
        ActionState::OnEnter(preState);
        Write("enter", preState);
    }
    void Update(float) override { Write("update", nullptr); }
    void LateUpdate(float) override { Write("late", nullptr); }
    void OnExit(FSMState* nextState) override { Write("exit", nextState); }

    float Elapsed() const { return curTime(); }

  private:
    void Write(const char* event, FSMState* other) {
        journal_.push_back(std::to_string(id_) + ":" + event + "(" +
                           (other ? std::to_string(other->stateId()) : "") + ")");
    }

    int id_;
    Journal& journal_;
};

// A timed action with settable length and effect time that counts its effects.
class TimedAction : public ProgressAction {
    RC_FSM_STATE(TimedAction)

  public:
    TimedAction(PlayerActionFSM* fsm, int id, float total, float execute)
        : ProgressAction(fsm), id_(id) {
        m_TotalTime = total;
        m_ExecuteTime = execute;
    }

    int stateId() const override { return id_; }
    void OnExecute() override { ++executed; }
    void _Update(float) override { ++updates; }

    float Elapsed() const { return curTime(); }

    int executed = 0;
    int updates = 0;

  private:
    int id_;
};

// A level controller and a character on a virtual clock stepping 1/16 s, which floats
// hold exactly, so time thresholds land on known frames.
class ActionFsmTest : public EngineTest {
  protected:
    static constexpr double kStep = 1.0 / 16.0;

    ActionFsmTest() {
        battle = Node::Create("Battle")->AddComponent<BattleController>();
        role = Node::Create("Role")->AddComponent<TestRole>();
        fsm = std::make_unique<PlayerActionFSM>(battle, role);
    }

    // One engine frame, then one update of the machine under test.
    void Step(int count = 1) {
        for (int i = 0; i < count; ++i) {
            Frames(1, kStep);
            fsm->Update(static_cast<float>(kStep));
        }
    }

    Journal Take() {
        Journal out;
        out.swap(journal);
        return out;
    }

    Journal journal;
    BattleController* battle = nullptr;
    TestRole* role = nullptr;
    std::unique_ptr<PlayerActionFSM> fsm;
};

}  // namespace rc::test
