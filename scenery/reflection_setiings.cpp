/*
 * Builds sliders from a behaviour's reflected fields and carries their movements back into those
 * fields. BuildSliders reads each field once to set a slider's limits and attaches a listener that
 * knows the field by name. When a slider moves, the listener turns the number into text and
 * UpdateFieldsValues looks the field up again, parses the text by the field's kind and sets it.
 */
#include "scenery/reflection_setiings.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/type_info.h"
#include "engine/scene/field.h"
#include "engine/scene/instantiate.h"

namespace game {

namespace {
// The shortest text that reads back as the same float. Standard libraries without floating-point
// to_chars (libc++ 14, the browser build's) get the same digits by trying precisions in turn.
std::string shortestText(float value) {
    char buf[32];
#if defined(__cpp_lib_to_chars)
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, end);
#else
    // Nine significant digits are enough to tell any two floats apart, so the loop ends with a
    // text that reads back exactly; 0.5 already stops at one digit.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, double(value));
        if (std::strtof(buf, nullptr) == value) break;
    }
    return buf;
#endif
}
}  // namespace

TB_REGISTER(ReflectionSetiings)

void ReflectionSetiings::reflect(eng::Reflector<ReflectionSetiings>& r) {
    r.field("bheaviour", &ReflectionSetiings::bheaviour)
        .field("mainSlider", &ReflectionSetiings::mainSlider);
}

const char* ReflectionSetiings::typeNameOf(eng::FieldKind kind) {
    switch (kind) {
        case eng::FieldKind::Int:
            return "System.Int32";
        case eng::FieldKind::Float:
            return "System.Single";
        case eng::FieldKind::Bool:
            return "System.Boolean";
        case eng::FieldKind::String:
            return "System.String";
        // Strings and the kinds that land here get names BuildSliders has no range for, so they
        // get no slider.
        default:
            return "System.Object";
    }
}

namespace {
// A number given as text, with nothing after it.
bool parseFloat(const std::string& s, float& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    // The end check turns down text such as "1.5x", and the finite check turns down "inf" and
    // "nan".
    return end && *end == '\0' && std::isfinite(out);
}
}  // namespace

void ReflectionSetiings::start() {
    BuildSliders();
}

// Each call adds a further set of copies beside the template; nothing here removes an earlier set.
std::vector<eng::Slider*> ReflectionSetiings::BuildSliders() {
    std::vector<eng::Slider*> made;
    eng::Behaviour* target = bheaviour.get();
    eng::Slider* slider = mainSlider.get();
    if (!target || !slider) {
        eng::Log::warning("ReflectionSetiings on " + gameObject().path() +
                          " needs a behaviour (bheaviour) and a template slider (mainSlider).");
        return made;
    }
    // The field accessors take an untyped pointer, so it must point at the eng::Component part of
    // the object, here and in UpdateFieldsValues alike.
    const void* owner = static_cast<const eng::Component*>(target);
    eng::Transform* parent = slider->transform().parent();
    for (const eng::FieldInfo* f : target->type().allFields()) {
        if (!f->get) continue;
        std::string type = typeNameOf(f->kind);
        eng::Value v = f->get(owner);
        float lo = 0, hi = 0;
        // A field holding 5 gets the range -20 to 20, and one holding 0.5 gets -2 to 2. The range
        // is fixed now and does not follow later changes of the field.
        if (type == "System.Int32") {
            int x = std::get<int>(v);
            lo = -4.f * float(x);
            hi = 4.f * float(x);
        } else if (type == "System.Single") {
            float x = std::get<float>(v);
            lo = -4.f * x;
            hi = 4.f * x;
        } else if (type == "System.Boolean") {
            hi = 1;
        } else {
            continue;
        }
        eng::Object* copy = eng::instantiate(slider->gameObject(), parent);
        copy->setName(f->name);
        // The object copied is the one that carries the template slider, so its copy has a slider
        // too.
        auto* s = copy->getComponent<eng::Slider>();
        s->setMinValue(lo);
        s->setMaxValue(hi);
        std::string name = f->name;
        bool isBool = type == "System.Boolean";
        // A Ref instead of a plain this, so that a slider that outlives this component does
        // nothing when moved.
        eng::Ref<ReflectionSetiings> self(this);
        s->addValueListener([self, name, isBool](float value) {
            if (ReflectionSetiings* me = self.get())
                me->UpdateFieldsValues(name, shortestText(value), isBool);
        });
        made.push_back(s);
    }
    slider->gameObject().setActive(false);
    return made;
}

bool ReflectionSetiings::UpdateFieldsValues(const std::string& fieldName, const std::string& value,
                                            bool isBoolean) {
    eng::Behaviour* target = bheaviour.get();
    const eng::FieldInfo* f = target ? target->type().findField(fieldName) : nullptr;
    if (!f || !f->set) {
        eng::Log::warning("ReflectionSetiings: no field " + fieldName + " to set" +
                          (target ? " on " + target->type().name : std::string()) + ".");
        return false;
    }
    void* owner = static_cast<eng::Component*>(target);
    float x = 0;
    bool ok = parseFloat(value, x);
    eng::Value v;
    // "0.7" gives true and "0.5" gives false; text that is no number is rejected below.
    if (isBoolean || f->kind == eng::FieldKind::Bool) {
        v = ok && x > 0.5f;
    } else if (f->kind == eng::FieldKind::Int) {
        // Rounds to the nearest whole number, halves to the even one by default: 2.5 becomes 2 and
        // 3.5 becomes 4. The 0 is only a filler, as a failed parse is rejected below.
        v = ok ? int(std::nearbyint(x)) : 0;
    } else if (f->kind == eng::FieldKind::Float) {
        v = x;
    } else {
        v = value;
        // Other kinds take the text as it is, so a failed number parse must not count against
        // them; the setter decides.
        ok = true;
    }
    if (!ok || !f->set(owner, v)) {
        eng::Log::warning("ReflectionSetiings: '" + value + "' does not fit the field " +
                          fieldName + " of " + target->type().name + ".");
        return false;
    }
    return true;
}

}  // namespace game
