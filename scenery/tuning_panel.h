#pragma once
// A developer's panel for tuning a behaviour of the riding bike while it rides: one slider per
// whole-number, decimal or switch field, built by a ReflectionSetiings (left disabled in the
// scene, so that it builds when the panel opens rather than at the first frame, when the bike
// may not exist yet). Each slider is laid out in a grid of up to `columns` columns, as many as
// the sliders' parent is wide enough for, labelled with its field's name and
// value, starts at the value the field holds, and writes moved values back into the field.
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/scene/registry.h"
#include "engine/ui/slider.h"
#include "scenery/reflection_setiings.h"

namespace game {

class TuningPanel : public eng::Behaviour {
    TB_COMPONENT(TuningPanel, eng::Behaviour)
  public:
    eng::Ref<eng::Object> panel;           // shown while tuning
    eng::Ref<ReflectionSetiings> sliders;  // makes the sliders
    std::string targetTag = "Player";      // the object whose behaviour is tuned
    std::string targetType = "bikeController";
    int columns = 3;          // at most
    eng::Vec2 cell{320, 70};  // the room of one slider; rows go down from the template's height

    // Opens the panel on the current target (false, with a log line, when there is none),
    // or closes it.
    bool Toggle();
    bool isOpen() const;
    // The behaviour of type targetType on the first active object tagged targetTag.
    eng::Behaviour* findTarget() const;
    // The label under each slider's "Label" child: "MaxMoveVel 12.5".
    static std::string caption(const std::string& field, float value, bool whole, bool toggle);

    static void reflect(eng::Reflector<TuningPanel>& r);

  private:
    bool open();
    void clear();
    static void show(eng::Slider& s, eng::Behaviour& target);

    std::vector<eng::Ref<eng::Object>> built_;
    eng::Ref<eng::Behaviour> builtFor_;
};

}  // namespace game
