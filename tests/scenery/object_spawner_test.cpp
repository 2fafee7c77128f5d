// The object spawner and the pool manager: pools that hold one fewer than the templates,
// destruction of the oldest new copies, the three placement modes, the time-scale and owner
// rules, the switch to the hard mix, and lists or pools that leave nothing to place.
#include <set>

#include "engine/core/time.h"
#include "scenery/object_creator_on_scene.h"
#include "scenery/pool_manager.h"
#include "scenery_fixture.h"

namespace tbtest {

// Counts the "REBUILD" messages a pooled piece receives.
class RebuildCounter : public eng::Behaviour {
    TB_COMPONENT(RebuildCounter, eng::Behaviour)
  public:
    int rebuilds = 0;
    // Counts deliveries, so a test can tell how often one piece was handed out.
    void REBUILD() { ++rebuilds; }
    // Naming the operation here lets a sender reach REBUILD by its text without knowing this type.
    // If the name changed, the messages would no longer match and the count would stay at 0.
    static void reflect(eng::Reflector<RebuildCounter>& r) {
        r.field("rebuilds", &RebuildCounter::rebuilds).op("REBUILD", &RebuildCounter::REBUILD);
    }
};
TB_REGISTER(RebuildCounter)

namespace {

using game::Generationtype;
using game::ObjectCreatorOnScene;
using game::PoolManager;
using game::ReferencePoint;

// The tests drive a spawner whose parent is the cursor, the object that moves forward as pieces
// are placed, while the owner is found by its Player tag. Pieces are renamed when placed, so they
// are recognised by the tag they inherit from their template.
class Spawner : public SceneryTest {
  protected:
    // Templates tagged T0..Tn-1 so copies can be told apart after they are renamed.
    std::vector<eng::Object*> templates(int n, const char* prefix = "T", bool withEnd = false) {
        std::vector<eng::Object*> out;
        for (int i = 0; i < n; ++i) {
            // The marker is asked for by name and stands 10 ahead in z, which is the length of one
            // piece in the end-to-end test.
            eng::Object* t =
                makeTemplate(prefix + std::to_string(i), withEnd ? "End" : nullptr, {0, 0, 10});
            t->setTag(prefix + std::to_string(i));
            t->addComponent<RebuildCounter>();
            out.push_back(t);
        }
        return out;
    }
    // Builds owner, cursor and spawner, and returns once the first frame has run. Settings that
    // must be known at activation, such as start counts or hard templates, cannot be added
    // afterwards; the tests that need them build the spawner themselves.
    ObjectCreatorOnScene* spawner(const std::vector<eng::Object*>& easy, ReferencePoint mode,
                                  Generationtype gen = Generationtype::poolBased) {
        owner = eng::Object::create("Bike");
        owner->setTag("Player");
        cursor = eng::Object::create("Cursor");
        eng::Object* o = eng::Object::create("Spawner", &cursor->transform());
        // The object stays inactive while its lists and distances are filled, so activation does
        // not meet empty ones.
        o->setActive(false);
        auto* s = o->addComponent<ObjectCreatorOnScene>();
        for (auto* t : easy) s->EasyObjects.emplace_back(t);
        s->currentSelection = mode;
        s->SelectedGenType = gen;
        s->DistanceToCreate = 10;
        s->DistanceToStopCreating = 1000;
        // Each chained piece moves the cursor on by this much, so two pieces end at 40.
        s->OffsetPosition_Z = 20;
        o->setActive(true);
        frame();  // first frame: the owner is found
        return s;
    }
    // Returns the nth live object with the tag, counting from 0, or null. The count goes down only
    // on a match, because the && stops before nth-- for other objects.
    eng::Object* byTag(const std::string& tag, int nth = 0) {
        for (eng::Object* o : engine.sceneObjects())
            if (!o->isDestroyed() && o->tag() == tag && nth-- == 0) return o;
        return nullptr;
    }
    // Asks for one more match until there is none. Templates are not counted, as the pool test
    // relies on 0 for a template that was never copied.
    int copiesTagged(const std::string& tag) {
        int n = 0;
        while (byTag(tag, n)) ++n;
        return n;
    }
    eng::Object* owner = nullptr;
    eng::Object* cursor = nullptr;
};

TEST_F(Spawner, APoolOfSixTemplatesCopiesTheFirstFiveAndThenReusesThemInTurn) {
    ObjectCreatorOnScene* s = spawner(templates(6), ReferencePoint::lastObjectPostion);
    std::vector<eng::Object*> handedOut;
    for (int i = 0; i < 12; ++i) handedOut.push_back(s->GetObjectFromPool());
    EXPECT_EQ(s->poolList.size(), 5u);
    std::set<eng::Object*> distinct(handedOut.begin(), handedOut.end());
    EXPECT_EQ(distinct.size(), 5u);
    // The comparison uses the spawner's own list instead of T0 to T4, so it holds in whatever
    // order the templates are kept there.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(handedOut[size_t(i)]->tag(), s->AllObjects[size_t(i)]->tag());
    EXPECT_EQ(copiesTagged(s->AllObjects[5]->tag()), 0);  // the last template is never copied
    // The turn repeats every five: request 5 gives piece 0 again, request 9 piece 4 and request 11
    // piece 1.
    for (int i = 5; i < 12; ++i) EXPECT_EQ(handedOut[size_t(i)], handedOut[size_t(i % 5)]) << i;
    // Each hand-out tells the piece to rebuild: the first copy went out three times.
    EXPECT_EQ(handedOut[0]->getComponent<RebuildCounter>()->rebuilds, 3);
}

TEST_F(Spawner, ChainedStepsMoveTheCursorAndNameTheLastPieceAfterTheSpawner) {
    ObjectCreatorOnScene* s = spawner(templates(6), ReferencePoint::lastObjectPostion);
    s->CreateObject();
    s->CreateObject();
    EXPECT_EQ(s->CreatedObjCount, 2);
    EXPECT_FLOAT_EQ(cursor->transform().position().z, 40);
    // The name is the spawner's own name followed by the running count, so the second piece ends
    // in _2.
    eng::Object* second = eng::Object::find("Spawner_2");
    ASSERT_NE(second, nullptr);
    EXPECT_FLOAT_EQ(second->transform().position().z, 40);
    // Too far ahead of the owner: the chain waits.
    s->DistanceToStopCreating = 30;
    // The owner is still at the origin and the cursor is 40 ahead, which is over the limit of 30.
    s->CreateObject();
    EXPECT_EQ(s->CreatedObjCount, 2);
    // Stopped by the world: nothing either.
    s->DistanceToStopCreating = 1000;
    s->stopCreatingSortByWorld = true;
    s->CreateObject();
    EXPECT_EQ(s->CreatedObjCount, 2);
}

TEST_F(Spawner, EndToEndPiecesChainAtTheirEndMarkerAndAPieceWithoutOneLeavesTheCursor) {
    std::vector<eng::Object*> easy = templates(5, "E", true);
    // With the five E templates this makes six, so the loop below uses each template once.
    easy.push_back(templates(1, "N", false)[0]);  // no End marker
    ObjectCreatorOnScene* s =
        spawner(easy, ReferencePoint::EndObjectPosition, Generationtype::NewObjectEveryTime);
    s->RandomizeLastValueForY_negative = 1;  // a fixed rise of 1 per piece
    s->RandomizeLastValueForY_positive = 1;
    float z = 0, y = 0;
    for (int i = 0; i < 6; ++i) {
        // This has to be read before CreateObject, which moves instantiationCount on to the
        // following template.
        bool hasEnd = s->AllObjects[size_t(s->instantiationCount)]->tag()[0] == 'E';
        s->CreateObject();
        // In this mode the marker sets the step and the offset of 20 does not: after five marked
        // pieces the cursor is at y 5 and z 50.
        if (hasEnd) {  // the cursor goes to the marker: one up, ten on
            y += 1;
            z += 10;
        }
        EXPECT_FLOAT_EQ(cursor->transform().position().z, z) << i;
        EXPECT_FLOAT_EQ(cursor->transform().position().y, y) << i;
    }
    EXPECT_TRUE(eng::Log::contains("has no child named End"));
}

TEST_F(Spawner, NewCopiesDestroyTheOldestFourSecondsAfterTheFourthIsMade) {
    ObjectCreatorOnScene* s = spawner(templates(6), ReferencePoint::lastObjectPostion,
                                      Generationtype::NewObjectEveryTime);
    std::vector<eng::Object*> made;
    for (int i = 0; i < 3; ++i) made.push_back(s->GetObject());
    // The Ref turns false once the object is destroyed. The raw pointer in made[0] does not show
    // that, so it serves only for comparing addresses.
    eng::Ref<eng::Object> first(made[0]);
    EXPECT_EQ(s->DestroyList.size(), 3u);
    s->GetObject();
    // The fourth copy enters and the oldest leaves at once, so the list stays at three while the
    // removed piece lives on until its delay ends.
    EXPECT_EQ(s->DestroyList.size(), 3u);
    EXPECT_NE(s->DestroyList.front().get(), made[0]);
    // 3.9 and then 0.2 more seconds put the two checks on either side of the four-second delay.
    runFor(3.9);
    EXPECT_TRUE(first);
    runFor(0.2);
    EXPECT_FALSE(first);
    // The next template in turn, wrapping after the last.
    EXPECT_EQ(s->instantiationCount, 4);
    s->GetObject();
    s->GetObject();
    // Four copies left the index at 4; two more reach 6, the number of templates, and it returns
    // to 0.
    EXPECT_EQ(s->instantiationCount, 0);
}

TEST_F(Spawner, AroundTheOwnerTwoDrawsFiveApartPutTheSecondAHundredOnWithCopiesAtTheSides) {
    ObjectCreatorOnScene* s =
        spawner(templates(6), ReferencePoint::FromPlayer, Generationtype::poolBased);
    // Without an offset the target is the owner's own place, which keeps the sums below simple.
    s->OffsetPosition_Z = 0;
    owner->transform().setPosition({3, 7, 50});
    s->CreateObject();
    // The owner's height of 7 is dropped: the target keeps x and z and lies at y 0.
    EXPECT_EQ(s->TargetPoint, (eng::Vec3{3, 0, 50}));
    owner->transform().setPosition({3, 7, 55});
    s->CreateObject();
    // The owner is only 5 beyond the last place, so the target is pushed on by 100: 55 + 100 =
    // 155.
    EXPECT_EQ(s->TargetPoint, (eng::Vec3{3, 0, 155}));
    EXPECT_EQ(s->lastCreatePos, (eng::Vec3{3, 0, 155}));
    eng::Object* named = eng::Object::find("Spawner_2");
    ASSERT_NE(named, nullptr);
    // The piece that carries the name stands 90 to the side of the target: 3 - 90 = -87.
    EXPECT_EQ(named->transform().position(), (eng::Vec3{-87, 0, 155}));
    // The side pieces are new copies even in pool mode.
    EXPECT_EQ(s->DestroyList.size(), 3u);
    owner->transform().setPosition({0, 0, 200});
    s->CreateObject();
    // 200 is 45 beyond the last place at 155, far enough that nothing is added.
    EXPECT_FLOAT_EQ(s->TargetPoint.z, 200);
}

TEST_F(Spawner, TheOwnersTravelPlacesOnlyAtFullTimeScaleButLastPosAlwaysFollows) {
    ObjectCreatorOnScene* s = spawner(templates(6), ReferencePoint::lastObjectPostion);
    // The first step away from the origin beyond the distance places one at once.
    owner->transform().setPosition({0, 0, 15});
    runFor(0.02);
    // The owner travelled 15, more than the DistanceToCreate of 10.
    EXPECT_EQ(s->CreatedObjCount, 1);
    EXPECT_EQ(s->lastPos, (eng::Vec3{0, 0, 15}));
    eng::Time::setTimeScale(0.5f);
    owner->transform().setPosition({0, 0, 30});
    runFor(0.1);
    EXPECT_EQ(s->CreatedObjCount, 1);
    // lastPos moves on even though nothing was placed, so the 15 units covered in slow time are
    // not made up for later.
    EXPECT_EQ(s->lastPos, (eng::Vec3{0, 0, 30}));
    // Full speed has to be back before the last check, or the time scale alone would explain why
    // nothing is placed.
    eng::Time::setTimeScale(1);
    // Standing still places nothing.
    runFor(1);
    EXPECT_EQ(s->CreatedObjCount, 1);
}

TEST_F(Spawner, AfterTheSwitchTimeTheHardAndEasyTemplatesMixAndCopyingStartsAtTheFirst) {
    std::vector<eng::Object*> easy = templates(5, "E");
    std::vector<eng::Object*> hard = templates(3, "H");
    owner = eng::Object::create("Bike");
    owner->setTag("Player");
    cursor = eng::Object::create("Cursor");
    eng::Object* o = eng::Object::create("Spawner", &cursor->transform());
    o->setActive(false);
    auto* s = o->addComponent<ObjectCreatorOnScene>();
    for (auto* t : easy) s->EasyObjects.emplace_back(t);
    for (auto* t : hard) s->HardObjects.emplace_back(t);
    s->SwitchObjectTime = 2;
    s->SelectedGenType = Generationtype::NewObjectEveryTime;
    s->DistanceToStopCreating = 1000;
    o->setActive(true);
    frame();
    // One piece is placed before the switch, so the return of instantiationCount to 0 below is a
    // real reset.
    s->CreateObject();
    EXPECT_EQ(s->AllObjects.size(), 5u);
    EXPECT_FALSE(eng::Log::contains("Switched to Hard objects"));
    runFor(2.05);
    EXPECT_TRUE(eng::Log::contains("Switched to Hard objects"));
    EXPECT_EQ(s->AllObjects.size(), 8u);
    // The mix of 5 easy and 3 hard templates is kept in HardObjects, and the easy list is emptied.
    EXPECT_EQ(s->HardObjects.size(), 8u);
    EXPECT_TRUE(s->EasyObjects.empty());
    EXPECT_EQ(s->instantiationCount, 0);
    // Eight different tags among eight entries show that mixing neither lost nor doubled a
    // template, without relying on their order.
    std::set<std::string> tags;
    for (auto& t : s->AllObjects) tags.insert(t->tag());
    EXPECT_EQ(tags.size(), 8u);
    // The order of the mix is not fixed, so the first tag is read from the list before the piece
    // is made.
    std::string firstTag = s->AllObjects[0]->tag();
    s->CreateObject();
    EXPECT_EQ(eng::Object::find("Spawner_2")->tag(), firstTag);
    // Enabled again, the easy list is gone: the hard mix goes on instead of an empty list.
    o->setActive(false);
    o->setActive(true);
    EXPECT_EQ(s->AllObjects.size(), 8u);
    s->CreateObject();
    EXPECT_EQ(s->CreatedObjCount, 3);
}

TEST_F(Spawner, ListsAndPoolsThatLeaveNothingToPlaceAreReportedOnceAndPlaceNothing) {
    struct Case {
        int templates;
        Generationtype gen;
        const char* message;
    };
    // A pool holds one fewer than its templates, so a single template leaves it as empty as none
    // at all.
    const Case cases[] = {
        {0, Generationtype::NewObjectEveryTime, "has no templates to place"},
        {0, Generationtype::poolBased, "the pool is empty"},
        {1, Generationtype::poolBased, "the pool is empty"},
    };
    for (const Case& c : cases) {
        // The log is emptied for each case, so the count below belongs to that case alone.
        eng::Log::clear();
        ObjectCreatorOnScene* s =
            spawner(templates(c.templates), ReferencePoint::lastObjectPostion, c.gen);
        EXPECT_TRUE(eng::Log::contains("must be longer than 5"));
        // Three tries with a single report show that the message is not repeated at each failed
        // step.
        for (int i = 0; i < 3; ++i) s->CreateObject();
        EXPECT_EQ(s->CreatedObjCount, 0);
        int reports = 0;
        for (auto& e : eng::Log::entries()) reports += e.text.find(c.message) != std::string::npos;
        EXPECT_EQ(reports, 1) << c.message;
        // Objects from one case, the tagged owner among them, must not be found by the next.
        engine.destroyAll();
    }
}

TEST_F(Spawner, WithoutAnOwnerNothingIsEverPlaced) {
    eng::Object* o = eng::Object::create("Spawner", &eng::Object::create("Cursor")->transform());
    o->setActive(false);
    auto* s = o->addComponent<ObjectCreatorOnScene>();
    for (auto* t : templates(6)) s->EasyObjects.emplace_back(t);
    s->ObjectName = " (endless ride)";
    // Start pieces are asked for as well, so the final count of 0 covers them along with the
    // direct call.
    s->CreateObjectsOnStartCount = 3;
    o->setActive(true);
    frame();
    EXPECT_TRUE(eng::Log::contains("UNABLE TO FIND PLAYER FOR OBJECT CREATOR (endless ride)"));
    runFor(0.5);
    s->CreateObject();
    EXPECT_EQ(s->CreatedObjCount, 0);
    s->StopCreating();
    EXPECT_TRUE(eng::Log::contains("Stopped creating for Spawner"));
}

TEST_F(Spawner, StartObjectsArePlacedAtTheFirstFrame) {
    owner = eng::Object::create("Bike");
    owner->setTag("Player");
    cursor = eng::Object::create("Cursor");
    eng::Object* o = eng::Object::create("Spawner", &cursor->transform());
    o->setActive(false);
    auto* s = o->addComponent<ObjectCreatorOnScene>();
    for (auto* t : templates(6)) s->EasyObjects.emplace_back(t);
    // Four start pieces with an offset of 5 bring the cursor to 20 within the first frame.
    s->CreateObjectsOnStartCount = 4;
    s->DistanceToStopCreating = 1000;
    s->OffsetPosition_Z = 5;
    o->setActive(true);
    frame();
    EXPECT_EQ(s->CreatedObjCount, 4);
    EXPECT_FLOAT_EQ(cursor->transform().position().z, 20);
}

TEST_F(Spawner, ThePoolManagerMakesOneFewerThanItsCountAndThenHandsThemOutInOrder) {
    eng::Object* holder = eng::Object::create("Bullets");
    auto* pool = holder->addComponent<PoolManager>();
    pool->ObjectToCreate.reset(makeTemplate("Bullet"));
    pool->NameToAppend = "bullet";
    std::vector<eng::Object*> out;
    // The pool's count is left at its default. The 29 copies come first, then request 29 gives the
    // first copy again and request 30 the second.
    for (int i = 0; i < 31; ++i) out.push_back(pool->GetBulletObject());
    EXPECT_EQ(pool->AllObjects.size(), 29u);
    EXPECT_EQ(holder->transform().childCount(), 29);
    EXPECT_EQ(out[29], out[0]);
    EXPECT_EQ(out[30], out[1]);
    EXPECT_EQ(out[30]->name(), "bullet");
    EXPECT_TRUE(out[30]->activeSelf());
    EXPECT_EQ(pool->selected.get(), out[30]);

    eng::Log::clear();
    for (int n : {0, 1}) {
        // An emptied list and a counter at 0 bring the pool back to its unfilled state; otherwise
        // it would go on handing out the 29 copies it has.
        pool->AllObjects.clear();
        pool->currentObjectGenerattionCount = 0;
        pool->NoOfObjectsToBeCreated = n;
        // With 0 or 1 as the count no copy is made and the result is null, which callers have to
        // expect.
        EXPECT_EQ(pool->GetBulletObject(), nullptr);
    }
    EXPECT_TRUE(eng::Log::contains("keeps no copies"));
}

}  // namespace
}  // namespace tbtest
