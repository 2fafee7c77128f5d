// The interface's cost per frame on the CPU: laying out and routing two held touches through
// a screen of controls, and building its 2D geometry for drawing, against baselines of the
// same work done without the component layer (reading every element's world position; drawing
// the same rectangles and labels straight into the batch).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/input/input.h"
#include "engine/platform/screen.h"
#include "engine/render/font.h"
#include "engine/render/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace {

// A riding screen with a pause menu over it: 4 on-screen controls, a top bar, and a panel of
// 24 level buttons (sliced panel, label, star or lock): 79 graphics, 28 of them buttons.
struct Hud {
    // The engine is declared first, so it is built before the systems and objects that rely on it
    // and destroyed after them.
    eng::Engine engine;
    eng::InputSystem input;
    eng::UISystem ui;
    // Holds what add() creates, 79 objects carrying one Image or Text each. The canvas itself is
    // left out, so passes over this list cover just the elements.
    std::vector<eng::Object*> all;

    Hud() {
        eng::Log::setEcho(false);
        eng::Screen::setSize(1280, 720);
        engine.addSystem(&ui);
        eng::Object* canvas = eng::Object::create("Canvas");
        canvas->addComponent<eng::RectTransform>();
        // The reference resolution equals the screen size set above, so both axis ratios are 1 and
        // the sizes and positions below can be read as pixels.
        auto* s = canvas->addComponent<eng::CanvasScaler>();
        s->uiScaleMode = eng::CanvasScaler::ScaleMode::ScaleWithScreenSize;
        s->referenceResolution = {1280, 720};
        s->matchWidthOrHeight = 0.5f;
        canvas->addComponent<eng::Canvas>();
        auto add = [&](const std::string& name, eng::Object* parent, eng::Vec2 anchor,
                       eng::Vec2 size, eng::Vec2 pos) {
            eng::Object* o = eng::Object::create(name, &parent->transform());
            auto* rt = o->addComponent<eng::RectTransform>();
            rt->setAnchors(anchor);
            rt->setSizeDelta(size);
            rt->setAnchoredPosition(pos);
            all.push_back(o);
            return o;
        };
        const char* controls[] = {"arrow_left", "arrow_right", "arrow_up", "arrow_down"};
        for (int i = 0; i < 4; ++i) {
            // Controls 0 and 1 hang from the left edge at x 100 and 260. Controls 2 and 3 hang
            // from the right edge at -100 and -260, which is 1180 and 1020 on a 1280 wide screen.
            eng::Object* b = add(controls[i], canvas, {i < 2 ? 0.f : 1.f, 0}, {140, 140},
                                 {(i % 2 ? 260.f : 100.f) * (i < 2 ? 1 : -1), 90});
            b->addComponent<eng::Image>()->setSprite(controls[i]);
            b->addComponent<eng::Button>();
        }
        eng::Object* bar = add("TopBar", canvas, {0.5f, 1}, {1280, 90}, {0, -45});
        bar->addComponent<eng::Image>()->setColor({0, 0, 0, 0.4f});
        add("Coins", bar, {0, 0.5f}, {300, 60}, {200, 0})
            ->addComponent<eng::Text>()
            ->setText("1000 $");
        eng::Object* panel = add("Panel", canvas, {0.5f, 0.5f}, {1000, 560}, {0, -20});
        auto* pi = panel->addComponent<eng::Image>();
        pi->setSprite("panel");
        pi->setImageType(eng::ImageType::Sliced);
        for (int i = 0; i < 24; ++i) {
            // Six columns by four rows around the panel's centre; the integer division i / 6 picks
            // the row. Level9 (i = 8) is in column 2, row 1, at x = -375 + 300 = -75 and y = 195 -
            // 130 = 65.
            eng::Object* b = add("Level" + std::to_string(i + 1), panel, {0.5f, 0.5f}, {130, 130},
                                 {-375.f + 150.f * float(i % 6), 195.f - 130.f * float(i / 6)});
            auto* img = b->addComponent<eng::Image>();
            img->setSprite("panel");
            img->setImageType(eng::ImageType::Sliced);
            b->addComponent<eng::Button>();
            auto* t = add("Label", b, {0.5f, 0.6f}, {120, 60}, {})->addComponent<eng::Text>();
            t->setText(std::to_string(i + 1));
            t->setFontSize(40);
            t->setAlignment(eng::TextAnchor::MiddleCenter);
            // The label and the icon lie over the button's own image. Taking them out of raycasts
            // leaves that image as the one graphic of the three that a touch can hit.
            t->setRaycastTarget(false);
            auto* icon = add("Icon", b, {0.5f, 0.2f}, {50, 40}, {})->addComponent<eng::Image>();
            icon->setSprite(i < 8 ? "star" : "lock");
            icon->setRaycastTarget(false);
        }
        // Two thumbs held on the controls, as while riding.
        queueTouch(eng::InputEvent::Kind::TouchDown, 0, {100, 90});
        // The two positions match the anchored positions of arrow_left (100, 90) and arrow_up
        // (1280 - 100, 90). No TouchUp is queued for either id, so the benchmarks that share this
        // screen run with both touches down.
        queueTouch(eng::InputEvent::Kind::TouchDown, 1, {1180, 90});
        engine.tick(1.0 / 60);
    }
    // The objects go while the UI system is still registered. The system is then taken out of the
    // engine before the members are destroyed, because ui is destroyed ahead of engine and the
    // engine must not be left holding a pointer to it.
    ~Hud() {
        engine.destroyAll();
        engine.removeSystem(&ui);
    }
    // Static because it needs nothing from the screen: the event goes into the engine-wide input
    // queue, which the constructor and the layout benchmark both feed.
    static void queueTouch(eng::InputEvent::Kind k, int id, eng::Vec2 p) {
        eng::InputEvent e;
        e.kind = k;
        e.id = id;
        e.position = p;
        eng::Input::queue(e);
    }
};

