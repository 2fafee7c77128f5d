// Scene files: fields of every kind, references, callback lists, and bad files refused whole.
#include <gtest/gtest.h>

#include "tests/engine/scene/scene_fixture.h"

namespace tbtest {
namespace {

// Loads small scene files through the fixture and checks both outcomes: a good file gives objects
// whose fields, references and callbacks match the text, and a bad one is refused with a message
// naming file, object and field. The Probe component carries a field of each kind under test and
// counts its own calls. Bad files sit in tables of these records, which one shared helper writes,
// loads and checks. Further tests cover the order in which references resolve and faults are
// reported, and writing fields back to JSON.
struct BadFile {
    const char* what;
    const char* scene;
    std::vector<std::string> mentions;  // each must appear in the message
};

class SceneFiles : public SceneTest {
  protected:
    // Loads the file as scene "Bad": it must be refused with a message naming every mention.
    std::string expectRefused(const BadFile& c) {
        // Each case overwrites the same file, so the name in the messages is the same for the
        // whole table.
        writeScene("Bad", c.scene);
        std::string error;
        EXPECT_FALSE(scenes.loadSceneNow("Bad", &error));
        for (const std::string& m : c.mentions)
            EXPECT_NE(error.find(m), std::string::npos) << "'" << m << "' not in: " << error;
        // The text is handed back so that a caller can look for the same message in the log.
        return error;
    }
};

TEST_F(SceneFiles, LoadsFieldsReferencesAndCallbackLists) {
    // Root comes first but refers to Other, which follows it, and to Arm and Hand below it. None
    // of these exist when Root's fields are read in file order, so the references can only be
    // filled in later.
    writeScene("A", R"({
  // comments are allowed
  "objects": [
    { "name": "Root", "tag": "Player", "position": [1, 2, 3],
      "components": [
        { "type": "Probe", "count": 7, "speed": 2.5, "flag": true, "label": "hello",
          "offset": {"x": 1, "y": -1, "z": 0.5}, "mode": "Stop",
          "target": "Root/Arm/Hand", "partner": "Other", "anchor": "Root/Arm",
          "script": {"object": "Other", "type": "Probe"},
          "items": ["Other", "Root/Arm", null],
          "stats": [{"level": 4, "marker": "Other"}, {"weight": 0.25}],
          "onFire": [{"target": "Other", "type": "Probe", "op": "Fire", "arg": "go"},
                     {"target": "Other", "type": "Probe", "op": "Hit"}] } ],
      "children": [ { "name": "Arm", "active": false,
                      "children": [ { "name": "Hand" } ] } ] },
    { "name": "Other", "components": [ { "type": "Probe", "enabled": false } ] }
  ]
})");
    std::string error;
    ASSERT_TRUE(scenes.loadSceneNow("A", &error)) << error;
    Probe* p = probeAt("Root");
    Probe* other = probeAt("Other");
    // Both pointers are used without checks below, so the test has to stop here if either is null.
    ASSERT_TRUE(p && other);
    eng::Object& root = p->gameObject();

    EXPECT_EQ(root.tag(), "Player");
    EXPECT_EQ(root.transform().position(), (eng::Vec3{1, 2, 3}));
    EXPECT_EQ(p->count, 7);
    EXPECT_FLOAT_EQ(p->speed, 2.5f);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->label, "hello");
    EXPECT_EQ(p->offset, (eng::Vec3{1, -1, 0.5f}));
    EXPECT_EQ(p->mode, ProbeMode::Stop);
    EXPECT_EQ(other->count, 3) << "fields a scene does not set keep the class defaults";
    EXPECT_FALSE(other->enabled());

    // Arm is inactive, and both the find call and the references must reach it and its child all
    // the same.
    eng::Transform* arm = root.transform().find("Arm");
    ASSERT_TRUE(arm);
    EXPECT_FALSE(arm->gameObject().activeSelf());
    EXPECT_EQ(p->target.get(), &arm->find("Hand")->gameObject());
    EXPECT_EQ(p->partner.get(), other);
    EXPECT_EQ(p->anchor.get(), arm);
    EXPECT_EQ(p->script.get(), other) << "a component reference may name its type";
    // The null entry keeps its place as an empty reference, so the list has three items, not two.
    ASSERT_EQ(p->items.size(), 3u);
    EXPECT_EQ(p->items[0].get(), &other->gameObject());
    EXPECT_EQ(p->items[1].get(), &arm->gameObject());
    EXPECT_FALSE(p->items[2]);
    ASSERT_EQ(p->stats.size(), 2u);
    EXPECT_EQ(p->stats[0].level, 4);
    EXPECT_EQ(p->stats[0].marker.get(), &other->gameObject());
    // The second record sets only its weight; each record in the list is read on its own.
    EXPECT_FLOAT_EQ(p->stats[1].weight, 0.25f);

