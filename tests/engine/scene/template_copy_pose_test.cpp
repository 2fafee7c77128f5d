// A template copy placed by its scene file: the scene builder writes the copy's own position,
// rotation and scale after the copied children have already been placed under it, and the
// children's world poses follow.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/scene/scene_fixture.h"

namespace tbtest {
namespace {

class TemplateCopyPose : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        engine.addSystem(&scenes);
        write("build.json", R"({"scenes": ["A"]})");
        ASSERT_TRUE(scenes.loadBuildList());
    }
    void TearDown() override {
        engine.destroyAll();
        engine.removeSystem(&scenes);
        eng::Log::setEcho(true);
    }
};

TEST_F(TemplateCopyPose, ChildrenOfAPlacedCopyFollowIt) {
    write("templates/things/Arm.json", R"({"name": "Arm", "position": [1, 1, 1],
      "children": [{"name": "Hand", "position": [0, 2, 0],
                    "children": [{"name": "Finger", "position": [0, 0, 1]}]}]})");
    write("scenes/A.json", R"({"objects": [
      {"template": "things/Arm", "name": "Placed", "position": [10, 0, 0],
       "rotation": [0, 90, 0], "scale": [2, 2, 2]},
      {"template": "things/Arm"}]})");
    std::string error;
    ASSERT_TRUE(scenes.loadSceneNow("A", &error)) << error;

    auto near = [](eng::Vec3 a, eng::Vec3 b) { return (a - b).magnitude() < 1e-4f; };
    eng::Object* hand = eng::Object::find("Placed/Hand");
    eng::Object* finger = eng::Object::find("Placed/Hand/Finger");
    ASSERT_TRUE(hand && finger);
    EXPECT_TRUE(near(hand->transform().position(), {10, 4, 0})) << hand->transform().position().y;
    // Forward turned by the yaw of 90 degrees is +x, twice as long.
    EXPECT_TRUE(near(finger->transform().position(), {12, 4, 0}));
    EXPECT_TRUE(near(finger->transform().lossyScale(), {2, 2, 2}));
    EXPECT_NEAR(finger->transform().eulerAngles().y, 90.f, 1e-3f);

    eng::Object* plain = eng::Object::find("Arm/Hand/Finger");
    ASSERT_TRUE(plain);
    EXPECT_TRUE(near(plain->transform().position(), {1, 3, 2}));
}

}  // namespace
}  // namespace tbtest
