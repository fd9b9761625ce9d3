/*
 * Adds the marker's two floats, each under its own name, to the caller's field list.
 */
#include "game/Gameplay/Vehicle/Turn.hpp"

namespace rc {

void Turn::DeclareFields(FieldList<Turn>& f) {
    f.Add("Rotation", &Turn::Rotation).Add("Torque", &Turn::Torque);
}

}  // namespace rc
