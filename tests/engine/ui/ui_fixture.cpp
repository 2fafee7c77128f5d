/*
 * Builds the small scenes the interface tests run on and feeds them input. Each test gets its own
 * engine with the interface system attached and a 1280 x 720 screen. A canvas comes first,
 * elements hang under it, and images and buttons are layered on plain elements. The touch, mouse
 * and key helpers only queue events, so a test must run a frame before checking their effect.
 */
#include "ui_fixture.h"

#include <cmath>
#include <sstream>

namespace tbtest {

TB_REGISTER(PointerProbe)

int PointerProbe::count(const std::string& what) const {
    // The added space keeps ids apart: "down" counts "down 1" and "down 12", while "down 1" counts
    // only itself. "submit" carries no id and matches by equality.
    int n = 0;
    for (const auto& l : log)
        if (l.rfind(what + " ", 0) == 0 || l == what) ++n;
    return n;
}

void UiTest::SetUp() {
    eng::Log::setEcho(false);
    eng::Log::clear();
    setScreen(1280, 720);
    engine.addSystem(&ui);
}

void UiTest::TearDown() {
    // Objects go while the interface system is still attached. It must then be detached here,
    // because ui is declared after engine and so is destroyed before it.
    engine.destroyAll();
    engine.removeSystem(&ui);
    eng::Log::setEcho(true);
}

eng::Object* UiTest::canvas(const std::string& name, eng::Vec2 reference, float match) {
    eng::Object* o = eng::Object::create(name);
    o->addComponent<eng::RectTransform>();
    if (reference.x > 0) {
        auto* s = o->addComponent<eng::CanvasScaler>();
        s->uiScaleMode = eng::CanvasScaler::ScaleMode::ScaleWithScreenSize;
        s->referenceResolution = reference;
        s->matchWidthOrHeight = match;
    }
    o->addComponent<eng::Canvas>();
    return o;
}

eng::Object* UiTest::element(const std::string& name, eng::Object* parent, eng::Vec2 anchor,
                             eng::Vec2 size, eng::Vec2 position) {
    eng::Object* o = eng::Object::create(name, &parent->transform());
    auto* rt = o->addComponent<eng::RectTransform>();
    // Only a size of zero both ways stretches, and anchor and position are then ignored; {0, 40}
    // stays anchored with no width.
    if (size.x == 0 && size.y == 0) {
        rt->stretch();
    } else {
        rt->setAnchors(anchor);
        rt->setSizeDelta(size);
        rt->setAnchoredPosition(position);
    }
    return o;
}

eng::Image* UiTest::image(const std::string& name, eng::Object* parent, eng::Vec2 anchor,
                          eng::Vec2 size, eng::Vec2 position) {
    return element(name, parent, anchor, size, position)->addComponent<eng::Image>();
}

eng::Button* UiTest::button(const std::string& name, eng::Object* parent, eng::Vec2 anchor,
                            eng::Vec2 size, eng::Vec2 position) {
    eng::Image* img = image(name, parent, anchor, size, position);
    return img->gameObject().addComponent<eng::Button>();
}

void UiTest::key(const std::string& name, bool down) {
    eng::InputEvent e;
    e.kind = down ? eng::InputEvent::Kind::KeyDown : eng::InputEvent::Kind::KeyUp;
    e.key = name;
    eng::Input::queue(e);
}

void UiTest::queue(eng::InputEvent::Kind kind, int id, eng::Vec2 p) {
    eng::InputEvent e;
    e.kind = kind;
    e.id = id;
    e.position = p;
    eng::Input::queue(e);
}

eng::ScreenRect UiTest::screenRectOf(eng::Object* o) {
    // Lays out here, so a test needs no frame first.
    ui.layout(float(eng::Screen::width()), float(eng::Screen::height()));
    return o->getComponent<eng::RectTransform>()->screenRect();
}

::testing::AssertionResult sameRect(const eng::ScreenRect& a, const eng::ScreenRect& b) {
    // The bound is strict, and a NaN on either side never matches.
    auto near = [](float x, float y) { return std::fabs(x - y) < 0.01f; };
    if (near(a.x, b.x) && near(a.y, b.y) && near(a.width, b.width) && near(a.height, b.height))
        return ::testing::AssertionSuccess();
    std::ostringstream s;
    s << "(" << a.x << ", " << a.y << ", " << a.width << " x " << a.height << ") vs (" << b.x
      << ", " << b.y << ", " << b.width << " x " << b.height << ")";
    return ::testing::AssertionFailure() << s.str();
}

}  // namespace tbtest
