// Buttons and scripted actions wired only by scene files, in headless runs of the game: every
// button type pressed by name, every task type run by a button's script call, every trigger
// of an action (physics contacts included), and the editor checks as a scene file loads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "app/game_runtime.h"
#include "app/headless_runner.h"
#include "app/options.h"
#include "app/script.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/screen.h"
#include "engine/scene/registry.h"
#include "engine/store/player_prefs.h"
#include "framework/oru_action.h"
#include "framework/oru_button.h"
#include "framework/oru_events.h"
#include "menus_fixture.h"

namespace tbtest {
namespace {

using eng::Json;
using V = std::vector<std::string>;

// Hears what buttons and actions raise, and answers SendMessage with "Ping".
class BusTap : public eng::Behaviour {
    TB_COMPONENT(BusTap, eng::Behaviour)
  public:
    // Static, so the list outlives any one tap and a scene reload, and the taps of a scene share
    // it. An event is entered once per enabled tap, so in the task test Tap, Box and Lid can put
    // the same line in three times.
    static inline V heard;
    // Adds the object's name, so that a message sent to Box alone can be told from one that also
    // reached its child Lid.
    void Ping() { heard.push_back("Ping:" + gameObject().name()); }
    // Makes Ping reachable by its name, which is what the SendMessage and BroadCastMessage rows
    // give as functionName.
    static void reflect(eng::Reflector<BusTap>& r) { r.op("Ping", &BusTap::Ping); }

  protected:
    using E = game::BusEvent;
    using S = game::Sender;
    using A = game::EventArgs;
// The entry is the event's name, a colon and the sender's text: AddCoins raised with 25 is kept as
// "AddCoins:25", and an event whose sender has no text keeps the bare colon, as in "MuteSound:".
#define TB_TAP(Event)                               \
    void on##Event(const S& s, const A&) {          \
        heard.push_back(#Event ":" + s.ToString()); \
    }
    TB_TAP(PlaySingleShotSound)
    TB_TAP(PlayLoopSound)
    TB_TAP(StopLoopSound)
    TB_TAP(playSound)
    TB_TAP(MuteSound)
    TB_TAP(OruActionCall)
    TB_TAP(OruTweenCall)
    TB_TAP(OpenMoreGames)
    TB_TAP(AddCoins)
    TB_TAP(AddScore)
#undef TB_TAP
    template <class F>
    void each(F&& f) {
        using O = game::OruEvents;
        // The one list of events and their handlers. onEnable and onDisable both walk it, so what
        // is subscribed is what gets unsubscribed; a new event needs a TB_TAP line above and a
        // line here.
        f(O::PlaySingleShotSound, &BusTap::onPlaySingleShotSound);
        f(O::PlayLoopSound, &BusTap::onPlayLoopSound);
        f(O::StopLoopSound, &BusTap::onStopLoopSound);
        f(O::playSound, &BusTap::onplaySound);
        f(O::MuteSound, &BusTap::onMuteSound);
        f(O::OruActionCall, &BusTap::onOruActionCall);
        f(O::OruTweenCall, &BusTap::onOruTweenCall);
        f(O::OpenMoreGames, &BusTap::onOpenMoreGames);
        f(O::AddCoins, &BusTap::onAddCoins);
        f(O::AddScore, &BusTap::onAddScore);
    }
    // Subscribing here rather than once at creation ties hearing to the enabled flag: Sleeper,
    // whose tap starts disabled, adds nothing until a button enables it.
    void onEnable() override {
        each([this](E& e, E::Operation<BusTap> op) { e.Subscribe(this, op); });
    }
    // Passes the same event and handler pairs as onEnable, so a tap that is enabled again is not
    // subscribed twice.
    void onDisable() override {
        each([this](E& e, E::Operation<BusTap> op) { e.Unsubscribe(this, op); });
    }
};
// Lets the scene files below name the component as "BusTap".
TB_REGISTER(BusTap)

// A content folder with the scene "Lab" (written per case), "Next" after it, and the web
// addresses of the buttons; the game runs it headless at 60 frames a second.
class Lab {
  public:
    // Writes the content folder, resets what an earlier Lab left behind in the process, then
    // starts the game. A failed start is kept in ok() and error() instead of failing the test
    // here, because the tests of bad scene files expect one; other callers check ok() before they
    // touch the scene.
    explicit Lab(const Json& objects) {
        namespace fs = std::filesystem;
        // An output file stream does not create folders, so the folder has to exist before the
        // first scene is written.
        fs::create_directories(content_.str() + "/scenes");
        // The order matters: LoadNextLevel is expected to go from Lab to the scene listed after
        // it.
        write("build.json", R"({"scenes": ["Lab", "Next"]})");
        // Four different addresses, so that a check can tell which link a button opened. The
        // identifier shows up again in the OpenReview row, as the id at the end of the address.
        write("app.json", R"({"productName": "LabGame", "identifier": "org.lab.game",
          "links": {"storeAppDetails": "https://lab.example/details",
                    "developerPage": "https://lab.example/developer",
                    "socialPage": "https://lab.example/social",
                    "promotedGame": "https://lab.example/promoted"}})");
        write("scenes/Next.json", R"({"objects": [{"name": "NextMarker"}]})");
        // The tap first, so that it hears what the others raise as the scene starts.
        Json all = Json::array({{{"name", "Tap"}, {"components", {{{"type", "BusTap"}}}}}});
        for (const Json& o : objects) all.push_back(o);
        Json scene = {{"objects", all}};
        write("scenes/Lab.json", scene.dump(2));
        // The list and the log are cleared before the start and not after it, since tests also
        // read what is raised and logged while the scene loads, such as the Lamp's "Enabled" sound
        // and the editor checks' messages.
        BusTap::heard.clear();
        eng::Log::clear();
        eng::Application::clearQuitRequest();
        Options o;
        o.mode = Options::Mode::Headless;
        o.contentDir = content_.str();
        // A new folder for each Lab, so preferences saved by one row are not found by the next.
        o.dataDir = data_.str();
        o.scene = "Lab";
        o.quiet = true;
        ok_ = rt_.start(o, &error_);
        runner_ = std::make_unique<HeadlessRunner>(rt_);
    }
    // The runner was built on the runtime, so it goes first. The shutdown runs in the body, before
    // any member is destroyed, so both temporary folders are still there while the game closes.
    // The quit request is cleared again for whatever test follows in this process.
    ~Lab() {
        runner_.reset();
        rt_.shutdown();
        eng::Application::clearQuitRequest();
    }
    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    // Simulated time, not waiting: 120 frames are two seconds of game time however fast the
    // machine is.
    void frames(long n) { runner_->run(n, 60); }
    // Goes through the runner's script events, as a recorded press would, and then runs one frame.
    // A button that changes the scene needs more frames after this, which its row asks for itself.
    void press(const std::string& name) {
        ScriptEvent e;
        e.kind = ScriptEvent::Kind::Press;
        e.name = name;
        runner_->deliver(e);
        frames(1);
    }
    std::string scene() { return rt_.scenes().activeSceneName(); }
    // Tells a reload from no load at all, since the active scene's name is the same in both cases.
    unsigned loads() { return rt_.scenes().loadCount(); }

