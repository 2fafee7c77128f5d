/*
 * Moves a focus between the controls under this object by keyboard and marks it with a ring. Each
 * frame, update first drops the focus if the event system has something else selected, then
 * handles at most one key, which either steps a focused slider or goes to move, and last shows or
 * hides the ring. The focus is held twice, in focused_ and as the event system's selection; focus
 * sets both, and through the selection Return reaches the control.
 */
#include "engine/ui/keyboard_navigation.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/object.h"
#include "engine/input/input.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_system.h"

namespace eng {

TB_REGISTER(KeyboardNavigation)

void KeyboardNavigation::reflect(Reflector<KeyboardNavigation>& r) {
    r.field("ringColor", &KeyboardNavigation::ringColor)
        .field("ringWidth", &KeyboardNavigation::ringWidth)
        .field("sliderStep", &KeyboardNavigation::sliderStep);
}

namespace {

// Holds a raw pointer, so a list of these is for use within one call; what lasts between frames is
// focused_, a Ref.
struct Candidate {
    Object* object;
    Vec2 centre;  // screen pixels, y up
};

bool isBelow(const Transform& t, const Transform& root) {
    for (const Transform* p = &t; p; p = p->parent())
        if (p == &root) return true;
    return false;
}

Selectable* selectableOn(Object& o) {
    for (auto& c : o.components())
        if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->isActiveAndEnabled()) return s;
    return nullptr;
}

Vec2 centreOf(const RaycastEntry& e) {
    ScreenRect b = e.layout.screenBounds();
    return {b.x + b.width * 0.5f, b.y + b.height * 0.5f};
}

// A control the pointer could press now: active, interactable, and its centre not covered by
// anything else that takes the pointer.
bool reachable(const RaycastEntry& e, const EventSystem& events) {
    Graphic* g = e.graphic.get();
    if (!g) return false;
    Object& o = g->gameObject();
    // The Selectable must be on the graphic's own object: a label on a child of a button does not
    // count as the button.
    Selectable* s = selectableOn(o);
    if (!o.activeInHierarchy() || !s || !s->isInteractable()) return false;
    return events.handlerAt(centreOf(e)) == &o;
}

// The controls under `root` that the pointer could press now.
std::vector<Candidate> candidates(const Transform& root) {
    std::vector<Candidate> out;
    UISystem* ui = UISystem::current();
    if (!ui) return out;
    const EventSystem& events = ui->events();
    for (const RaycastEntry& e : events.targets()) {
        Graphic* g = e.graphic.get();
        if (!g || !isBelow(g->gameObject().transform(), root)) continue;
        Object* o = &g->gameObject();
        // An object with several target graphics is listed once, or Tab would stop on it twice.
        if (std::any_of(out.begin(), out.end(), [&](const Candidate& c) { return c.object == o; }))
            continue;
        if (reachable(e, events)) out.push_back({o, centreOf(e)});
    }
    return out;
}

// Reading order: rows from the top of the screen down, left to right within a row.
bool readsBefore(const Candidate& a, const Candidate& b) {
    constexpr float kRow = 24.f;  // pixels within which two controls count as one row
    if (std::fabs(a.centre.y - b.centre.y) > kRow) return a.centre.y > b.centre.y;
    return a.centre.x < b.centre.x;
}

bool isReachable(Object& o) {
    UISystem* ui = UISystem::current();
    if (!ui) return false;
    for (const RaycastEntry& e : ui->events().targets())
        if (e.graphic && &e.graphic->gameObject() == &o) return reachable(e, ui->events());
    return false;
}

}  // namespace

Object* KeyboardNavigation::focused() const {
    return focused_.get();
}

// Tab wraps around at both ends; an arrow with nothing ahead returns false and leaves the focus
// where it is.
bool KeyboardNavigation::move(const std::string& key) {
    std::vector<Candidate> all = candidates(transform());
    if (all.empty()) return false;
    std::sort(all.begin(), all.end(), readsBefore);
    Object* now = focused_.get();
    auto current =
        std::find_if(all.begin(), all.end(), [&](const Candidate& c) { return c.object == now; });
    // Nothing focused (or the focused control went away): the first key picks the first control.
    if (current == all.end()) {
        focus(key == "ShiftTab" ? all.back().object : all.front().object);
        return true;
    }
    if (key == "Tab" || key == "ShiftTab") {
        long i = current - all.begin(), n = long(all.size());
        // Adding n - 1 steps back without a negative remainder: from 0 of 3 controls, (0 + 2) % 3
        // gives 2, the last.
        i = (i + (key == "Tab" ? 1 : n - 1)) % n;
        focus(all[size_t(i)].object);
        return true;
    }
    Vec2 dir = key == "Up"     ? Vec2{0, 1}
               : key == "Down" ? Vec2{0, -1}
               : key == "Left" ? Vec2{-1, 0}
                               : Vec2{1, 0};
    // The nearest control ahead, where sideways distance counts double.
    const Candidate* best = nullptr;
    float bestScore = 0;
    for (const Candidate& c : all) {
        if (c.object == now) continue;
        Vec2 d{c.centre.x - current->centre.x, c.centre.y - current->centre.y};
        float ahead = d.x * dir.x + d.y * dir.y;
        // Must be more than a pixel ahead, so Right does not pick a control straight above.
        if (ahead <= 1.f) continue;
        float side = std::fabs(d.x * dir.y - d.y * dir.x);
        // Going Right, a control 100 ahead and level scores 100, while one 60 ahead and 30 to the
        // side scores 120, so the first wins.
        float score = ahead + 2.f * side;
        if (!best || score < bestScore) best = &c, bestScore = score;
    }
    if (!best) return false;
    focus(best->object);
    return true;
}

