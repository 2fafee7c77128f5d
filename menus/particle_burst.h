#pragma once
// A one-shot burst of confetti on the interface: Play() throws a handful of small coloured
// pieces up from the element's centre; they fall, spin and fade, then remove themselves.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/ref.h"
#include "engine/scene/registry.h"
#include "engine/ui/image.h"

namespace game {

class ParticleBurst : public eng::Behaviour {
    TB_COMPONENT(ParticleBurst, eng::Behaviour)

  public:
    int count = 60;
    float lifetime = 1.6f;   // seconds
    float speed = 900.f;     // canvas units a second at the throw, at most
    float gravity = 1400.f;  // canvas units a second squared
    eng::Vec2 pieceSize{18, 10};
    std::vector<eng::Color> colors{eng::Color(1, 0.78f, 0.24f, 1),
                                   eng::Color(0.95f, 0.33f, 0.24f, 1),
                                   eng::Color(0.2f, 0.7f, 0.95f, 1),
                                   eng::Color(0.45f, 0.85f, 0.35f, 1), eng::Color(1, 1, 1, 1)};

    void Play();
    bool isPlaying() const { return !pieces_.empty(); }
    int pieceCount() const { return int(pieces_.size()); }

    static void reflect(eng::Reflector<ParticleBurst>& r);

  protected:
    void update() override;
    void onDisable() override;

  private:
    struct Piece {
        eng::Ref<eng::Object> object;
        eng::Vec2 position, velocity;
        float angle = 0, spin = 0, age = 0;
    };
    void clearPieces();

    std::vector<Piece> pieces_;
    eng::Random random_{0xC0FE77};
};

}  // namespace game
