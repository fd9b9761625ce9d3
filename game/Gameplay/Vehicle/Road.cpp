/*
 * Registers the lane's number and its two end nodes as fields.
 */
#include "game/Gameplay/Vehicle/Road.hpp"

namespace rc {

void Road::DeclareFields(FieldList<Road>& f) {
    f.Add("roadId", &Road::roadId).Add("beginPos", &Road::beginPos).Add("endPos", &Road::endPos);
}

}  // namespace rc
