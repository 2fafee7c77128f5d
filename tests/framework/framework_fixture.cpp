/*
 * Turns raised bus events into "event:sender" strings and builds test objects from JSON. The
 * handlers are plain functions, so they reach the caller's vector through the shared pointer
 * `recorded`, which must stay valid until stopRecordingBus clears it.
 */
#include "tests/framework/framework_fixture.h"

#include <utility>

#include "engine/scene/scene_builder.h"
#include "framework/oru_button_events.h"

namespace tbtest {

TB_REGISTER(Listener)
TB_REGISTER(Clicker)

namespace {

std::vector<std::string>* recorded = nullptr;

void note(const char* event, const game::Sender& s) {
    if (recorded) recorded->push_back(std::string(event) + ":" + s.ToString());
}

// A handler is not told which event it hears, so each index gets its own instance that looks up
// the name.
template <size_t I>
void hearEvent(const game::Sender& s, const game::EventArgs&) {
    note(game::OruEvents::Events()[I].first, s);
}
void hearDown(const game::Sender& s, const game::EventArgs&) {
    note("buttonDown", s);
}
void hearUp(const game::Sender& s, const game::EventArgs&) {
    note("buttonUp", s);
}

constexpr size_t kBusEvents = 41;
template <size_t... I>
void subscribeAll(std::index_sequence<I...>) {
    (game::OruEvents::Events()[I].second->Subscribe(&hearEvent<I>), ...);
}

}  // namespace

void recordBus(std::vector<std::string>* out) {
    // The handlers are made at compile time from kBusEvents, so the count must match the table.
    EXPECT_EQ(game::OruEvents::Events().size(), kBusEvents);
    recorded = out;
    subscribeAll(std::make_index_sequence<kBusEvents>());
    game::OruButtonEvents::buttonDown.Subscribe(&hearDown);
    game::OruButtonEvents::buttonUp.Subscribe(&hearUp);
}

void stopRecordingBus() {
    // Handlers on the table stay subscribed until OruEvents::Reset; with the pointer null they
    // record nothing.
    recorded = nullptr;
    game::OruButtonEvents::buttonDown.Unsubscribe(&hearDown);
    game::OruButtonEvents::buttonUp.Unsubscribe(&hearUp);
}

std::vector<eng::Object*> FrameworkTest::load(const eng::Json& objects) {
    eng::SceneBuilder b(engine, "test.json", {});
    auto roots = b.buildScene(eng::Json{{"objects", objects}});
    b.release();
    for (eng::Object* r : roots) engine.adopt(r);
    return roots;
}

}  // namespace tbtest
