// Copies of templates and of live objects: the whole tree with every field, references inside
// the tree redirected to the copies, references outside it kept.
#include <gtest/gtest.h>

#include "engine/scene/instantiate.h"
#include "tests/engine/scene/scene_fixture.h"

namespace tbtest {

// A behaviour whose first base is not the component: its address as a Dual differs from its
// address as a Component.
struct Extra {
    virtual ~Extra() = default;
    int pad = 1;
};
class Dual : public Extra, public eng::Behaviour {
    TB_COMPONENT(Dual, eng::Behaviour)
  public:
    eng::Ref<Dual> self;
    static void reflect(eng::Reflector<Dual>& r) { r.field("self", &Dual::self); }
};
TB_REGISTER(Dual)

namespace {

class TemplateCopy : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        // Every reference of the root's Probe points inside the template.
        writeTemplate("things/Crate", R"({
          "name": "Crate",
          "components": [{"type": "Probe", "count": 5, "target": "Crate/Lid",
            "partner": "Crate/Lid", "anchor": "Crate/Lid/Hinge",
            "items": ["Crate", "Crate/Lid"], "stats": [{"marker": "Crate/Lid/Hinge"}],
            "onFire": [{"target": "Crate/Lid", "type": "Probe", "op": "Hit"}]}],
          "children": [
            {"name": "Lid", "components": [{"type": "Probe", "label": "lid"}],
             "children": [{"name": "Hinge", "active": false}]},
            {"name": "Off", "components": [{"type": "Probe", "enabled": false}]}
          ]})");
    }

    // Checks that every internal reference of the copy rooted at root points into root.
    static void expectInternal(eng::Object& root) {
        Probe* p = root.getComponent<Probe>();
        ASSERT_TRUE(p);
        eng::Transform* lid = root.transform().find("Lid");
        ASSERT_TRUE(lid);
        eng::Transform* hinge = lid->find("Hinge");
        ASSERT_TRUE(hinge);
        EXPECT_EQ(p->target.get(), &lid->gameObject());
        EXPECT_EQ(p->partner.get(), lid->gameObject().getComponent<Probe>());
        EXPECT_EQ(p->anchor.get(), hinge);
        ASSERT_GE(p->items.size(), 2u);
        EXPECT_EQ(p->items[0].get(), &root);
        EXPECT_EQ(p->items[1].get(), &lid->gameObject());
        ASSERT_EQ(p->stats.size(), 1u);
        EXPECT_EQ(p->stats[0].marker.get(), &hinge->gameObject());
        ASSERT_EQ(p->onFire.calls().size(), 1u);
        EXPECT_EQ(p->onFire.calls()[0].target.get(), &lid->gameObject());
        EXPECT_FALSE(hinge->gameObject().activeSelf());
        EXPECT_FALSE(root.transform().find("Off")->gameObject().getComponent<Probe>()->enabled());
    }
};

TEST_F(TemplateCopy, SceneCopiesAreRedirectedAndOverridesReachOutside) {
    writeScene("A", R"({"objects": [
      {"name": "World"},
      {"template": "things/Crate", "name": "Box", "position": [4, 0, 0],
       "overrides": {"": {"Probe": {"count": 9}},
                     "Lid": {"Probe": {"target": "World", "enabled": false}}}},
      {"template": "things/Crate"}]})");
    std::string error;
    ASSERT_TRUE(scenes.loadSceneNow("A", &error)) << error;

    eng::Object* box = eng::Object::find("Box");
    eng::Object* crate = eng::Object::find("Crate");
    ASSERT_TRUE(box && crate);
    expectInternal(*box);
    expectInternal(*crate);
    EXPECT_NE(box->getComponent<Probe>()->target.get(), crate->getComponent<Probe>()->target.get());
    EXPECT_EQ(box->getComponent<Probe>()->count, 9);
    EXPECT_EQ(crate->getComponent<Probe>()->count, 5);
    Probe* lid = probeAt("Box/Lid");
    EXPECT_EQ(lid->target.get(), eng::Object::find("World"));
    EXPECT_FALSE(lid->enabled());
    EXPECT_EQ(box->transform().position(), (eng::Vec3{4, 0, 0}));

    // The template itself never runs and is not part of the scene.
    eng::Object* tmpl = scenes.loadTemplate("things/Crate");
    ASSERT_TRUE(tmpl && tmpl->isTemplate());
    EXPECT_EQ(tmpl->getComponent<Probe>()->awoken, 0);
    EXPECT_EQ(engine.objectCount(), 1u + 2u * 4u);

    box->getComponent<Probe>()->onFire.invoke();
    EXPECT_EQ(lid->calls, (std::vector<std::string>{"Hit"}));
    EXPECT_TRUE(probeAt("Crate/Lid")->calls.empty());
}

