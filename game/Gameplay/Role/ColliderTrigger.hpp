#pragma once

#include <functional>

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"

namespace rc {

class Collider;

// Hands its node's physics contacts to whoever set the callbacks; the invisible checker
// volumes of characters and vehicles are built from it.
class ColliderTrigger : public Component {
    RC_COMPONENT(ColliderTrigger, Component)

  public:
    using Callback = std::function<void(ColliderTrigger&, Collider&)>;

    Collider* col() const { return m_Col.get(); }

    void Awake() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnCollisionStay(const Collision& collision) override;
    void OnCollisionExit(const Collision& collision) override;

    Callback onTriggerEnter;
    Callback onTriggerStay;
    Callback onTriggerExit;
    Callback onCollisionEnter;
    Callback onCollisionStay;
    Callback onCollisionExit;

  private:
    Ref<Collider> m_Col;
};

}  // namespace rc
