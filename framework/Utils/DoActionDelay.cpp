#include "framework/Utils/DoActionDelay.hpp"

#include <exception>
#include <memory>
#include <utility>

#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "engine/platform/Context.hpp"
#include "framework/Utils/GameDebug.hpp"

namespace rc {

namespace {
// One per engine: the delayed actions run on the frames of the engine that asked for them.
struct SharedDelay {
    Ref<DoActionDelay> instance;
};
}  // namespace

DoActionDelay* DoActionDelay::instance() {
    Ref<DoActionDelay>& shared = Context::Current<SharedDelay>().instance;
    if (DoActionDelay* live = shared.get()) return live;
    // Without a scene there is no frame loop to run the action; Create has said so.
    Node* node = Node::Create("DelayAction");
    if (!node) return nullptr;
    shared = Ref<DoActionDelay>(node->AddComponent<DoActionDelay>());
    return shared.get();
}

void DoActionDelay::DelayAction(float time, std::function<void()> _action) {
    if (DoActionDelay* shared = instance()) shared->DelayDoAction(time, std::move(_action));
}

void DoActionDelay::DelayDoAction(float time, std::function<void()> _action) {
    auto wrapper = [action = std::move(_action)]() {
        if (!action) return;
        try {
            action();
        } catch (const std::exception& e) {
            GameDebug::LogError(e);
        } catch (...) {
            GameDebug::LogError("unknown exception");
        }
    };
    m_DelayActions.push_back({Time::realtimeSinceStartup(), time, std::move(wrapper)});
}

void DoActionDelay::CheckDelayAction() {
    // An action may destroy this scheduler outright; its handle tells us to stop then.
    const Ref<DoActionDelay> self(this);
    size_t i = 0;
    while (i < m_DelayActions.size()) {
        const float now = Time::realtimeSinceStartup();
        if (m_DelayActions[i].duration <= now - m_DelayActions[i].beginTime) {
            // Taken out before it runs: the action may queue more and so move the list.
            std::function<void()> action = std::move(m_DelayActions[i].action);
            m_DelayActions.erase(m_DelayActions.begin() + static_cast<std::ptrdiff_t>(i));
            if (action) action();
            if (!self) return;
        } else {
            ++i;
        }
    }
}

}  // namespace rc