TEST_F(TemplateCopy, InstantiateCopiesLiveTreesKeepingOutsideReferences) {
    writeScene("A", R"({"objects": [{"name": "World"},
      {"template": "things/Crate", "name": "Box",
       "overrides": {"Lid": {"Probe": {"target": "World"}}}}]})");
    ASSERT_TRUE(scenes.loadSceneNow("A"));
    eng::Object* box = eng::Object::find("Box");
    box->getComponent<Probe>()->items.push_back(eng::Ref<eng::Object>(eng::Object::find("World")));

    eng::Object* copy = eng::instantiate(*box, eng::Vec3{0, 5, 0}, eng::Quat{});
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name(), "Box(Clone)");
    expectInternal(*copy);
    Probe* p = copy->getComponent<Probe>();
    EXPECT_EQ(p->items.size(), 3u);
    EXPECT_EQ(p->items[2].get(), eng::Object::find("World")) << "outside references are kept";
    EXPECT_EQ(copy->transform().find("Lid")->gameObject().getComponent<Probe>()->target.get(),
              eng::Object::find("World"));
    EXPECT_EQ(p->awoken, 1) << "a copy in the scene wakes at once";

    // The copy is independent of its original.
    p->items.clear();
    p->label = "changed";
    EXPECT_EQ(box->getComponent<Probe>()->items.size(), 3u);
    EXPECT_EQ(box->getComponent<Probe>()->label, "none");

    // Copies of the template asset, under a parent.
    eng::Object* tmpl = scenes.loadTemplate("things/Crate");
    eng::Object* a = eng::instantiate(*tmpl, &box->transform());
    eng::Object* b = eng::instantiate(*tmpl);
    expectInternal(*a);
    expectInternal(*b);
    EXPECT_EQ(a->transform().parent(), &box->transform());
    EXPECT_FALSE(a->isTemplate());
    EXPECT_EQ(tmpl->getComponent<Probe>()->awoken, 0);
}

TEST_F(TemplateCopy, ReferencesToBehavioursWithSeveralBasesAreRedirected) {
    eng::Object* o = eng::Object::create("Twin");
    auto* d = o->addComponent<Dual>();
    ASSERT_NE(static_cast<void*>(d), static_cast<void*>(static_cast<eng::Component*>(d)));
    d->self.reset(d);
    eng::Object* copy = eng::instantiate(*o);
    Dual* c = copy->getComponent<Dual>();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->self.get(), c);
}

TEST_F(TemplateCopy, FaultsInsideATemplateNameTheSceneAndTheTemplate) {
    writeTemplate("things/Broken", R"({"name": "Broken", "components": [
        {"type": "Probe", "count": 1.5}]})");
    writeScene("Bad", R"({"objects": [{"name": "Holder", "template": "things/Broken"}]})");
    const size_t owned = engine.ownedObjectCount();
    std::string error;
    EXPECT_FALSE(scenes.loadSceneNow("Bad", &error));
    for (const char* m : {"scenes/Bad.json", "'Holder'", "templates/things/Broken.json",
                          "'Probe.count'", "whole number"})
        EXPECT_NE(error.find(m), std::string::npos) << m << " not in: " << error;
    EXPECT_EQ(engine.ownedObjectCount(), owned);

    // A template that contains itself is refused too, not loaded forever.
    writeTemplate("things/Loop", R"({"name": "Loop", "children": [{"template": "things/Loop"}]})");
    writeScene("Bad", R"({"objects": [{"template": "things/Loop"}]})");
    EXPECT_FALSE(scenes.loadSceneNow("Bad", &error));
    EXPECT_NE(error.find("contains itself"), std::string::npos) << error;
    EXPECT_EQ(engine.ownedObjectCount(), owned);
}

TEST_F(TemplateCopy, TemplatesSurviveTheEngineShuttingDownFirst) {
    ASSERT_TRUE(scenes.loadTemplate("things/Crate"));
    // The runtime frees every object before the scene manager goes; the manager must not
    // free the templates a second time, and must load them again if asked.
    engine.destroyAll();
    eng::Object* again = scenes.loadTemplate("things/Crate");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->getComponent<Probe>()->count, 5);
}

}  // namespace
}  // namespace tbtest
