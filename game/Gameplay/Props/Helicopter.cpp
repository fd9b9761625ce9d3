/*
 * Waits until a collider with an Enemy enters, then hides that node and flies off.
 */
#include "game/Gameplay/Props/Helicopter.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "engine/physics/Collider.hpp"
#include "game/Gameplay/Enemy/Enemy.hpp"

namespace rc {

void Helicopter::DeclareFields(FieldList<Helicopter>& f) {
    f.Add("speed", &Helicopter::speed);
}

void Helicopter::Update() {
    if (!m_Moved) return;
    // The direction is not normalized: speed 4 gives 4 up and 4 forward, about 5.7 units a second.
    node().setPosition(node().position() + Vec3(0, 1, 1) * speed * Time::deltaTime());
}

void Helicopter::OnTriggerEnter(Collider& other) {
    if (!other.GetComponent<Enemy>()) return;
    other.node().SetActive(false);
    m_Moved = true;
}

}  // namespace rc