void KeyboardNavigation::update() {
    UISystem* ui = UISystem::current();
    if (!ui) return;
    // A press of the pointer elsewhere takes the focus away from the keyboard.
    if (focused_ && ui->events().selected() != focused_.get()) {
        focused_.reset(nullptr);
        hideRing();
    }
    bool shift = Input::getKey("LeftShift") || Input::getKey("RightShift");
    const char* key = Input::getKeyDown("Tab")     ? (shift ? "ShiftTab" : "Tab")
                      : Input::getKeyDown("Up")    ? "Up"
                      : Input::getKeyDown("Down")  ? "Down"
                      : Input::getKeyDown("Left")  ? "Left"
                      : Input::getKeyDown("Right") ? "Right"
                                                   : nullptr;
    if (key) {
        Slider* slider = focused_ ? focused_->getComponent<Slider>() : nullptr;
        bool sideways = std::string(key) == "Left" || std::string(key) == "Right";
        // Left and Right change a focused slider instead of leaving it: with a step of 0.1, Left
        // takes 0.5 to 0.4. Up, Down and Tab still move on.
        if (slider && sideways && slider->isInteractable()) {
            float step = sliderStep * (std::string(key) == "Left" ? -1.f : 1.f);
            slider->setNormalizedValue(slider->normalizedValue() + step);
        } else {
            move(key);
        }
    }
    // The ring shows only while the focused control can be pressed (not under a panel).
    Object* f = focused_.get();
    // The focus itself is kept while the ring is hidden, so the ring returns when the control is
    // uncovered.
    if (f && isReachable(*f))
        showRing(f);
    else
        hideRing();
}

void KeyboardNavigation::onDisable() {
    hideRing();
}

void KeyboardNavigation::focus(Object* o) {
    focused_.reset(o);
    // Without this the next update would see a different selection and drop the focus again.
    if (UISystem* ui = UISystem::current()) ui->events().setSelected(o);
    showRing(o);
}

void KeyboardNavigation::showRing(Object* o) {
    if (!o) return hideRing();
    Object* ring = ring_.get();
    if (!ring) {
        ring = Object::create("FocusRing", &o->transform());
        ring->addComponent<RectTransform>();
        auto* img = ring->addComponent<Image>();
        // The ring reaches past the control's edges, so as a target it would widen the area that
        // takes the pointer.
        img->setRaycastTarget(false);
        ring_.reset(ring);
    }
    if (ring->transform().parent() != &o->transform())
        ring->transform().setParent(&o->transform(), false);
    // Drawn over the control's own pieces.
    ring->transform().setAsLastSibling();
    auto* img = ring->getComponent<Image>();
    auto* face = o->getComponent<Image>();
    bool round = face && face->sprite() == "circle";
    // Set only on a change, since setSprite makes the image look its sprite up again. The sliced
    // outline keeps its border width on controls of different sizes.
    if (img->sprite() != (round ? "ring" : "panel_outline")) {
        img->setSprite(round ? "ring" : "panel_outline");
        img->setImageType(round ? ImageType::Simple : ImageType::Sliced);
    }
    img->setColor(ringColor);
    auto* r = ring->getComponent<RectTransform>();
    r->setAnchorMin({0, 0});
    r->setAnchorMax({1, 1});
    r->setPivot({0.5f, 0.5f});
    // With stretched anchors this is the size beyond the parent's: a 200 by 60 control and
    // ringWidth 4 give a ring of 208 by 68, reaching 4 past each edge.
    r->setSizeDelta({2 * ringWidth, 2 * ringWidth});
    r->setAnchoredPosition({0, 0});
    ring->setActive(true);
}

void KeyboardNavigation::hideRing() {
    // Switched off rather than destroyed, so showRing can reuse it.
    if (Object* ring = ring_.get()) ring->setActive(false);
}

}  // namespace eng