    // Editor-edit checks ran once per component, before the scene started.
    EXPECT_EQ(p->validated, 1);
    EXPECT_EQ(other->validated, 1);
    // Root is active and its Probe enabled, so it has been woken exactly once by the time the load
    // returns.
    EXPECT_EQ(p->awoken, 1);

    // Callbacks run in the order listed. The first hands its argument on, giving "Fire go"; the
    // second has none. Other's Probe is disabled, which does not keep its operations from being
    // called.
    p->onFire.invoke();
    EXPECT_EQ(other->calls, (std::vector<std::string>{"Fire go", "Hit"}));
}

// A refused load must change nothing, so a good scene is kept running while each bad file is
// tried. A new kind of fault needs only a new row in the table.
TEST_F(SceneFiles, BadFilesAreRefusedWholeWithFileObjectAndField) {
    // Messages give the path to the faulty value, with list positions counted from zero: the 5 in
    // ["Root", 5] is items[1]. The row with good roots first matters most for clean-up, since two
    // valid Probes come before the fault in Third and must not survive it.
    const std::vector<BadFile> cases = {
        {"syntax",
         "{\n  \"objects\": [\n    {\"name\": \"A\",, }\n  ]\n}",
         {"scenes/Bad.json", "line 3", "syntax error"}},
        {"unknown type",
         R"({"objects": [{"name": "Root", "children": [{"name": "Kid",
             "components": [{"type": "Nope"}]}]}]})",
         {"scenes/Bad.json", "'Root/Kid'", "components[0]", "Nope"}},
        {"unknown field",
         R"({"objects": [{"name": "Root", "components": [
             {"type": "Probe", "cuont": 1}]}]})",
         {"'Root'", "'Probe.cuont'", "unknown field"}},
        {"wrong value type",
         R"({"objects": [{"name": "Root", "components": [
             {"type": "Probe", "count": "three"}]}]})",
         {"'Root'", "'Probe.count'", "whole number"}},
        {"wrong type in a list",
         R"({"objects": [{"name": "Root", "components": [
             {"type": "Probe", "items": ["Root", 5]}]}]})",
         {"'Probe.items[1]'", "object path"}},
        {"wrong type in a record",
         R"({"objects": [{"name": "Root", "components": [
             {"type": "Probe", "stats": [{"level": true}]}]}]})",
         {"'Probe.stats[0].level'"}},
        {"reference to nothing",
         R"({"objects": [{"name": "Root", "components": [
             {"type": "Probe", "target": "Root/Missing"}]}]})",
         {"'Root'", "'Probe.target'", "reference to nothing", "Root/Missing"}},
        {"reference to a missing component",
         R"({"objects": [{"name": "Root",
             "components": [{"type": "Probe", "partner": "Plain"}]}, {"name": "Plain"}]})",
         {"'Probe.partner'", "has no Probe"}},
        {"reference naming an unknown type",
         R"({"objects": [{"name": "Root",
             "components": [{"type": "Probe", "script": {"object": "Root", "type": "Nope"}}]}]})",
         {"'Probe.script'", "unknown component type 'Nope'"}},
        {"reference naming a type that is not a behaviour",
         R"({"objects": [{"name": "Root",
             "components": [{"type": "Probe", "script": {"object": "Root", "type": "Transform"}}]}]})",
         {"'Probe.script'", "Transform is not a Behaviour"}},
        {"reference naming a type the object lacks",
         R"({"objects": [{"name": "Root", "components": [{"type": "Probe",
             "script": {"object": "Plain", "type": "Probe"}}]}, {"name": "Plain"}]})",
         {"'Probe.script'", "object 'Plain' has no Probe"}},
        {"callback to an unknown operation",
         R"({"objects": [{"name": "Root",
             "components": [{"type": "Probe", "onFire": [
               {"target": "Root", "type": "Probe", "op": "Nope"}]}]}]})",
         {"'Probe.onFire[0]'", "no operation 'Nope'"}},
        {"missing template",
         R"({"objects": [{"name": "Root", "template": "crates/none"}]})",
         {"'Root'", "no template 'crates/none'"}},
        {"fault after good roots",
         R"({"objects": [
             {"name": "First", "components": [{"type": "Probe"}]},
             {"name": "Second", "children": [{"name": "Deep", "components": [{"type": "Probe"}]}]},
             {"name": "Third", "components": [{"type": "Probe", "speed": [1]}]}]})",
         {"'Third'", "'Probe.speed'"}},
        {"enumeration value that is not one",
         R"({"objects": [{"name": "Root", "components": [{"type": "Probe", "mode": 7}]}]})",
         {"'Root'", "'Probe.mode'", "7 is not a ProbeMode value", "2 Stop"}},
        {"enumeration name that is not one",
         R"({"objects": [{"name": "Root", "components": [{"type": "Probe", "mode": "stop"}]}]})",
         {"'Probe.mode'", "'stop' is not a ProbeMode"}},
        {"unknown object key",
         R"({"objects": [{"name": "Root", "colour": 1}]})",
         {"'Root'", "'colour'"}},
    };
    // One object with one Probe, so the counts checked after each refusal are easy to tell from a
    // leftover.
    writeScene("A", R"({"objects": [{"name": "Keep", "components": [{"type": "Probe"}]}]})");
    ASSERT_TRUE(scenes.loadSceneNow("A"));
    // Taken after the good load and compared after each case, so a leak in one case shows up under
    // that case's trace.
    const size_t owned = engine.ownedObjectCount();
    const int awake = Probe::totalAwake;

    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string error = expectRefused(c);
        // The message returned to the caller must also be in the log, word for word.
        EXPECT_TRUE(eng::Log::contains(error));
        // Refused whole: the running scene is untouched and nothing built is left behind.
        EXPECT_EQ(scenes.activeSceneName(), "A");
        // Looking the object up again shows that the scene itself is still there, not just its
        // name.
        ASSERT_TRUE(probeAt("Keep"));
        EXPECT_EQ(engine.objectCount(), 1u);
        // Objects that were built but never joined the scene would not have to show in
        // objectCount, so the owned count is compared too.
        EXPECT_EQ(engine.ownedObjectCount(), owned);
        // The count is shared by all Probes, so one from a refused file that was left awake would
        // raise it.
        EXPECT_EQ(Probe::totalAwake, awake);
    }
}

