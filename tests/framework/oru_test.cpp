// The behaviour base: button clicks while enabled, cached lookups, the shortcuts' events, the
// video-availability question, scene loads and the class-wide values.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_manager.h"
#include "framework/oru_button_events.h"
#include "tests/engine/store/temp_dir.h"
#include "tests/framework/framework_fixture.h"

namespace tbtest {
namespace {

using game::Oru;
using game::OruEvents;
using game::Sender;
using V = std::vector<std::string>;

// Read before any test runs.
const int kTotalRetryAtStartUp = Oru::TotalRetryCount;
const int kRetryLeftAtStartUp = Oru::RetryCountLeft;
const bool kRestartAtStartUp = Oru::GameRestart;

class OruBase : public FrameworkTest {};

TEST_F(OruBase, ClassWideValuesStartAsDeclared) {
    EXPECT_EQ(kTotalRetryAtStartUp, 5);
    EXPECT_EQ(kRetryLeftAtStartUp, 0);
    EXPECT_FALSE(kRestartAtStartUp);
    // Unlike the three values above, this one and PlayerTrans are read live, so no test that runs
    // earlier in this program may leave them changed.
    EXPECT_EQ(Oru::BounsCoins, 0);
    EXPECT_FALSE(Oru::PlayerTrans);
}

TEST_F(OruBase, HearsEachButtonReleaseOnceWhileEnabled) {
    // The new component is enabled at once and has subscribed by the time make() returns, so the
    // first raise below already reaches it.
    Clicker* c = make<Clicker>("Menu");
    auto& up = game::OruButtonEvents::buttonUp;
    up.Raise("Pause");
    c->setEnabled(false);
    up.Raise("Resume");
    c->setEnabled(true);
    up.Raise("Restart");
    // Switching the whole object off and on must also unsubscribe and subscribe in step. Without
    // the unsubscribe, "Retry" would be recorded twice.
    c->gameObject().setActive(false);
    c->gameObject().setActive(true);
    up.Raise("Retry");
    // "Resume" is missing because it was raised while the component was disabled; it is not
    // delivered later.
    EXPECT_EQ(c->clicks, (V{"Pause", "Restart", "Retry"})) << "no double subscription";

    game::OruButtonEvents::buttonDown.Raise("Pause");
    EXPECT_EQ(c->clicks.size(), 3u) << "presses are not clicks";

    eng::Object::destroy(&c->gameObject());
    // destroy() only takes effect when the frame ends, so one frame has to pass before the handler
    // list is checked.
    frames(1);
    EXPECT_FALSE(up.HasHandlers()) << "disabled before destruction, so unsubscribed";
}

TEST_F(OruBase, LooksUpItsTransformAndRigidBody) {
    Oru* o = make<Oru>("Plain");
    EXPECT_EQ(o->thisTrans(), &o->transform());
    // The same call again on purpose: the first one may fill a cache, and the second must give the
    // same answer from it.
    EXPECT_EQ(o->thisTrans(), &o->transform());
    EXPECT_EQ(o->rigidBody(), nullptr);
    EXPECT_EQ(o->rigidBody(), nullptr) << "a missing body is looked up again, without failing";

    auto* rb = o->gameObject().addComponent<eng::Rigidbody>();
    ASSERT_TRUE(rb);
    // Found although two lookups failed before, so a miss must not be remembered as the final
    // answer.
    EXPECT_EQ(o->rigidBody(), rb);
    // Destroys the component alone. The object and o live on, which is what lets the stale cache
    // entry be asked for again.
    eng::Object::destroy(rb);
    frames(1);
    EXPECT_EQ(o->rigidBody(), nullptr) << "a destroyed body is not returned from the cache";
}

TEST_F(OruBase, ShortcutsRaiseTheirEventsWithTheirSenders) {
    Oru* o = make<Oru>("Bike");
    // Nobody listening: nothing happens.
    o->PlayerSingleShotSound("Click");
    o->PlayLoopSpound("EngineSound");
    o->StopLoopSpound("EngineSound");
    o->showADD();
    o->ShowVideoReWard();
    o->SubmitScoreToLeaderBoard(3);
    o->ShowLeaderBoard();

    // Pairs an event with the shortcut that should raise it and the sender text the listener
    // should then hear.
    struct Case {
        game::BusEvent* event;
        std::function<void()> call;
        std::string sender;
    };
    // The two advertising shortcuts send the object's name as text: a component sender would read
    // "Bike (Oru)". The score arrives as its decimal text, and the leader board call carries no
    // sender.
    const std::vector<Case> cases = {
        {&OruEvents::PlaySingleShotSound, [&] { o->PlayerSingleShotSound("ObstacleHit"); },
         "ObstacleHit"},
        {&OruEvents::PlayLoopSound, [&] { o->PlayLoopSpound("EngineSound"); }, "EngineSound"},
        {&OruEvents::StopLoopSound, [&] { o->StopLoopSpound("BG_Music1"); }, "BG_Music1"},
        {&OruEvents::showAdd, [&] { o->showADD(); }, "Bike"},
        {&OruEvents::showVideo, [&] { o->ShowVideoReWard(); }, "Bike"},
        {&OruEvents::silentScoreSubmit, [&] { o->SubmitScoreToLeaderBoard(1250); }, "1250"},
        {&OruEvents::displayLeaderBoard, [&] { o->ShowLeaderBoard(); }, ""},
    };
    Listener* l = listener("l");
    for (const Case& c : cases) {
        heard.clear();
        // The listener is on one event at a time, so a shortcut that raises the wrong event leaves
        // heard empty, and one that raises twice leaves two lines.
        c.event->Subscribe(l, &Listener::OnA);
        c.call();
        c.event->Unsubscribe(l, &Listener::OnA);
        EXPECT_EQ(heard, (V{"l.A:" + c.sender}));
    }
}

TEST_F(OruBase, VideoAvailabilityAsksTheBusFirst) {
    Oru* o = make<Oru>("Unlock");
    EXPECT_FALSE(o->IsVideoAdAvailable()) << "nobody listening: the stored value";
    // The overload with an argument stores the answer; the one without arguments asks the
    // question.
    o->IsVideoAdAvailable(true);
    EXPECT_TRUE(o->IsVideoAdAvailable());

    Listener* silent = listener("silent");
    OruEvents::CheckIfVideoAvailable.Subscribe(silent, &Listener::OnA);
    // The stored value is still true from the call above, so a false here means that asking clears
    // it before the raise. Otherwise an old yes would outlive the listener that gave it.
    EXPECT_FALSE(o->IsVideoAdAvailable()) << "a listener that does not answer means no";
    EXPECT_EQ(heard, (V{"silent.A:Unlock (Oru)"})) << "the asking behaviour is the sender";

    // Answers the way an advertising bridge would: on the asking behaviour, during the raise.
    struct Answer {
        static void yes(const Sender& s, const game::EventArgs&) {
            // Works only because the asking behaviour passes itself as the sender; for any other
            // sender as() gives null and nothing is answered.
            if (Oru* asker = s.as<Oru>()) asker->IsVideoAdAvailable(true);
        }
    };
    OruEvents::CheckIfVideoAvailable.Subscribe(&Answer::yes);
    // The answer is stored during the raise and read after it, so a listener has to answer before
    // its handler returns.
    EXPECT_TRUE(o->IsVideoAdAvailable());
}

TEST_F(OruBase, LoadSceneStartsAnAsynchronousLoadAndReturns) {
    Oru* o = make<Oru>("Loader");
    o->LoadScene("Anywhere");  // no scene manager: reported, no crash
    EXPECT_TRUE(eng::Log::contains("Anywhere"));

    TempDir dir;
    std::filesystem::create_directories(dir.str() + "/scenes");
    // Each of these streams is a temporary that is flushed and closed at the end of its statement,
    // so the files are complete before loadBuildList() reads them.
    std::ofstream(dir.file("build.json")) << R"({"scenes": ["First", "Second"]})";
    std::ofstream(dir.file("scenes/First.json")) << R"({"objects": [{"name": "F"}]})";
    std::ofstream(dir.file("scenes/Second.json")) << R"({"objects": [{"name": "S"}]})";
    eng::SceneManager scenes(dir.str());
    // The engine's ticks drive the loading from here on. scenes is a local, so it has to be
    // removed again before this test returns.
    engine.addSystem(&scenes);
    ASSERT_TRUE(scenes.loadBuildList());

    Oru* persistent = make<Oru>("Keeper");
    // Without this, loading "Second" would destroy the object that has to ask for the next scene
    // further down.
    eng::Object::dontDestroyOnLoad(&persistent->gameObject());
    persistent->LoadScene("Second");
    EXPECT_EQ(scenes.activeSceneName(), "");
    engine.tick(0.02);
    EXPECT_EQ(scenes.activeSceneName(), "") << "asynchronous: not within the first frame";
    // Some spare frames: the test fixes that the load is not done in the first one, not the exact
    // frame in which it ends.
    for (int i = 0; i < 5; ++i) engine.tick(0.02);
    EXPECT_EQ(scenes.activeSceneName(), "Second");
    EXPECT_TRUE(eng::Object::find("S"));

    // This overload takes the position in the build list, where 0 is "First".
    persistent->LoadScene(0);
    for (int i = 0; i < 6; ++i) engine.tick(0.02);
    EXPECT_EQ(scenes.activeSceneName(), "First");
    // The objects go while the scene manager still exists, and only then is it taken off the
    // engine.
    engine.destroyAll();
    engine.removeSystem(&scenes);
}

TEST_F(OruBase, IsRegisteredWithItsOperations) {
    const eng::TypeInfo* t = eng::TypeRegistry::instance().find("Oru");
    ASSERT_TRUE(t);
    // Operations are looked up by their exact text, odd spellings included, so renaming one of
    // these methods would break scene files that name it.
    for (const char* op :
         {"PlayerSingleShotSound", "PlayLoopSpound", "StopLoopSpound", "showADD", "ShowVideoReWard",
          "LoadScene", "SubmitScoreToLeaderBoard", "ShowLeaderBoard"})
        EXPECT_TRUE(t->findOp(op)) << op;
    // Scene callbacks reach the shortcuts by name.
    Oru* o = make<Oru>("Caller");
    Listener* l = listener("l");
    OruEvents::PlaySingleShotSound.Subscribe(l, &Listener::OnA);
    // The result 1 is the number of receivers: the object has a single component that knows this
    // operation.
    EXPECT_EQ(
        o->gameObject().sendMessage("PlayerSingleShotSound", eng::Value{std::string("Click")}), 1);
    EXPECT_EQ(heard, (V{"l.A:Click"}));
}

}  // namespace
}  // namespace tbtest