  private:
    // The stream is a temporary, so the file is flushed and closed when the statement ends and is
    // complete before the game starts to read it.
    void write(const std::string& rel, const std::string& text) {
        std::ofstream(content_.str() + "/" + rel) << text;
    }
    // Declared before the runtime, so the folders are destroyed after it.
    TempDir content_, data_;
    GameRuntime rt_;
    std::unique_ptr<HeadlessRunner> runner_;
    bool ok_ = false;
    std::string error_;
};

Json button(const std::string& name, Json fields) {
    fields["type"] = "OruButton";
    return {{"name", name}, {"components", {fields}}};
}

// Keys in `more` land on the object, beside its name and components. The update overwrites, so a
// "components" key there would replace the action built here.
Json action(const std::string& name, Json fields, Json more = Json::object()) {
    fields["type"] = "OruAction";
    Json o = {{"name", name}, {"components", {fields}}};
    o.update(more);
    return o;
}

// Matches a whole line and ignores order and repeats. Rows where these matter compare the full
// list instead.
bool heard(const std::string& line) {
    for (auto& h : BusTap::heard)
        if (h == line) return true;
    return false;
}

// The opened addresses pile up over the whole process. The button test stores their number just
// before its press, so an address opened by an earlier row cannot satisfy a later one.
size_t urlsBefore = 0;
std::string lastUrl() {
    auto& urls = eng::Application::openedURLs();
    return urls.size() > urlsBefore ? urls.back() : std::string("(none opened)");
}

// `before` may be null. It runs after the scene's first frame and ahead of the press; `check` runs
// after the press and the one frame that comes with it.
struct ButtonCase {
    const char* type;
    Json fields;  // besides SelectedButtonType
    std::function<void(Lab&)> before;
    std::function<void(Lab&)> check;
};

// Each row gets a Lab of its own holding the button and three props: Hidden starts inactive, Shown
// active, and Sleeper carries a disabled tap. A row is judged by what has changed on these, in the
// tap's list, in the log or in the engine's global state.
TEST(FrameworkScene, EveryButtonTypeDoesWhatItsRowSays) {
    const std::vector<ButtonCase> cases = {
        {"EventGenerator",
         {},
         nullptr,
         [](Lab&) { EXPECT_EQ(BusTap::heard, (V{"PlaySingleShotSound:Click"})); }},
        {"TargetActiveDeactiveParent",
         {{"ObjectToActivate", "Hidden"}, {"ObjectToDeActivate", "Shown"}},
         nullptr,
         [](Lab&) {
             EXPECT_TRUE(findAny("Hidden")->activeSelf());
             EXPECT_FALSE(findAny("Shown")->activeSelf());
         }},
        {"TargetActiveOnly",
         {{"ObjectToActivate", "Hidden"}},
         nullptr,
         [](Lab&) {
             EXPECT_TRUE(findAny("Hidden")->activeSelf());
             // The difference from the row above: nothing is switched off in exchange.
             EXPECT_TRUE(findAny("Shown")->activeSelf());
         }},
        {"ScriptActive",
         {{"behaviour", {{"object", "Sleeper"}, {"type", "BusTap"}}}},
         nullptr,
         [](Lab&) { EXPECT_TRUE(findAny("Sleeper")->getComponent<BusTap>()->enabled()); }},
        {"ScriptDisable",
         {{"behaviour", "Tap"}},
         nullptr,
         [](Lab&) {
             EXPECT_FALSE(findAny("Tap")->getComponent<BusTap>()->enabled());
             // The click has to be raised before the button disables the tap; the other way round
             // the list would be empty.
             EXPECT_EQ(BusTap::heard, (V{"PlaySingleShotSound:Click"}));
         }},
        {"SetPlayerPrefence",
         {{"stringValue", "LevelName"}, {"levelToLoad", "ForestLevel_1"}},
         nullptr,
         [](Lab&) {
             // stringValue is the key and levelToLoad the value stored under it.
             EXPECT_EQ(eng::PlayerPrefs::GetString("LevelName"), "ForestLevel_1");
             // Compares the button's log text letter for letter, its spelling included.
             EXPECT_TRUE(logged("pasing value ForestLevel_1"));
         }},
        {"SetPlayerPrefenceInt",
         {{"levelToLoad", "3"}},
         nullptr,
         [](Lab&) { EXPECT_EQ(eng::PlayerPrefs::GetInt("PlayerIndex", -1), 3); }},
        {"OpenUrl",
         {},
         nullptr,
         [](Lab&) {
             EXPECT_EQ(lastUrl(), "https://lab.example/developer");
             EXPECT_TRUE(heard("OpenMoreGames:"));
         }},
        {"ApplicationQuit",
         {},
         nullptr,
         [](Lab&) {
             EXPECT_TRUE(eng::Application::isQuitRequested());
             EXPECT_TRUE(logged("Exit"));
         }},
        {"LoadNextLevel",
         {},
         nullptr,
         [](Lab& lab) {
             // Leaves time for the scene change, which is not expected to be over within the frame
             // of the press.
             lab.frames(10);
             EXPECT_EQ(lab.scene(), "Next");
         }},
        {"LoadLevel",
         {{"levelToLoad", "Next"}},
         nullptr,
         [](Lab& lab) {
             lab.frames(10);
             EXPECT_EQ(lab.scene(), "Next");
         }},
        {"LoadedLevel",
         {},
         [](Lab&) { findAny("Shown")->setActive(false); },
         [](Lab& lab) {
             lab.frames(1);
             EXPECT_EQ(lab.scene(), "Lab");
             // The first load and the reload.
             EXPECT_EQ(lab.loads(), 2u);
             // Shown was switched off before the press, so finding it active means that the
             // objects were built anew from the file.
             EXPECT_TRUE(findAny("Shown")->activeSelf()) << "the scene as its file has it";
         }},
        {"GamePaused",
         {},
         nullptr,
         [](Lab&) {
             EXPECT_EQ(eng::Time::timeScale(), 0.f);
             EXPECT_TRUE(heard("MuteSound:"));
         }},
        {"Gameresumed",
         {},
         [](Lab&) { eng::Time::setTimeScale(0); },
         [](Lab&) {
             // Time was stopped by `before`, so a scale of 1 can only come from the button.
             EXPECT_EQ(eng::Time::timeScale(), 1.f);
             EXPECT_TRUE(heard("playSound:"));
         }},
        {"FbLike", {}, nullptr, [](Lab&) { EXPECT_EQ(lastUrl(), "https://lab.example/social"); }},
        {"StopMusic",
         {},
         nullptr,
         [](Lab&) {
             EXPECT_TRUE(heard("MuteSound:"));
             // What sets it apart from GamePaused, which raises the same MuteSound: the music
             // stops but time runs on.
             EXPECT_EQ(eng::Time::timeScale(), 1.f);
         }},
        {"StartMusic", {}, nullptr, [](Lab&) { EXPECT_TRUE(heard("playSound:")); }},
        {"PramoteGame",
         {},
         nullptr,
         [](Lab&) { EXPECT_EQ(lastUrl(), "https://lab.example/promoted"); }},
        {"OpenReview",
         {},
         nullptr,
         [](Lab&) { EXPECT_EQ(lastUrl(), "https://lab.example/details?id=org.lab.game"); }},
        {"OruActionScriptCall",
         {{"oruActionScriptIDName", "Hello"}},
         nullptr,
         [](Lab&) { EXPECT_TRUE(heard("OruActionCall:Hello")); }},
        {"OruTweenScriptCall",
         {{"oruActionScriptIDName", "Hello"}},
         nullptr,
         [](Lab&) { EXPECT_TRUE(heard("OruTweenCall:Hello")); }},
    };
    // Guards against a row being lost in an edit. The number is written by hand, so it changes
    // together with the table.
    ASSERT_EQ(cases.size(), 21u);
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.type);
        Json fields = c.fields;
        fields["SelectedButtonType"] = c.type;
        // Built inside the loop, so the destructor closes one game before the next row starts its
        // own.
        Lab lab(Json::array({
            button("Press", fields),
            {{"name", "Hidden"}, {"active", false}},
            {{"name", "Shown"}},
            {{"name", "Sleeper"}, {"components", {{{"type", "BusTap"}, {"enabled", false}}}}},
        }));
        // A failed assertion leaves the whole test, so the rows after this one are not run either.
        ASSERT_TRUE(lab.ok()) << lab.error();
        lab.frames(1);
        if (c.before) c.before(lab);
        // Taken after `before` and right ahead of the press, so that only the press counts.
        urlsBefore = eng::Application::openedURLs().size();
        lab.press("Press");
        c.check(lab);
    }
}

