#pragma once
// A fresh engine with input and the interface system on a screen of a chosen size, and
// helpers to build canvases and elements in code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/input/input.h"
#include "engine/input/pointer_handler.h"
#include "engine/platform/screen.h"
#include "engine/scene/registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace tbtest {

// Writes every pointer event it receives, e.g. "down 3", "click -1", into `log`.
class PointerProbe : public eng::Behaviour, public eng::PointerHandler {
    TB_COMPONENT(PointerProbe, eng::Behaviour)
  public:
    std::vector<std::string> log;
    void onPointerDown(const eng::PointerEventData& e) override { note("down", e); }
    void onPointerUp(const eng::PointerEventData& e) override { note("up", e); }
    void onPointerClick(const eng::PointerEventData& e) override { note("click", e); }
    void onPointerEnter(const eng::PointerEventData& e) override { note("enter", e); }
    void onPointerExit(const eng::PointerEventData& e) override { note("exit", e); }
    void onDrag(const eng::PointerEventData& e) override { note("drag", e); }
    void onSubmit() override { log.push_back("submit"); }
    int count(const std::string& what) const;

  private:
    void note(const char* what, const eng::PointerEventData& e) {
        log.push_back(std::string(what) + " " + std::to_string(e.pointerId));
    }
};

class UiTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    void setScreen(int w, int h) { eng::Screen::setSize(w, h); }

    // A root canvas; with a reference resolution, scaled to the screen matching `match`.
    eng::Object* canvas(const std::string& name = "Canvas", eng::Vec2 reference = {},
                        float match = 0.f);
    // An element with a RectTransform under `parent`: anchored at one point with a size, or
    // stretched over its parent when `size` is empty.
    eng::Object* element(const std::string& name, eng::Object* parent,
                         eng::Vec2 anchor = {0.5f, 0.5f}, eng::Vec2 size = {100, 100},
                         eng::Vec2 position = {});
    eng::Image* image(const std::string& name, eng::Object* parent, eng::Vec2 anchor = {0.5f, 0.5f},
                      eng::Vec2 size = {100, 100}, eng::Vec2 position = {});
    eng::Button* button(const std::string& name, eng::Object* parent, eng::Vec2 anchor,
                        eng::Vec2 size, eng::Vec2 position = {});

    // One frame of dt seconds (input queued before it reaches this frame).
    void frame(double dt = 1.0 / 60) { engine.tick(dt); }
    void touchDown(int id, eng::Vec2 p) { queue(eng::InputEvent::Kind::TouchDown, id, p); }
    void touchMove(int id, eng::Vec2 p) { queue(eng::InputEvent::Kind::TouchMove, id, p); }
    void touchUp(int id, eng::Vec2 p) { queue(eng::InputEvent::Kind::TouchUp, id, p); }
    void mouseDown(eng::Vec2 p) { queue(eng::InputEvent::Kind::PointerDown, -1, p); }
    void mouseMove(eng::Vec2 p) { queue(eng::InputEvent::Kind::PointerMove, -1, p); }
    void mouseUp(eng::Vec2 p) { queue(eng::InputEvent::Kind::PointerUp, -1, p); }
    void key(const std::string& name, bool down);
    // The screen rectangle an element lands on after a layout.
    eng::ScreenRect screenRectOf(eng::Object* o);

    eng::Engine engine;
    eng::InputSystem input;
    eng::UISystem ui;

  private:
    void queue(eng::InputEvent::Kind kind, int id, eng::Vec2 p);
};

// Rectangles compared within a hundredth of a pixel.
::testing::AssertionResult sameRect(const eng::ScreenRect& a, const eng::ScreenRect& b);

}  // namespace tbtest
