// The scenery behaviours placed by a scene file alone, as docs/scenery.md shows them: every
// field set from the file, enumerations by name, and template lists for the spawner.
#include <fstream>

#include "engine/render/camera.h"
#include "engine/scene/scene_manager.h"
#include "scenery/auto_move_and_rotate.h"
#include "scenery/curve_controller.h"
#include "scenery/object_creator_on_scene.h"
#include "scenery/object_rotate.h"
#include "scenery/pool_manager.h"
#include "scenery_fixture.h"
#include "tests/engine/store/temp_dir.h"

namespace tbtest {
namespace {

using namespace game;

// Each test writes its own scene file under one of the two names in the build list, Ride or Bad,
// and loads it through a real SceneManager. The content lives in a temporary folder that belongs
// to this one test.
class ScenePlacement : public SceneryTest {
  protected:
    ScenePlacement() : scenes(dir.str()) {}
    void SetUp() override {
        // The base set-up runs first because it clears the log and the shader globals. What a test
        // later finds there was then put there by its own scene.
        SceneryTest::SetUp();
        engine.addSystem(&scenes);
        write("build.json", R"({"scenes": ["Ride", "Bad"]})");
        // A failed ASSERT in SetUp makes gtest skip the test body, so no test runs against an
        // empty build list.
        ASSERT_TRUE(scenes.loadBuildList());
        // The End child sits 1 up and 12 ahead of the piece. The spawner test relies on these
        // numbers for the cursor position it expects.
        write("templates/pieces/Ramp.json", R"({
          "name": "Ramp",
          "children": [{"name": "End", "position": [0, 1, 12]}]
        })");
    }
    void TearDown() override {
        // Objects go first, while the scene system is still registered. The system must then leave
        // the engine, because scenes is a member of this class and is destroyed before the base
        // class's engine, which would otherwise keep a dangling pointer.
        engine.destroyAll();
        engine.removeSystem(&scenes);
        SceneryTest::TearDown();
    }
    void write(const std::string& rel, const std::string& text) {
        // An ofstream does not create folders, so the parent folders are made first; a path such
        // as templates/pieces/Ramp.json needs two of them.
        std::filesystem::create_directories(std::filesystem::path(dir.file(rel)).parent_path());
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before a test loads it.
        std::ofstream(dir.file(rel)) << text;
    }
    // Must stay declared before scenes: members are constructed in declaration order, and scenes
    // takes its root path from dir.
    TempDir dir;
    eng::SceneManager scenes;
};

TEST_F(ScenePlacement, AFileAlonePlacesTheBendTheSpawnerAndTheMovers) {
    write("scenes/Ride.json", R"({
      "objects": [
        {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
        {"name": "Bike", "tag": "Player"},
        {"name": "CurvedWorld", "components": [{"type": "CurveController",
          "EndX": 0.0015, "EndY": 0.001, "SpeedToChange": 0.5, "TimeToChange": 6,
          "Distance": 0.01, "canUpdate": true}]},
        {"name": "Cursor", "children": [{"name": "Pieces", "components": [{
          "type": "ObjectCreatorOnScene",
          "EasyObjects": [{"template": "pieces/Ramp"}, {"template": "pieces/Ramp"},
                          {"template": "pieces/Ramp"}, {"template": "pieces/Ramp"},
                          {"template": "pieces/Ramp"}],
          "HardObjects": [{"template": "pieces/Ramp"}],
          "SwitchObjectTime": 90, "SelectedGenType": "NewObjectEveryTime",
          "currentSelection": "EndObjectPosition", "DistanceToCreate": 12,
          "DistanceToStopCreating": 80, "CreateObjectsOnStartCount": 3,
          "DestroyCountLimit": 8, "DestroyDelayTime": 2}]}]},
        {"name": "Pool", "components": [{"type": "PoolManager", "NoOfObjectsToBeCreated": 4,
          "ObjectToCreate": {"template": "pieces/Ramp"}, "NameToAppend": "ramp"}]},
        {"name": "Cloud", "components": [{"type": "AutoMoveAndRotate",
          "moveUnitsPerSecond": {"value": [1, 0, 0], "space": "World"},
          "ignoreTimescale": true}]},
        {"name": "Mill", "components": [{"type": "ObjectRotate", "speedVector": [0, 0, 30],
          "space": "Self"}]}
      ]
    })");
    std::string err;
    ASSERT_TRUE(scenes.loadSceneNow("Ride", &err)) << err;
    // The values below that are worked out at run time, such as the curvature and the placed
    // pieces, need one frame after the load.
    frame();
    auto* curve = eng::Object::find("CurvedWorld")->getComponent<CurveController>();
    EXPECT_FLOAT_EQ(curve->EndX, 0.0015f);
    EXPECT_TRUE(curve->canUpdate);
    EXPECT_NE(curve->camTrans.get(), nullptr);
    // SetUp cleared the globals, so a value other than 0 was written by this scene.
    EXPECT_NE(eng::Shader::getGlobalFloat("_CurvatureX"), 0.f);

    auto* spawner = eng::Object::find("Cursor/Pieces")->getComponent<ObjectCreatorOnScene>();
    EXPECT_EQ(spawner->SelectedGenType, Generationtype::NewObjectEveryTime);
    EXPECT_EQ(spawner->currentSelection, ReferencePoint::EndObjectPosition);
    EXPECT_EQ(spawner->EasyObjects.size(), 5u);
    EXPECT_EQ(spawner->CreatedObjCount, 3);  // placed end to end at the first frame
    // The cursor starts at the origin and moves on by the End offset of each piece: 3 x (0, 1, 12)
    // = (0, 3, 36).
    EXPECT_EQ(eng::Object::find("Cursor")->transform().position(), (eng::Vec3{0, 3, 36}));

    auto* pool = eng::Object::find("Pool")->getComponent<PoolManager>();
    // The pooled object carries the name from NameToAppend, not the template's own name, Ramp.
    EXPECT_EQ(pool->GetBulletObject()->name(), "ramp");

    auto* cloud = eng::Object::find("Cloud")->getComponent<AutoMoveAndRotate>();
    EXPECT_EQ(cloud->moveUnitsPerSecond.space, Space::World);
    // The scene file does not set rotateDegreesPerSecond, so this checks the default space beside
    // the World given for the movement.
    EXPECT_EQ(cloud->rotateDegreesPerSecond.space, Space::Self);
    EXPECT_EQ(eng::Object::find("Mill")->getComponent<ObjectRotate>()->space, Space::Self);
}

// The load covers all the snippets, but movement is measured for just three of them: the cloud,
// the buoy and the windmill.
TEST_F(ScenePlacement, TheAmbientSnippetsOfTheGuideLoadAndMove) {
    write("scenes/Ride.json", R"({"objects": [
      {"name": "Windmill", "components": [{"type": "ObjectRotate", "speedVector": [0, 0, 40]}]},
      {"name": "Buoy", "components": [{"type": "TrignometricMovement",
        "CheckForSin_Y_Move": true, "MovementDistance": [0, 0.3, 0], "MovementFrequency": [0, 1.5, 0],
        "CheckForSin_Z_Rotate": true, "RoationAngle": [0, 0, 6], "RotationFrequency": [0, 0, 1.2]}]},
      {"name": "Cloud", "components": [{"type": "AutoMoveAndRotate",
        "moveUnitsPerSecond": {"value": [0.8, 0, 0], "space": "World"}}]},
      {"name": "Sky", "components": [{"type": "SkyRotate", "skyMaterial": {"shader": "Sky"}, "Speed": 1.5}]},
      {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
        {"name": "TapToPlay", "components": [{"type": "RectTransform"}], "children": [
          {"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "Tap"}]}]}]},
      {"name": "TapToPlay", "components": [{"type": "blinkingText",
        "targettext": ["Canvas/TapToPlay/Label"]}]}
    ]})");
    std::string err;
    ASSERT_TRUE(scenes.loadSceneNow("Ride", &err)) << err;
    // Start positions are read after the load and before time runs, so the checks below measure
    // the change over one second.
    eng::Vec3 cloud = eng::Object::find("Cloud")->transform().position();
    eng::Vec3 buoy = eng::Object::find("Buoy")->transform().position();
    runFor(1);
    // 0.8 units a second for 1 s gives 0.8. The tolerance of 0.02 allows for one frame more or
    // less, which is 0.8 / 60, about 0.013.
    EXPECT_NEAR(eng::Object::find("Cloud")->transform().position().x - cloud.x, 0.8, 0.02);
    EXPECT_NE(eng::Object::find("Buoy")->transform().position().y, buoy.y);
    // 40 degrees a second for 1 s; one frame is about 0.67 degrees, inside the tolerance of 1.
    EXPECT_NEAR(eng::Object::find("Windmill")->transform().localEulerAngles().z, 40, 1);
}

TEST_F(ScenePlacement, AnUnknownModeNameIsRefusedWithTheFileObjectAndField) {
    write("scenes/Bad.json", R"({"objects": [{"name": "Pieces", "components": [
        {"type": "ObjectCreatorOnScene", "currentSelection": "Sideways"}]}]})");
    std::string err;
    EXPECT_FALSE(scenes.loadSceneNow("Bad", &err));
    EXPECT_NE(err.find("Bad.json"), std::string::npos) << err;
    EXPECT_NE(err.find("Pieces"), std::string::npos) << err;
    EXPECT_NE(err.find("currentSelection"), std::string::npos) << err;
    // The file holds only the wrong name, Sideways, so finding EndObjectPosition shows that the
    // message also offers a valid name.
    EXPECT_NE(err.find("EndObjectPosition"), std::string::npos) << err;
}

TEST_F(ScenePlacement, EditorChecksNameTheFaultsOfASpawnerWhenTheSceneLoads) {
    write("scenes/Ride.json", R"({"objects": [{"name": "Pieces", "components": [
        {"type": "ObjectCreatorOnScene"}, {"type": "CurveController"}]}]})");
    std::string err;
    // The load still succeeds: these faults are reported in the log and do not refuse the scene,
    // unlike an unknown enumeration name.
    ASSERT_TRUE(scenes.loadSceneNow("Ride", &err)) << err;
    EXPECT_TRUE(eng::Log::contains("no templates in EasyObjects or HardObjects"));
    // Pieces is a root object here, so the spawner has no parent to use as its cursor.
    EXPECT_TRUE(eng::Log::contains("the cursor is the parent object, and it has none"));
    EXPECT_TRUE(eng::Log::contains("TimeToChange is not above 0"));
}

}  // namespace
}  // namespace tbtest