struct TaskCase {
    const char* task;
    Json fields;  // besides selectedTask; the action answers the script call "Run"
    std::function<void()> check;
};

// The button Go calls "Run" and the action on Act answers it with the row's task. Box, tagged
// Crate, is the usual target; it sits under Shelf at x 5, so local and world positions differ, and
// it has a child Lid, so a message to one object differs from one to the whole branch.
TEST(FrameworkScene, EveryTaskTypeDoesWhatItsRowSays) {
    auto position = [](const char* path) { return findAny(path)->transform().position(); };
    const std::vector<TaskCase> cases = {
        // Lookups by name and tag find active objects only: an object is switched back on
        // through the target a contact left (set below, as the trigger test shows contacts do).
        {"Activate",
         {{"findMethod", "byCollision"}},
         [] { EXPECT_TRUE(findAny("Shelf/Box")->activeSelf()); }},
        {"Deactivate",
         {{"findMethod", "byTag"}, {"value", "Crate"}},
         [] { EXPECT_FALSE(findAny("Shelf/Box")->activeSelf()); }},
        {"SendMessage",
         {{"findMethod", "byName"}, {"value", "Box"}, {"functionName", "Ping"}},
         [] { EXPECT_EQ(BusTap::heard, (V{"Ping:Box"})) << "not its child"; }},
        {"BroadCastMessage",
         {{"findMethod", "byName"}, {"value", "Box"}, {"functionName", "Ping"}},
         [] {
             // The full list also fixes the order, the parent ahead of its child.
             EXPECT_EQ(BusTap::heard, (V{"Ping:Box", "Ping:Lid"}));
         }},
        {"OruActionScriptCall",
         {{"ScriptName", "Run"}},
         [] { EXPECT_TRUE(heard("OruActionCall:Run")); }},
        {"DestroyThisObject",
         {},
         [] {
             EXPECT_EQ(findAny("Act"), nullptr);
             // Only the action's own object goes; the next row checks the reverse.
             EXPECT_NE(findAny("Shelf/Box"), nullptr);
         }},
        {"DestroyTarget",
         {{"findMethod", "byName"}, {"value", "Box"}},
         [] {
             EXPECT_EQ(findAny("Shelf/Box"), nullptr);
             EXPECT_NE(findAny("Act"), nullptr);
         }},
        {"PlaySingleShotSound",
         {{"value", "Coin"}},
         [] { EXPECT_TRUE(heard("PlaySingleShotSound:Coin")); }},
        {"PlayLoopSound",
         {{"value", "EngineSound"}},
         [] { EXPECT_TRUE(heard("PlayLoopSound:EngineSound")); }},
        {"StopLoopSound",
         {{"value", "EngineSound"}},
         [] { EXPECT_TRUE(heard("StopLoopSound:EngineSound")); }},
        {"AddCoins", {{"value", "25"}}, [] { EXPECT_TRUE(heard("AddCoins:25")); }},
        {"AddScore", {{"value", "-4"}}, [] { EXPECT_TRUE(heard("AddScore:-4")); }},
        {"SetPosition",
         {{"findMethod", "byName"}, {"value", "Box"}, {"position", {1, 2, 3}}},
         [=] {
             EXPECT_EQ(findAny("Shelf/Box")->transform().localPosition(), (eng::Vec3{1, 2, 3}));
             // The local x of 1 is added to Shelf's 5, which gives 6 in the world.
             EXPECT_EQ(position("Shelf/Box"), (eng::Vec3{6, 2, 3})) << "local: under Shelf at x 5";
         }},
        {"SetRotation",
         {{"findMethod", "byName"}, {"value", "Box"}, {"rotation", {0, 90, 0}}},
         [] {
             eng::Vec3 e = findAny("Shelf/Box")->transform().localEulerAngles();
             EXPECT_NEAR(e.y, 90, 1e-3);
         }},
        {"SetScale",
         {{"findMethod", "byName"}, {"value", "Box"}, {"Scale", {2, 2, 2}}},
         [] {
             EXPECT_EQ(findAny("Shelf/Box")->transform().localScale(), (eng::Vec3{2, 2, 2}));
         }},
        {"SetTransfrom",
         {{"findMethod", "byName"},
          {"value", "Box"},
          {"isLocal", true},
          {"position", {1, 2, 3}},
          {"Scale", {3, 3, 3}}},
         [=] {
             // The same position as in the SetPosition row, but x ends at 1 in the world and not
             // at 6, so Shelf's offset is not added.
             EXPECT_EQ(position("Shelf/Box"), (eng::Vec3{1, 2, 3})) << "isLocal true: the world";
             EXPECT_EQ(findAny("Shelf/Box")->transform().localScale(), (eng::Vec3{3, 3, 3}));
         }},
        {"Translate",
         {{"findMethod", "byName"}, {"value", "Box"}, {"position", {0, 1, 0}}},
         [=] {
             // Translate moves by the vector and not to it: Box starts at (5, 0, 0) and ends one
             // unit higher.
             EXPECT_EQ(position("Shelf/Box"), (eng::Vec3{5, 1, 0}));
         }},
        {"Rotate",
         {{"findMethod", "byName"}, {"value", "Box"}, {"rotation", {0, 45, 0}}},
         [] { EXPECT_NEAR(findAny("Shelf/Box")->transform().eulerAngles().y, 45, 1e-3); }},
    };
    ASSERT_EQ(cases.size(), 18u);
    for (const TaskCase& c : cases) {
        SCOPED_TRACE(c.task);
        Json fields = c.fields;
        fields["selectedTask"] = c.task;
        fields["SelectionState"] = "ScriptCall";
        // Only the OruActionScriptCall row brings its own ScriptName, the call it is to raise. It
        // cannot wait for a script call as well, because the check at load replaces the ScriptName
        // of such an action, so it is set off by being disabled.
        if (!fields.contains("ScriptName"))
            fields["ScriptName"] = "Run";
        else
            fields["SelectionState"] = "OnDisable";  // a task that raises the call itself
        Json box = {{"name", "Box"},
                    {"tag", "Crate"},
                    {"components", {{{"type", "BusTap"}}}},
                    {"children", {{{"name", "Lid"}, {"components", {{{"type", "BusTap"}}}}}}}};
        // Box has to start inactive here, or the row would pass without the task doing anything.
        if (std::string(c.task) == "Activate") box["active"] = false;
        Lab lab(Json::array({
            button("Go", {{"SelectedButtonType", "OruActionScriptCall"},
                          {"oruActionScriptIDName", "Run"},
                          {"canVibrate", false}}),
            action("Act", fields),
            {{"name", "Shelf"}, {"position", {5, 0, 0}}, {"children", {box}}},
        }));
        ASSERT_TRUE(lab.ok()) << lab.error();
        lab.frames(1);
        // Set after the load, in place of a contact: an inactive Box has no contacts and is not
        // found by name or tag.
        if (std::string(c.task) == "Activate")
            findAny("Act")->getComponent<game::OruAction>()->Target.reset(findAny("Shelf/Box"));
        // This row looks for "OruActionCall:Run" itself, so it must not press Go, which raises the
        // same line. For the others that line is only the button's call, and it is erased in all
        // its copies so that lists can be compared exactly.
        if (std::string(c.task) == "OruActionScriptCall") {
            findAny("Act")->setActive(false);  // its call is raised as it is switched off
        } else {
            lab.press("Go");
            // The taps heard the button's call; what follows is the task's.
            std::erase(BusTap::heard, std::string("OruActionCall:Run"));
        }
        // Rows that pressed Go have had one frame already; for the row that switched Act off this
        // is the first.
        lab.frames(1);
        c.check();
    }
}

