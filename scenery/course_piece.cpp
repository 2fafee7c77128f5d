/*
 * Remembers in awake which colliders under the piece start out enabled, so that REBUILD restores
 * those alone. Colliders disabled at creation stay untouched, and any destroyed since are skipped
 * through their Ref.
 */
#include "scenery/course_piece.h"

#include "engine/core/object.h"
#include "engine/physics/collider.h"

namespace game {

TB_REGISTER(CoursePiece)

void CoursePiece::reflect(eng::Reflector<CoursePiece>& r) {
    r.field("Piece", &CoursePiece::Piece).field("Hard", &CoursePiece::Hard);
    r.op("REBUILD", &CoursePiece::REBUILD);
}

void CoursePiece::awake() {
    for (eng::Collider* c : gameObject().getComponentsInChildren<eng::Collider>(true))
        if (c->enabled()) colliders_.emplace_back(c);
}

void CoursePiece::REBUILD() {
    for (auto& c : colliders_)
        if (eng::Collider* collider = c.get()) collider->setEnabled(true);
}

}  // namespace game
