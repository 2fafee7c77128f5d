#pragma once
// A short-lived notice on the interface (the checkpoint notice): it drops into place, stays a
// moment, fades out and removes itself.
#include "engine/core/behaviour.h"
#include "engine/scene/registry.h"

namespace game {

class TimedNotice : public eng::Behaviour {
    TB_COMPONENT(TimedNotice, eng::Behaviour)

  public:
    // Seconds from creation to removal, the fade included.
    float lifetime = 2.f;
    float fadeTime = 0.4f;
    // Canvas units above its place that it drops from.
    float dropHeight = 80.f;

    static void reflect(eng::Reflector<TimedNotice>& r);

  protected:
    void start() override;
};

}  // namespace game
