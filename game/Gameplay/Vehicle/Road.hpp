#pragma once

#include "engine/core/Node.hpp"

namespace rc {

// One lane of the playfield. Lanes run along world +z and are numbered 1 to 4 from world
// -x to +x, so a lane's neighbours are the ids one lower (left) and one higher (right).
class Road : public Component {
    RC_COMPONENT(Road, Component)

  public:
    static void DeclareFields(FieldList<Road>& f);

    int roadId = 1;
    // Where vehicles of this lane start, and where they jump back from.
    Ref<Node> beginPos;
    Ref<Node> endPos;
};

}  // namespace rc
