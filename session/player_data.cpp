/*
 * Makes eight movement values of a component settable by name from scene data; a value that a
 * scene leaves out keeps the default its member is given in the class.
 */
#include "session/player_data.h"

namespace game {

TB_REGISTER(PlayerData)

void PlayerData::reflect(eng::Reflector<PlayerData>& r) {
    r.field("ForwardMoveSpeed", &PlayerData::ForwardMoveSpeed)
        .field("SideMoveSpeed", &PlayerData::SideMoveSpeed)
        .field("MeshRotationSpeed", &PlayerData::MeshRotationSpeed)
        .field("MoveBendVal", &PlayerData::MoveBendVal)
        .field("meshRotationInterpol", &PlayerData::meshRotationInterpol)
        .field("TouchMoveSpeed", &PlayerData::TouchMoveSpeed)
        .field("DeadSpinRotation", &PlayerData::DeadSpinRotation)
        .field("ignoreDeath", &PlayerData::ignoreDeath);
}

}  // namespace game