TEST(FrameworkScene, ActionsRunOnEveryKindOfTrigger) {
    // Balls fall under gravity: one through a trigger volume (enter, then exit), one onto a
    // block it bounces off (collision begin, then end). Each action plays a sound named after
    // its trigger and takes the other party as its target.
    auto sound = [](const char* state, const char* name, const char* filter = "AnyOne",
                    const char* text = "") {
        // `filter` says whether `text` is compared with the other object's name or its tag; with
        // "AnyOne" the text stays empty. The sound's name is what the tap records, so "In" is
        // looked up as "PlaySingleShotSound:In".
        return Json{{"type", "OruAction"},
                    {"SelectionState", state},
                    {"selectedTask", "PlaySingleShotSound"},
                    {"value", name},
                    {"SelectedObject", filter},
                    {"otherObjectName", text},
                    {"findMethod", "byTriggered"}};
    };
    Json ball = {{"type", "SphereCollider"}, {"radius", 0.25}};
    // The gate is 0.5 high around y 2, so it spans 1.75 to 2.25. The ball of radius 0.25 starts at
    // y 4, touches it once its centre is down to 2.5 and is clear of it below 1.5. The second pair
    // stands at x 10, out of the first ball's way; its bounciness is what parts ball and block
    // again, without which "Apart" would not be heard.
    Lab lab(Json::array({
        {{"name", "Gate"},
         {"position", {0, 2, 0}},
         {"components",
          {{{"type", "BoxCollider"}, {"size", {2, 0.5, 2}}, {"isTrigger", true}},
           sound("OnTriggerEnter", "In", "SpecifiedName", "Ball"),
           sound("OnTriggerExit", "Out", "SpecifiedTag", "Player"),
           sound("OnTriggerEnter", "Never", "SpecifiedName", "Nobody")}}},
        {{"name", "FallingBall"},
         {"tag", "Player"},
         {"position", {0, 4, 0}},
         {"components", {{{"type", "Rigidbody"}}, ball}}},
        {{"name", "Block"},
         {"position", {10, 0, 0}},
         {"components",
          {{{"type", "BoxCollider"},
            {"size", {2, 1, 2}},
            {"material", {{"bounciness", 1}, {"bounceCombine", 3}}}},
           sound("OnCollisionEnter", "Hit"),
           sound("OnCollisionExit", "Apart")}}},
        {{"name", "BouncyBall"},
         {"position", {10, 2, 0}},
         {"components",
          {{{"type", "Rigidbody"}},
           {{"type", "SphereCollider"},
            {"radius", 0.25},
            {"material", {{"bounciness", 1}, {"bounceCombine", 3}}}}}}},
        {{"name", "Lamp"},
         {"components",
          {{{"type", "OruAction"},
            {"SelectionState", "OnEnable"},
            {"selectedTask", "PlaySingleShotSound"},
            {"value", "Enabled"}},
           {{"type", "OruAction"},
            {"SelectionState", "OnDisable"},
            {"selectedTask", "PlaySingleShotSound"},
            {"value", "Disabled"}}}}},
    }));
    ASSERT_TRUE(lab.ok()) << lab.error();
    // Two seconds, enough for a fall of 2.5 units through the gate and for one of 1.25 units onto
    // the block with the bounce after it.
    lab.frames(120);
    findAny("Lamp")->setActive(false);
    lab.frames(1);
    // Holds because Tap is the first object in the file and is already subscribed when Lamp is
    // enabled.
    EXPECT_EQ(BusTap::heard.front(), "PlaySingleShotSound:Enabled") << "as the scene starts";
    for (const char* line : {"In", "Out", "Hit", "Apart", "Disabled"})
        EXPECT_TRUE(heard(std::string("PlaySingleShotSound:") + line)) << line;
    // The ball does cross the gate, but this action waits for an object named "Nobody", so its
    // filter keeps it silent.
    EXPECT_FALSE(heard("PlaySingleShotSound:Never"));
    eng::Object* gate = findAny("Gate");
    // "Never" is left out, as its filter turned the ball away; the enter and exit actions both
    // keep the ball as their target.
    for (auto* a : gate->getComponents<game::OruAction>())
        if (a->value != "Never") EXPECT_EQ(a->Target.get(), findAny("FallingBall"));
    for (auto* a : findAny("Block")->getComponents<game::OruAction>())
        EXPECT_EQ(a->Target.get(), findAny("BouncyBall"));
}