// Built on the first call and then shared by the benchmarks in this process. Each one calls it
// before its timing loop, so the cost of building the scene is not measured. A change one
// benchmark makes to the scene would carry over to those after it.
Hud& hud() {
    static Hud h;
    return h;
}

void BM_UiLayoutAndPointers(benchmark::State& state) {
    Hud& h = hud();
    for (auto _ : state) {
        Hud::queueTouch(eng::InputEvent::Kind::TouchMove, 1,
                        {1180, 90 + float(state.iterations() % 3)});
        // The order matters: the input system takes in the queued move first, so that the UI
        // system then routes the touches of this same iteration.
        h.input.readInput();
        h.ui.readInput();
    }
    // This extra layout runs after the loop and is not timed; it just supplies the element count.
    // Its size has to agree with the one given to Screen::setSize.
    state.counters["graphics"] = double(h.ui.layout(1280, 720).size());
}
BENCHMARK(BM_UiLayoutAndPointers);

// Baseline: one pass over the same objects reading their world positions.
void BM_BaselineWorldPositions(benchmark::State& state) {
    Hud& h = hud();
    for (auto _ : state) {
        float sum = 0;
        for (eng::Object* o : h.all) sum += o->transform().position().x;
        // Without this the compiler could see that the sum is unused and drop the whole loop over
        // the objects.
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_BaselineWorldPositions);

void BM_UiDraw(benchmark::State& state) {
    Hud& h = hud();
    eng::Batch2D batch;
    for (auto _ : state) {
        // The batch is reused from one iteration to the next and reset at the top, so the vertex
        // count read after the loop is that of a single frame.
        batch.reset(1280, 720, 1);
        h.ui.draw(batch);
        benchmark::DoNotOptimize(batch.vertices().data());
    }
    state.counters["vertices"] = double(batch.vertices().size());
    state.counters["graphics"] = h.ui.lastDrawnGraphics();
}
BENCHMARK(BM_UiDraw);

// Baseline: the same sprites and labels drawn straight into the batch at rectangles known
// beforehand (what a hand-written overlay would do each frame).
void BM_BaselineBatchOnly(benchmark::State& state) {
    Hud& h = hud();
    struct Item {
        std::shared_ptr<eng::Sprite> sprite;
        eng::ScreenRect rect;
        std::string text;
        float size = 0;
    };
    std::vector<Item> items;
    // Run once for its effect on the rectangles, which are copied out below. The timed loop then
    // does no layout at all.
    h.ui.layout(1280, 720);
    for (eng::Object* o : h.all) {
        eng::ScreenRect r = o->getComponent<eng::RectTransform>()->screenRect();
        // Every image must end up with a non-null sprite, hence the fallback to "white": the
        // drawing loop takes an item with a null sprite for a label.
        if (auto* img = o->getComponent<eng::Image>())
            items.push_back(
                {img->resolvedSprite() ? img->resolvedSprite() : eng::Sprites::get("white"),
                 r,
                 {},
                 0});
        if (auto* t = o->getComponent<eng::Text>())
            items.push_back({nullptr, r, t->text(), float(t->fontSize())});
    }
    auto font = eng::Font::get();
    eng::Batch2D batch;
    // One set of options serves all the images, so the arrows, stars and locks are drawn sliced
    // here too. Look at the vertices counters of both benchmarks before setting their times side
    // by side.
    eng::SpriteDrawOptions sliced;
    sliced.type = eng::ImageType::Sliced;
    for (auto _ : state) {
        batch.reset(1280, 720, 1);
        for (const Item& it : items) {
            if (it.sprite)
                batch.sprite(*it.sprite, it.rect, eng::Color::white(), sliced);
            else
                batch.text(*font, it.text, it.rect, eng::Color::white(),
                           {it.size, eng::TextAnchor::MiddleCenter});
        }
        benchmark::DoNotOptimize(batch.vertices().data());
    }
    state.counters["vertices"] = double(batch.vertices().size());
}
BENCHMARK(BM_BaselineBatchOnly);

}  // namespace
