#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"

namespace rc {

// One pending action of a DoActionDelay.
struct DelayActionStruct {
    float beginTime = 0;  // real time since start-up when it was queued, in seconds
    float duration = 0;   // due this long after beginTime
    std::function<void()> action;
};

// Runs callbacks once a number of seconds of real time (unaffected by the time scale) has
// passed, examined every frame. Most callers share one scheduler through the static
// DelayAction; components that need a queue of their own hold their own instance. Queued
// actions cannot be cancelled, and they are dropped with their scheduler.
class DoActionDelay : public Component {
    RC_COMPONENT(DoActionDelay, Component)

  public:
    DoActionDelay() = default;

    // Queues on the shared scheduler, which lives on a scene node named "DelayAction"
    // created on first use and again after that node has been destroyed.
    static void DelayAction(float time, std::function<void()> _action);
    // Queues on this scheduler. When the action throws, the exception is logged through
    // GameDebug::LogError and the pass goes on.
    void DelayDoAction(float time, std::function<void()> _action);

    void Update() override { CheckDelayAction(); }

  private:
    // Null only when there is no scene to put the node in.
    static DoActionDelay* instance();
    // Runs every due action, in the order queued; actions queued meanwhile that are already
    // due run in the same pass.
    void CheckDelayAction();

    std::vector<DelayActionStruct> m_DelayActions;
};

}  // namespace rc