TEST(FrameworkScene, EditorChecksRunAsTheSceneFileLoads) {
    // No frame is run before the checks below, so the messages and the changed name must come from
    // the load itself. Opener and Switch lack the reference that their type needs, and Echo both
    // waits for the call "Echo" and raises it.
    Lab lab(Json::array({
        button("Opener", {{"SelectedButtonType", "TargetActiveOnly"}}),
        button("Switch", {{"SelectedButtonType", 4}}),
        action("Echo", {{"SelectionState", "ScriptCall"},
                        {"ScriptName", "Echo"},
                        {"selectedTask", "OruActionScriptCall"}}),
    }));
    ASSERT_TRUE(lab.ok()) << lab.error();
    EXPECT_TRUE(logged("Opener plz give reference to ObjectToActivate variable"));
    EXPECT_TRUE(logged("Switch plz give reference to behaviour variable"));
    // Left as it was, the action would answer its own call, so the check at load puts this text in
    // place of the name.
    EXPECT_EQ(findAny("Echo")->getComponent<game::OruAction>()->ScriptName,
              "Dual Script Call Wont Work");
}

TEST(FrameworkScene, EnumerationsAreReadByNameOrNumberAndOthersRefused) {
    {
        // In a scope of its own, so this game is shut down before the next one starts.
        Lab byNumber(Json::array({button("Url", {{"SelectedButtonType", 7}})}));
        ASSERT_TRUE(byNumber.ok()) << byNumber.error();
        EXPECT_EQ(findAny("Url")->getComponent<game::OruButton>()->SelectedButtonType,
                  game::ButtonType::OpenUrl);
    }
    Lab bad(Json::array({button("Url", {{"SelectedButtonType", 42}})}));
    EXPECT_FALSE(bad.ok());
    // The message has to lead to the mistake: the scene file, the object, the component with its
    // field, and the refused value.
    for (const char* part : {"scenes/Lab.json", "'Url'", "'OruButton.SelectedButtonType'", "42"})
        EXPECT_NE(bad.error().find(part), std::string::npos) << part << " in " << bad.error();
    // A name that is not in the enumeration stops the start as a number out of range does, and the
    // message quotes the name and the enumeration it was looked up in.
    Lab badName(Json::array({action("A", {{"selectedTask", "Explode"}})}));
    EXPECT_FALSE(badName.ok());
    EXPECT_NE(badName.error().find("'Explode' is not a TaskType"), std::string::npos)
        << badName.error();
}

}  // namespace
}  // namespace tbtest
