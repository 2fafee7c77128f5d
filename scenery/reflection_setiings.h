#pragma once
// Tuning sliders: at the first frame, one copy of the template slider for each whole-number,
// decimal or switch field of a behaviour, ranging over four times the field's value either
// side of 0 (0 to 1 for switches). Moving a slider writes its value back into the field.
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/scene/registry.h"
#include "engine/ui/slider.h"
#include "framework/oru.h"

namespace game {

class ReflectionSetiings : public Oru {
    TB_COMPONENT(ReflectionSetiings, Oru)
  public:
    eng::Ref<eng::Behaviour> bheaviour;  // whose fields are offered
    eng::Ref<eng::Slider> mainSlider;    // the template slider

    // Writes value (as text) into the field fieldName of bheaviour. With isBoolean the text is
    // read as a number and the field becomes true above 0.5. False, with a log line, when there
    // is no such field or the text does not fit it.
    bool UpdateFieldsValues(const std::string& fieldName, const std::string& value,
                            bool isBoolean = false);

    // Makes the sliders (what the first frame does), hides the template and returns the copies
    // in field order; none without a behaviour and a template.
    std::vector<eng::Slider*> BuildSliders();

    // The run-time type name of a field kind, as the sliders are chosen by ("System.Int32").
    static const char* typeNameOf(eng::FieldKind kind);

    static void reflect(eng::Reflector<ReflectionSetiings>& r);

  protected:
    void start() override;
};

}  // namespace game