// The tags tell objects of the same name apart. The first A has no child B, so the search for
// "A/B" must go on to the next root of that name instead of giving up, while plain "A" stops at
// the first.
TEST_F(SceneFiles, ReferencesResolveOnceTheFileIsBuiltTheFirstObjectOfAPathWins) {
    // Three roots named "A": the path "A/B" is first met under the second.
    writeScene("A", R"({"objects": [
        {"name": "R", "components": [{"type": "Probe", "target": "A/B", "items": ["A", "A/B/C"]}]},
        {"name": "A", "tag": "first"},
        {"name": "A", "children": [{"name": "B", "tag": "second",
                                     "children": [{"name": "C"}]}]},
        {"name": "A", "children": [{"name": "B", "tag": "third"}]}]})");
    std::string error;
    ASSERT_TRUE(scenes.loadSceneNow("A", &error)) << error;
    Probe* p = probeAt("R");
    // The list size is tested before its items are read, and the assert ends the test before a
    // null reference is followed.
    ASSERT_TRUE(p && p->target && p->items.size() == 2 && p->items[0] && p->items[1]);
    EXPECT_EQ(p->target->tag(), "second");
    EXPECT_EQ(p->items[0]->tag(), "first");
    // C has no tag of its own, so it is recognised by its parent, which must be the same B that
    // the target found.
    EXPECT_EQ(p->items[1]->transform().parent(), &p->target->transform());
}

