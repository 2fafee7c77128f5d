#pragma once
// A course piece of the endless ride, as the spawner chains it: the piece's name and whether it
// comes from the hard list, and a reset for reuse. A pooled piece is moved ahead again and again;
// the course it carries switches colliders off as it is ridden (a checkpoint fires once, an
// obstacle that was hit stops colliding), so each time the spawner hands the piece out again
// ("REBUILD") every collider the piece was made with is switched back on.
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/scene/registry.h"

namespace eng {
class Collider;
}

namespace game {

class CoursePiece : public eng::Behaviour {
    TB_COMPONENT(CoursePiece, eng::Behaviour)
  public:
    std::string Piece;  // the template's name (the spawner renames the placed copy)
    bool Hard = false;  // from the hard list

    // Sent by the spawner each time it hands the piece out.
    void REBUILD();

    static void reflect(eng::Reflector<CoursePiece>& r);

  protected:
    void awake() override;

  private:
    // The colliders switched on when the piece was made.
    std::vector<eng::Ref<eng::Collider>> colliders_;
};

}  // namespace game
