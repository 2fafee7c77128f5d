#pragma once
// A countdown display: StartTimer(seconds) shows Container, and each frame until the end the
// count shows whole seconds and the fill shows progress, counting down from the length and
// emptying from 1 to 0, or with isInverse counting up from 0 and filling from 0 to 1.
// Container is hidden again by a delayed call of DisableContainer after the length.
//
// The behaviour does not hear button releases (its enable handler is not the base one).
#include <optional>
#include <string>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/scene/registry.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/oru.h"

namespace game {

class OruTimer : public Oru {
    TB_COMPONENT(OruTimer, Oru)
  public:
    eng::Ref<eng::Object> Container;
    eng::Ref<eng::Text> Count;
    eng::Ref<eng::Image> fillImage;
    bool isInverse = false;
    std::string Notes;

    float startTime = 0;
    float EndTime = 0;
    float totalSeconds = 0;

    void StartTimer(float lifeTime);
    void DisableContainer();

    struct Readout {
        float fill = 0;
        int seconds = 0;
    };
    // What the display shows at game time now, or nothing from EndTime on (the last values
    // stay).
    static std::optional<Readout> Compute(float now, float startTime, float endTime,
                                          float totalSeconds, bool isInverse);

    // The values last shown (also when Count or fillImage is not set).
    const std::string& CountText() const { return countText_; }
    float FillAmount() const { return fill_; }

    static void reflect(eng::Reflector<OruTimer>& r);

  protected:
    void onEnable() override;
    void update() override;
    void onValidate() override;

  private:
    void show(const Readout& r);

    std::string countText_;
    float fill_ = 0;
};

}  // namespace game