// The first two rows put the two kinds of fault in opposite order. A loader that checked all
// references before all callbacks, or the other way round, would fail one of them. The third row
// has a single fault, deep in a child's list of records, to show that object and field are still
// known when the late check runs.
TEST_F(SceneFiles, OfTwoFaultsThatWaitForTheWholeFileTheEarlierIsReported) {
    // A callback's target lacking its type and a reference to nothing: checked after the whole
    // file is built, in the order the file gives them, each named with its own object and field.
    const std::vector<BadFile> cases = {
        {"callback first",
         R"({"objects": [{"name": "Plain"}, {"name": "R", "components": [{"type": "Probe",
             "onFire": [{"target": "Plain", "type": "Probe", "op": "Hit"}],
             "target": "Nowhere"}]}]})",
         {"'R'", "'Probe.onFire[0]'", "object 'Plain' has no Probe"}},
        {"reference first",
         R"({"objects": [{"name": "Plain"},
             {"name": "R", "components": [{"type": "Probe", "target": "Nowhere"}]},
             {"name": "S", "components": [{"type": "Probe",
               "onFire": [{"target": "Plain", "type": "Probe", "op": "Hit"}]}]}]})",
         {"'R'", "'Probe.target'", "no object 'Nowhere'"}},
        {"in a record in a list",
         R"({"objects": [{"name": "R", "children": [{"name": "K", "components": [
             {"type": "Probe", "stats": [{"level": 1}, {"marker": "R/Gone"}]}]}]}]})",
         {"'R/K'", "'Probe.stats[1].marker'", "no object 'R/Gone'"}},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.what);
        // The returned message is not needed; the helper has already checked its mentions.
        expectRefused(c);
    }
}

// Two different failures: a scene that is listed but cannot be read is named by its file, and one
// that is not known at all by the name asked for.
TEST_F(SceneFiles, MissingFileAndUnknownSceneAreReported) {
    std::string error;
    EXPECT_FALSE(scenes.loadSceneNow("B", &error));  // in the build list, no file
    EXPECT_NE(error.find("scenes/B.json"), std::string::npos) << error;
    EXPECT_FALSE(scenes.loadSceneNow("Nowhere", &error));
    EXPECT_NE(error.find("Nowhere"), std::string::npos) << error;
}

TEST_F(SceneFiles, WrittenFieldsReadBackTheSame) {
    // Kid has a Dual before its Probe, so a bare path would not say which behaviour the script
    // field means. That is what forces the longer written form checked below.
    writeScene("A", R"({"objects": [
      {"name": "Root", "components": [{"type": "Probe", "count": 2, "mode": 1,
        "target": "Root/Kid", "script": {"object": "Root/Kid", "type": "Probe"}, "stats": [{"level": 3, "marker": "Root"}],
        "onFire": [{"target": "Root", "type": "Probe", "op": "Fire", "arg": "x"}]}],
       "children": [{"name": "Kid", "components": [{"type": "Dual"}, {"type": "Probe"}]}]}]})");
    ASSERT_TRUE(scenes.loadSceneNow("A"));
    Probe* p = probeAt("Root");
    const auto fields = p->type().allFields();
    // Writing starts from the live component, so references have to be turned back from objects
    // into paths.
    eng::Json written = eng::writeFields(p, fields);
    EXPECT_EQ(written["target"], "Root/Kid");
    // The enumeration is written as its number, the same form the scene gave, though a name such
    // as "Stop" can be read too.
    EXPECT_EQ(written["mode"], 1);
    EXPECT_EQ(written["stats"][0]["marker"], "Root");
    EXPECT_EQ(written["onFire"][0]["arg"], "x");
    EXPECT_EQ(written["script"], (eng::Json{{"object", "Root/Kid"}, {"type", "Probe"}}))
        << "a behaviour that is not the first on its object is written with its type";

    // Reflection by name, as tuning tools use it.
    const eng::FieldInfo* count = p->type().findField("count");
    // The accessors are tested before they are called, since calling an empty one would not give a
    // readable test failure.
    ASSERT_TRUE(count && count->get && count->set);
    // std::get throws if the value holds another type, so this checks the kind as well as the
    // number.
    EXPECT_EQ(std::get<int>(count->get(static_cast<eng::Component*>(p))), 2);
    EXPECT_TRUE(count->set(static_cast<eng::Component*>(p), eng::Value{9}));
    EXPECT_EQ(p->count, 9);
    // A value of the wrong kind is reported by returning false, so a tool can try a value and see
    // whether it was taken.
    EXPECT_FALSE(count->set(static_cast<eng::Component*>(p), eng::Value{std::string("no")}));
}

}  // namespace
}  // namespace tbtest
