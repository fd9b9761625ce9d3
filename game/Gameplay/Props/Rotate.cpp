/*
 * Scales the turn by frame time: `speed` 2 with (0, 45, 0) gives 90 degrees per second.
 */
#include "game/Gameplay/Props/Rotate.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"

namespace rc {

void Rotate::DeclareFields(FieldList<Rotate>& f) {
    f.Add("speed", &Rotate::speed).Add("eulerAngles", &Rotate::eulerAngles);
}

void Rotate::Update() {
    node().Rotate(eulerAngles * speed * Time::deltaTime());
}

}  // namespace rc
