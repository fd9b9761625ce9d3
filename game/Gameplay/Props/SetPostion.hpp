#pragma once

#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Node.hpp"

namespace rc {

// A level-building tool: copies the poses of one set of nodes onto another, or mirrors
// the node's children across its local x. Its commands are run by hand while a level is
// made; the game never calls them.
class SetPostion : public Component {
    RC_COMPONENT(SetPostion, Component)

  public:
    static void DeclareFields(FieldList<SetPostion>& f);

    // Each target takes the world position, world rotation and local scale of the source
    // at the same index; nothing happens unless both lists have the same length. A pair
    // with a missing node is passed over.
    void SetPosTo();
    // Negates the local x of every direct child.
    void RevertX();

    std::vector<Ref<Node>> source;
    std::vector<Ref<Node>> target;
};

}  // namespace rc
