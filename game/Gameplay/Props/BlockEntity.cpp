/*
 * Registers the block's two standing heights and its top node as named fields.
 */
#include "game/Gameplay/Props/BlockEntity.hpp"

namespace rc {

void BlockEntity::DeclareFields(FieldList<BlockEntity>& f) {
    f.Add("blockNpcYOffset", &BlockEntity::blockNpcYOffset)
        .Add("blockPlayerYOffet", &BlockEntity::blockPlayerYOffet)
        .Add("top", &BlockEntity::top);
}

}  // namespace rc
