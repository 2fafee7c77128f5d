// The ambient movers: the sky's reset counter, the swing that snaps back at each reversal,
// blinking texts in and out of step, one-off colour picks, the survivor across scenes, real-
// time movers while paused, and the periodic and following movers.
#include <cmath>
#include <set>

#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/ui/text.h"
#include "scenery/auto_move_and_rotate.h"
#include "scenery/blinking_text.h"
#include "scenery/child_maker.h"
#include "scenery/destroy_me.h"
#include "scenery/dont_destroy_on_load.h"
#include "scenery/lerping.h"
#include "scenery/material_random_changer.h"
#include "scenery/meterialcolor_change.h"
#include "scenery/object_rotate.h"
#include "scenery/ping_pong_rotate.h"
#include "scenery/set_random_texture_to_material.h"
#include "scenery/sky_rotate.h"
#include "scenery/smooth_follow.h"
#include "scenery/smooth_random_noise.h"
#include "scenery/throw_ball.h"
#include "scenery/thrower.h"
#include "scenery/trignometric_movement.h"
#include "scenery/trignometric_scale.h"
#include "scenery_fixture.h"

namespace tbtest {
namespace {

using namespace game;

// Runs the scenery movers for a set number of frames or seconds and compares transforms, materials
// and component state with values worked out from the same settings. Objects mostly come from
// on(), and their fields are filled in before the first frame so that start-up code sees them.
// Some state outlives a single object: the time scale, the virtual axis and the static flag of
// DontDestroyOnLoad. The tests that change these put them back at the end, and the two that use
// physics also take their own system out of the engine.
class AmbientMotion : public SceneryTest {
  protected:
    template <class T>
    T* on(const char* name = "Prop") {
        return eng::Object::create(name)->addComponent<T>();
    }
    // Maps angles above 180 to negative ones, so 350 becomes -10 and a small backward turn
    // compares as less than 0.
    static float signedAngle(float a) { return a > 180 ? a - 360 : a; }
};

TEST_F(AmbientMotion, TheSkyCounterStartsAgainAtZeroInsteadOfWrapping) {
    auto* sky = on<SkyRotate>("Sky");
    sky->skyMaterial = std::make_shared<eng::Material>(eng::ShaderKind::Sky);
    sky->Speed = 100;
    std::vector<float> shown;
    for (int i = 0; i < 38; ++i) {
        frame(0.1);
        shown.push_back(sky->skyMaterial->getFloat("_Rotation"));
    }
    // A speed of 100 for 0.1 s adds 10 degrees a frame, and index 35 holds 350. The next step
    // would reach 360 but shows 0. The exact comparison there tells a reset from a subtraction of
    // 360, which could leave a rounding remainder.
    EXPECT_NEAR(shown[35], 350, 1e-3);
    EXPECT_EQ(shown[36], 0.f);
    EXPECT_NEAR(shown[37], 10, 1e-3);
}

TEST_F(AmbientMotion, PingPongSnapsToRestAtEachReversalAndEasesIntoTheOtherWay) {
    auto* p = on<pingPongRotate>();
    // Equal values fix the reversals at 2 s and 4 s, and the run times below are chosen to stop
    // just before or just after them.
    p->InvokeTime = {2, 2};
    p->rotateSpeed = 30;
    p->catchUpSpeed = 2;
    runFor(1.99);
    float before = signedAngle(p->transform().localEulerAngles().z);
    EXPECT_GT(before, 10);
    runFor(0.03);  // the reversal at 2 s
    EXPECT_FLOAT_EQ(p->rotateSpeed, -30);
    // The angle was above 10 a moment ago. At 30 degrees a second it could not swing back in 0.03
    // s, so it must have been set to rest. The margin of 1.5 covers the few frames turned since
    // then.
    EXPECT_LT(std::fabs(signedAngle(p->transform().localEulerAngles().z)), 1.5f);
    // Still turning forward a little while the speed eases over, then back.
    float eased = p->catchUp;
    // rotateSpeed flips at once, while catchUp is the speed that eases towards it and so has not
    // yet arrived at -30.
    EXPECT_GT(eased, -30);
    // Ends at about 3.92 s, shortly before the second reversal would snap the angle back to rest
    // and hide the backward swing.
    runFor(1.9);
    EXPECT_LT(p->catchUp, eased);
    EXPECT_LT(signedAngle(p->transform().localEulerAngles().z), 0);
    runFor(0.2);  // 4 s: the second reversal
    EXPECT_FLOAT_EQ(p->rotateSpeed, 30);
}

TEST_F(AmbientMotion, TextsOfOneBlinkerBlinkTogetherAndSeparateBlinkersStartApart) {
    eng::Object* o = eng::Object::create("Prompt");
    auto* blink = o->addComponent<blinkingText>();
    auto* a = eng::Object::create("A")->addComponent<eng::Text>();
    auto* b = eng::Object::create("B")->addComponent<eng::Text>();
    blink->targettext = {a, b};
    std::vector<blinkingText*> others;
    // Eight blinkers make it unlikely that all of them draw the same one of the four starting
    // values, which would fail the check for more than one phase.
    for (int i = 0; i < 8; ++i) others.push_back(on<blinkingText>("Other"));
    frame();
    std::set<float> phases;
    for (auto* x : others) phases.insert(x->timeCounter);
    EXPECT_GT(phases.size(), 1u);
    for (auto* x : others) {
        // One frame has already moved the counter on by 3 per second, so that step is taken off to
        // get back to the starting value.
        float start = x->timeCounter - eng::Time::deltaTime() * 3;
        EXPECT_TRUE(start == 100 || start == 125 || start == 150 || start == 175) << start;
    }
    int changes = 0;
    bool last = a->enabled();
    for (int i = 0; i < 240; ++i) {
        frame();
        EXPECT_EQ(a->enabled(), b->enabled());
        // A text shows while the sine of the counter is positive. Both texts read the same
        // counter, which is why they can never differ.
        EXPECT_EQ(a->enabled(), std::sin(blink->timeCounter) > 0);
        changes += a->enabled() != last;
        last = a->enabled();
    }
    EXPECT_GE(changes, 2);  // 4 s at 3 radians a second: about four half-waves
}

TEST_F(AmbientMotion, ColourPicksNeverUseTheLastColourAndMaterialPicksUseAny) {
    auto* tint = on<MeterialcolorChange>();
    for (int i = 0; i < 6; ++i) tint->materials.push_back(std::make_shared<eng::Material>());
    // With two colours and the last one left out, red is the only possible pick, so the result is
    // certain in spite of the random choice.
    tint->Colors = {eng::Color(1, 0, 0, 1), eng::Color(0, 0, 1, 1)};
    eng::Object* o = eng::Object::create("Rock");
    o->addComponent<eng::MeshRenderer>();
    auto* pick = o->addComponent<MaterialRandomChanger>();
    auto m0 = std::make_shared<eng::Material>(), m1 = std::make_shared<eng::Material>();
    pick->materials = {m0, m1};
    frame();
    for (auto& m : tint->materials) EXPECT_EQ(m->getColor("_TintColor"), eng::Color(1, 0, 0, 1));
    auto chosen = o->getComponent<eng::MeshRenderer>()->sharedMaterial();
    // Here the last entry can be picked too, so either material is right.
    EXPECT_TRUE(chosen == m0 || chosen == m1);
    // Lists with nothing to pick from change nothing.
    auto* empty = on<MeterialcolorChange>();
    // This one has a material but no colours, and the material must keep its white.
    empty->materials.push_back(std::make_shared<eng::Material>());
    frame();
    EXPECT_EQ(empty->materials[0]->getColor("_TintColor"), eng::Color::white());
}

TEST_F(AmbientMotion, OnlyTheFirstSurvivorOfTheRunIsKeptAcrossScenes) {
    // The flag is static and may still be set by code that ran earlier in the process. If it were,
    // the first object would count as a duplicate.
    DontDestroyOnLoad::created = false;
    eng::Object* first = eng::Object::create("Music");
    first->addComponent<DontDestroyOnLoad>();
    // Checked before any frame has run: adding the component is enough to mark the object.
    EXPECT_TRUE(first->survivesSceneLoad());
    engine.destroySceneObjects();  // a scene switch
    frame();
    eng::Object* second = eng::Object::create("OtherMusic");
    // The object is expected to be destroyed, and the reference then tests false where a plain
    // pointer would dangle.
    eng::Ref<eng::Object> secondRef(second);
    // The flag stays set across the scene switch, so this object is removed although its name
    // differs from the first. What counts is being first, not the name.
    second->addComponent<DontDestroyOnLoad>();
    frame();
    EXPECT_FALSE(secondRef);
    EXPECT_NE(eng::Object::find("Music"), nullptr);
    EXPECT_TRUE(eng::Log::contains("Dont destroy : OtherMusic"));
    DontDestroyOnLoad::created = false;
}

TEST_F(AmbientMotion, RealTimeMoversKeepTurningWhilePausedAndGameTimeOnesStop) {
    auto* real = on<AutoMoveAndRotate>("Real");
    real->ignoreTimescale = true;
    real->rotateDegreesPerSecond.value = {0, 90, 0};
    // World space keeps the path along z straight while the object turns. In its own space the
    // motion would curve, and the distance along z would not be 1.
    real->moveUnitsPerSecond = {{0, 0, 1}, Space::World};
    auto* game = on<AutoMoveAndRotate>("Game");
    game->rotateDegreesPerSecond.value = {0, 90, 0};
    auto* spin = on<ObjectRotate>("Spin");
    spin->speedVector = {0, 0, 45};
    // Half a second of normal time first puts the turning objects at about 45 degrees. The further
    // 90 degrees then end near 135, clear of the jump from 360 to 0 that would spoil the
    // subtraction.
    frame(0.5);
    eng::Time::setTimeScale(0);
    float realBefore = real->transform().eulerAngles().y;
    float gameBefore = game->transform().eulerAngles().y;
    float spinBefore = spin->transform().eulerAngles().z;
    float zBefore = real->transform().position().z;
    // Ten frames of 0.1 s make one real second, hence 90 degrees and 1 unit for the mover that
    // ignores the time scale. The other two see no time pass.
    for (int i = 0; i < 10; ++i) frame(0.1);
    EXPECT_NEAR(real->transform().eulerAngles().y - realBefore, 90, 0.1);
    EXPECT_NEAR(real->transform().position().z - zBefore, 1, 1e-3);
    EXPECT_FLOAT_EQ(game->transform().eulerAngles().y, gameBefore);
    EXPECT_FLOAT_EQ(spin->transform().eulerAngles().z, spinBefore);
    eng::Time::setTimeScale(1);
}

TEST_F(AmbientMotion, WavesSwingAboutTheStartAndTheScalePulsesAboutItsOwn) {
    auto* wave = on<TrignometricMovement>("Buoy");
    wave->transform().setPosition({1, 2, 3});
    wave->CheckForSin_Y_Move = true;  // y a sine, x and z cosines
    wave->MovementDistance = {0, 0.5f, 2};
    wave->MovementFrequency = {0, 2, 1};
    wave->CheckForSin_Z_Rotate = true;
    wave->RoationAngle = {0, 0, 10};
    wave->RotationFrequency = {0, 0, 1};
    auto* pulse = on<TrignometricScale>("Lamp");
    pulse->transform().setLocalScale({2, 2, 2});
    pulse->Speed = {0.5f, 0, 0};
    pulse->Frequency = {3, 0, 0};
    runFor(1.0);
    float t = eng::Time::time();
    eng::Vec3 p = wave->transform().position();
    EXPECT_NEAR(p.x, 1, 1e-4);  // amplitude 0: stays
    // The wave is added to the starting position. Near t = 1 this gives y = 2 + 0.5 * sin(2),
    // about 2.45, and z = 3 + 2 * cos(1), about 4.08.
    EXPECT_NEAR(p.y, 2 + 0.5f * std::sin(2 * t), 1e-4);
    EXPECT_NEAR(p.z, 3 + 2 * std::cos(t), 1e-4);
    EXPECT_NEAR(signedAngle(wave->transform().eulerAngles().z), 10 * std::sin(t), 1e-2);
    // The pulse runs on the time since the level was loaded, not on the total time used by the
    // wave above, so its expected value needs that clock.
    float ts = eng::Time::timeSinceLevelLoad();
    EXPECT_NEAR(pulse->transform().localScale().x, 2 + 0.5f * std::sin(3 * ts), 1e-4);
    EXPECT_FLOAT_EQ(pulse->transform().localScale().y, 2);
}

TEST_F(AmbientMotion, NoiseBobsWithinAQuarterAndTheTiltFollowsSteeringUpToElevenDegrees) {
    auto* bob = on<smoothRandomNoise>("Cloud");
    bob->transform().setLocalPosition({4, 1, 0});
    // The multiplier applies to the whole height and not just to the noise: 2 * (1 + perlinVal)
    // lies between 1.5 and 2.5 for a base height of 1.
    bob->posMultipler = 2;
    std::set<float> heights;
    for (int i = 0; i < 120; ++i) {
        frame();
        float y = bob->transform().localPosition().y;
        EXPECT_NEAR(y, 2 * (1 + bob->perlinVal), 1e-5);
        EXPECT_LE(std::fabs(bob->perlinVal), 0.25f + 1e-5);
        EXPECT_FLOAT_EQ(bob->transform().localPosition().x, 4);
        heights.insert(y);
    }
    // Noise stuck at one value would pass every check in the loop, so the number of different
    // heights proves that the object moves.
    EXPECT_GT(heights.size(), 10u);

    auto* tilt = on<lerping>("Flag");
    eng::Input::setVirtualAxis("Horizontal", 1);
    // The tilt eases towards its limit, so it needs time to come within 0.05 of 11 degrees at full
    // steering.
    runFor(2);
    EXPECT_NEAR(tilt->transform().localEulerAngles().x, 11, 0.05);
    eng::Input::setVirtualAxis("Horizontal", 0);
}

TEST_F(AmbientMotion, EffectsRemoveThemselvesAndChildMakersCopyOnce) {
    auto* fx = on<DestroyMe>("Puff");
    fx->time = 0.5f;
    eng::Ref<eng::Object> puff(&fx->gameObject());
    // The two runs straddle the lifetime of 0.5 s: still there at 0.45 s, gone by 0.55 s.
    runFor(0.45);
    EXPECT_TRUE(puff);
    runFor(0.1);
    EXPECT_FALSE(puff);

    auto* maker = on<ChildMaker>("Mill");
    maker->Obj.reset(makeTemplate("Blades"));
    // Many frames pass, so a maker that copied in each of them would end up with more than one
    // child.
    runFor(0.5);
    EXPECT_EQ(maker->transform().childCount(), 1);
    EXPECT_EQ(maker->transform().getChild(0)->gameObject().name(), "Blades(Clone)");
}

TEST_F(AmbientMotion, SmoothFollowSettlesBehindAndAboveItsTargetLookingAtIt) {
    eng::Object* target = eng::Object::create("Boat");
    target->transform().setPosition({10, 0, 0});
    target->transform().setEulerAngles({0, 90, 0});
    auto* cam = on<SmoothFollow>("Cam");
    cam->target.reset(&target->transform());
    cam->rotationDamping = 3;
    cam->heightDamping = 2;
    runFor(6);
    eng::Vec3 p = cam->transform().position();
    // The distance of 10 and the height of 5 are not set in this test. They come from
    // SmoothFollow's own defaults, and a change to those moves the expected position.
    EXPECT_NEAR(p.x, 0, 0.05);  // facing +x, so behind is -x
    EXPECT_NEAR(p.y, 5, 0.05);
    EXPECT_NEAR(p.z, 0, 0.05);
    eng::Vec3 look = cam->transform().forward();
    eng::Vec3 want = (target->transform().position() - p).normalized();
    EXPECT_NEAR(eng::Vec3::dot(look, want), 1, 1e-4);
}

TEST_F(AmbientMotion, TheBallWaitsForTAndFliesAgainstTheThrowersForwardDirection) {
    eng::PhysicsSystem physics;
    engine.addSystem(&physics);
    eng::Object* ball = eng::Object::create("Ball");
    ball->addComponent<eng::SphereCollider>();
    auto* body = ball->addComponent<eng::Rigidbody>();
    body->useGravity(false);
    auto* thrower = on<ThrowBall>("Hand");
    thrower->transform().setEulerAngles({0, 90, 0});  // facing +x
    thrower->Ball.reset(body);
    thrower->Force = 500;
    eng::Ref<eng::Object> hand(&thrower->gameObject());
    frame();
    // The ball is held kinematic until the key is pressed, so physics cannot move it early.
    EXPECT_TRUE(body->isKinematic());
    key("T");
    EXPECT_FALSE(body->isKinematic());
    runFor(0.1);
    EXPECT_LT(body->velocity().x, -1);
    EXPECT_NEAR(body->velocity().z, 0, 1e-3);
    // The thrower's object is still there about 4.8 s after the throw and gone about 0.3 s later,
    // which puts its removal near 5 s.
    runFor(4.7);
    EXPECT_TRUE(hand);
    runFor(0.3);
    EXPECT_FALSE(hand);
    // The engine holds a pointer to a local physics system. The objects go first, while the system
    // still exists, and it must then be removed before it leaves scope.
    engine.destroyAll();
    engine.removeSystem(&physics);
}

TEST_F(AmbientMotion, ATriggerThrowsTheBallBackOnlyWhenThePlayerRidesIn) {
    eng::PhysicsSystem physics;
    engine.addSystem(&physics);
    eng::Object* ball = eng::Object::create("Ball");
    // High above the zone and the riders, so nothing but the throw can give the ball any speed.
    ball->transform().setPosition({0, 50, 0});
    ball->addComponent<eng::SphereCollider>();
    auto* ballBody = ball->addComponent<eng::Rigidbody>();
    ballBody->useGravity(false);
    eng::Object* zone = eng::Object::create("Zone");
    zone->transform().setPosition({5, 0, 0});
    auto* box = zone->addComponent<eng::BoxCollider>();
    box->size({1, 4, 4});
    box->isTrigger(true);
    zone->addComponent<Thrower>()->BallRigidBody.reset(ballBody);
    // The order matters: nothing resets the ball's velocity between the rounds, so the untagged
    // rider has to come first, while 0 is still the right answer.
    for (const char* tag : {"Untagged", "Player"}) {
        eng::Object* rider = eng::Object::create("Rider");
        rider->setTag(tag);
        rider->addComponent<eng::SphereCollider>();
        auto* body = rider->addComponent<eng::Rigidbody>();
        body->useGravity(false);
        // At 5 units a second for 1.2 s the rider covers 6 units from the origin and so enters the
        // zone, which spans 4.5 to 5.5 on x.
        body->velocity({5, 0, 0});
        runFor(1.2);
        float vz = ballBody->velocity().z;
        if (std::string(tag) == "Player")
            EXPECT_NEAR(vz, -1500, 1);  // 1 kg: 1500 m/s back
        else
            EXPECT_EQ(vz, 0.f);
        eng::Object::destroy(rider);
        frame();
    }
    engine.destroyAll();
    engine.removeSystem(&physics);
}

TEST_F(AmbientMotion, ARandomTextureNeverPicksTheLastOne) {
    auto a = std::make_shared<eng::Texture>(1, 1), b = std::make_shared<eng::Texture>(1, 1);
    // If both textures were equally likely, twenty picks in a row would all give the first only
    // about once in a million runs.
    for (int i = 0; i < 20; ++i) {
        eng::Object* o = eng::Object::create("Crate");
        // Inactive while the renderer and the list are filled in. The pick happens on activation,
        // and the texture is checked without running a frame.
        o->setActive(false);
        auto* r = o->addComponent<eng::MeshRenderer>();
        auto* set = o->addComponent<SetRandomTextureToMaterial>();
        set->render.reset(r);
        set->Tex = {a, b};
        o->setActive(true);
        EXPECT_EQ(r->material()->getTexture("_mask3"), a);
    }
}

}  // namespace
}  // namespace tbtest
