/*
 * Opening the panel finds the target, then either refreshes the sliders already built for it or
 * destroys them and has the ReflectionSetiings make new ones. A slider's object name is its link
 * to a field: show() looks the field up by that name in the target's type and copies its value
 * into the slider. built_ and builtFor_ carry the result from one opening to the next, so closing
 * only hides the panel, while a new target forces a rebuild.
 */
#include "scenery/tuning_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/type_info.h"
#include "engine/scene/field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace game {

TB_REGISTER(TuningPanel)

void TuningPanel::reflect(eng::Reflector<TuningPanel>& r) {
    r.field("panel", &TuningPanel::panel)
        .field("sliders", &TuningPanel::sliders)
        .field("targetTag", &TuningPanel::targetTag)
        .field("targetType", &TuningPanel::targetType)
        .field("columns", &TuningPanel::columns)
        .field("cell", &TuningPanel::cell);
}

// The toggle test comes first, so 1 reads "on" rather than "1". Decimals keep three significant
// digits: 0.12345 gives "0.123" and 1234.5 gives "1.23e+03".
std::string TuningPanel::caption(const std::string& field, float value, bool whole, bool toggle) {
    char buf[48];
    if (toggle)
        std::snprintf(buf, sizeof buf, "%s", value > 0.5f ? "on" : "off");
    else if (whole)
        std::snprintf(buf, sizeof buf, "%d", int(std::nearbyint(value)));
    else
        std::snprintf(buf, sizeof buf, "%.3g", double(value));
    return field + "  " + buf;
}

// The type name has to match exactly, so a derived type is not found under its base's name.
eng::Behaviour* TuningPanel::findTarget() const {
    for (eng::Object* o : eng::Object::findGameObjectsWithTag(targetTag))
        for (const auto& c : o->components())
            if (c->type().name == targetType)
                if (auto* b = dynamic_cast<eng::Behaviour*>(c.get())) return b;
    return nullptr;
}

bool TuningPanel::isOpen() const {
    eng::Object* p = panel.get();
    return p && p->activeSelf();
}

bool TuningPanel::Toggle() {
    eng::Object* p = panel.get();
    if (!p) {
        eng::Log::warning("TuningPanel on " + gameObject().path() + " has no panel to show.");
        return false;
    }
    // Closing returns true as well: the result says that the toggle worked, not that the panel is
    // now open.
    if (p->activeSelf()) {
        p->setActive(false);
        return true;
    }
    // The sliders are ready before the panel appears, and a failure leaves it hidden.
    if (!open()) return false;
    p->setActive(true);
    return true;
}

// builtFor_ is dropped along with built_; otherwise open() would take the empty list as still good
// for the old target.
void TuningPanel::clear() {
    for (auto& o : built_)
        if (eng::Object* obj = o.get()) eng::Object::destroy(obj);
    built_.clear();
    builtFor_.reset(nullptr);
}

namespace {
// A field's value as a slider shows it.
float sliderValue(const eng::Value& v, float otherwise) {
    if (std::holds_alternative<int>(v)) return float(std::get<int>(v));
    if (std::holds_alternative<bool>(v)) return std::get<bool>(v) ? 1.f : 0.f;
    if (std::holds_alternative<float>(v)) return std::get<float>(v);
    // Other kinds of value leave the slider where it stands.
    return otherwise;
}
}  // namespace

// Puts a slider at its field's value (without writing it back) and labels it.
void TuningPanel::show(eng::Slider& s, eng::Behaviour& target) {
    eng::Object& obj = s.gameObject();
    const eng::FieldInfo* f = target.type().findField(obj.name());
    // A slider named after no readable field is left untouched.
    if (!f || !f->get) return;
    const bool toggle = f->kind == eng::FieldKind::Bool;
    const bool whole = f->kind == eng::FieldKind::Int;
    const float x = sliderValue(f->get(static_cast<const eng::Component*>(&target)), s.value());
    s.setValueWithoutNotify(x);
    s.setWholeNumbers(whole || toggle);
    eng::Transform* label = obj.transform().find("Label");
    if (eng::Text* text = label ? label->gameObject().getComponent<eng::Text>() : nullptr)
        text->setText(caption(obj.name(), x, whole, toggle));
}

bool TuningPanel::open() {
    ReflectionSetiings* maker = sliders.get();
    eng::Behaviour* target = findTarget();
    if (!maker || !target) {
        eng::Log::warning("TuningPanel on " + gameObject().path() + ": " +
                          (maker ? "no " + targetType + " on an object tagged " + targetTag
                                 : std::string("no ReflectionSetiings to build the sliders")) +
                          " to tune.");
        return false;
    }
    // A bike spawned anew is another object, so it misses this shortcut and gets new sliders.
    if (builtFor_.get() == target) {
        // Back to the values the fields hold now.
        for (auto& o : built_)
            if (eng::Object* obj = o.get())
                if (auto* s = obj->getComponent<eng::Slider>()) show(*s, *target);
        return true;
    }
    clear();
    // As many columns as the sliders' parent is wide enough for (a phone held upright has room
    // for fewer), centred on it, from the template's height down.
    int perRow = std::max(1, columns);
    eng::Vec2 origin;
    if (eng::Slider* tmpl = maker->mainSlider.get()) {
        if (auto* r = tmpl->getComponent<eng::RectTransform>()) origin = r->anchoredPosition();
        eng::Transform* parent = tmpl->transform().parent();
        auto* area = parent ? parent->gameObject().getComponent<eng::RectTransform>() : nullptr;
        // With cells 320 wide and columns at 3, a parent 700 wide gives 2 columns and one 1200
        // wide gives 3; below 320 the clamp still leaves 1. Without a usable width, columns
        // stands.
        if (area && area->rect().width > 0 && cell.x > 0)
            perRow = std::clamp(int(area->rect().width / cell.x), 1, perRow);
    }
    // Three columns of 320 sit at -320, 0 and 320. Only the template's height is kept.
    origin.x = -0.5f * cell.x * float(perRow - 1);
    // The maker needs its target before it is told to build.
    maker->bheaviour.reset(target);
    const std::vector<eng::Slider*> made = maker->BuildSliders();
    for (size_t i = 0; i < made.size(); ++i) {
        eng::Slider* s = made[i];
        eng::Object& obj = s->gameObject();
        obj.setActive(true);  // a copy of the template an earlier build hid
        built_.emplace_back(&obj);
        // Cells fill left to right, then down: with three columns, index 4 lands in column 1 of
        // row 1.
        if (auto* r = obj.getComponent<eng::RectTransform>())
            r->setAnchoredPosition({origin.x + cell.x * float(int(i) % perRow),
                                    origin.y - cell.y * float(int(i) / perRow)});
        show(*s, *target);
        // The label follows the value as it is dragged.
        eng::Transform* label = obj.transform().find("Label");
        eng::Text* text = label ? label->gameObject().getComponent<eng::Text>() : nullptr;
        if (!text) continue;
        // The listener outlives this loop, so it copies the name and flags and checks the label
        // through a Ref at each call.
        eng::Ref<eng::Text> shown(text);
        const eng::FieldInfo* f = target->type().findField(obj.name());
        const bool toggle = f && f->kind == eng::FieldKind::Bool;
        const bool whole = f && f->kind == eng::FieldKind::Int;
        s->addValueListener([shown, name = obj.name(), whole, toggle](float value) {
            if (eng::Text* t = shown.get()) t->setText(caption(name, value, whole, toggle));
        });
    }
    // Set once the build is done, so the next opening can reuse these sliders.
    builtFor_.reset(target);
    return true;
}

}  // namespace game
