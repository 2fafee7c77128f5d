// Still opaque geometry is merged per area and material; what moves or goes leaves its batch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/platform/screen.h"
#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/render_system.h"
#include "engine/render/shader_globals.h"
#include "gl_fixture.h"

using namespace eng;

namespace {

class StaticBatching : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::setEcho(false);
        Shader::clearGlobals();
        Screen::setSize(320, 180);
        Object* cam = Object::create("Main Camera");
        cam->setTag("MainCamera");
        cam->transform().setLocalPosition({0, 1, -10});
        cam->addComponent<Camera>()->clearFlags(CameraClear::SolidColor);
        Object* sun = Object::create("Sun");
        sun->transform().setLocalEulerAngles({50, -30, 0});
        sun->addComponent<Light>();
    }
    void TearDown() override { engine_.destroyAll(); }

    MeshRenderer* add(MeshShape s, Vec3 pos, const std::shared_ptr<Material>& m) {
        Object* o = Object::create("Prop");
        o->transform().setLocalPosition(pos);
        o->transform().setLocalEulerAngles({10, 25, 5});
        auto* f = o->addComponent<MeshFilter>();
        f->shape = s;
        f->size = {1.2f, 0.9f, 1.1f};
        auto* r = o->addComponent<MeshRenderer>();
        r->sharedMaterial(m);
        return r;
    }
    static std::shared_ptr<Material> material(ShaderKind k, Color c) {
        auto m = std::make_shared<Material>(k);
        m->color(c);
        return m;
    }
    static void frames(RenderSystem& rs, int n) {
        for (int i = 0; i < n; ++i) rs.prepare(320, 180);
    }

    Engine engine_;
};

TEST_F(StaticBatching, StillItemsJoinOneBatchPerMaterialAndLeaveItWhenTheyChange) {
    auto rock = material(ShaderKind::Scenery, {0.5f, 0.5f, 0.5f});
    auto paint = material(ShaderKind::Standard, {1, 0, 0});
    auto glass = material(ShaderKind::Transparent, {1, 1, 1, 0.5f});
    std::vector<MeshRenderer*> rocks;
    // All within one area (areas start at whole multiples of their size).
    for (int i = 0; i < 4; ++i) rocks.push_back(add(MeshShape::Box, {4.0f + 2 * i, 0, 5}, rock));
    add(MeshShape::Sphere, {7, 2, 5}, paint);
    add(MeshShape::Box, {7, -2, 5}, glass);
    RenderSystem rs(std::make_unique<NullRenderer>());
    auto opaque = [&] { return rs.lastFrame().passes.at(0).opaque.size(); };

    frames(rs, StaticBatcher::kStillFrames);
    EXPECT_EQ(rs.batcher().batchCount(), 0) << "not still for long enough yet";
    EXPECT_EQ(opaque(), 5u);
    frames(rs, 1);
    EXPECT_EQ(rs.batcher().batchCount(), 1) << "the lone sphere and the glass stay apart";
    EXPECT_EQ(rs.batcher().batchedItems(), 4);
    EXPECT_EQ(opaque(), 2u);
    EXPECT_EQ(rs.lastFrame().passes.at(0).transparent.size(), 1u);

    // Moved, given another material, switched off: each leaves at once.
    rocks[0]->transform().setLocalPosition({4, 0.5f, 5});
    frames(rs, 1);
    EXPECT_EQ(rs.batcher().batchedItems(), 3);
    EXPECT_EQ(opaque(), 3u);
    rocks[1]->sharedMaterial(paint);
    frames(rs, 1);
    EXPECT_EQ(rs.batcher().batchedItems(), 2);
    rocks[2]->setEnabled(false);
    frames(rs, 1);
    EXPECT_EQ(rs.batcher().batchCount(), 0) << "one item left is drawn as it is";
    EXPECT_EQ(opaque(), 4u);

    // The moved rock and the repainted one come back once still again, for twice as long as
    // the first time: one to the last rock, one to the sphere of its new material.
    frames(rs, StaticBatcher::kStillFrames + 2);
    EXPECT_EQ(rs.batcher().batchedItems(), 0);
    frames(rs, StaticBatcher::kStillFrames);
    EXPECT_EQ(rs.batcher().batchCount(), 2);
    EXPECT_EQ(rs.batcher().batchedItems(), 4);
}

TEST_F(StaticBatching, ItemsFarApartFallIntoBatchesOfTheirOwnAreas) {
    auto rock = material(ShaderKind::Scenery, {0.5f, 0.5f, 0.5f});
    for (float x : {0.f, 2.f, 200.f, 202.f}) add(MeshShape::Box, {x, 0, 5}, rock);
    RenderSystem rs(std::make_unique<NullRenderer>());
    frames(rs, StaticBatcher::kStillFrames + 1);
    EXPECT_EQ(rs.batcher().batchCount(), 2);
    EXPECT_EQ(rs.batcher().batchedItems(), 4);
}

// The merged mesh, in world coordinates, puts the pixels of the items drawn one by one on screen,
// lit and bent by the curved world (each vertex bends by its world position).
TEST_F(StaticBatching, BatchedGeometryDrawsThePixelsOfTheItemsDrawnOneByOne) {
    auto& ctx = tbtest::glContext(320, 180);
    if (!ctx.ok()) GTEST_SKIP() << ctx.error;
    std::string error;
    auto gl = createGlRenderer(&Window::glProcAddress, &error);
    ASSERT_TRUE(gl) << error;
    const int w = ctx.window->width(), h = ctx.window->height();
    Screen::setSize(w, h);
    Shader::setGlobalFloat("_CurvatureX", 0.002f);
    Shader::setGlobalFloat("_CurvatureY", -0.001f);
    Shader::setGlobalFloat("_Dist", 1);
    auto rock = material(ShaderKind::Scenery, {0.6f, 0.55f, 0.5f});
    auto leaves = material(ShaderKind::SceneryUnlit, {0.2f, 0.7f, 0.3f});
    for (int i = 0; i < 6; ++i) {
        add(MeshShape::Box, {0.6f + 2.4f * i, -1.5f, 8.0f + 3 * i}, rock);
        add(MeshShape::Sphere, {0.6f + 2.4f * i, 1.5f, 8.0f + 3 * i}, leaves);
    }
    RenderSystem rs(std::move(gl));
    auto draw = [&] {
        rs.render();
        tbtest::Image img;
        EXPECT_TRUE(rs.renderer().readFrame(img.rgba, img.width, img.height));
        return img;
    };
    tbtest::Image single = draw();
    ASSERT_EQ(rs.batcher().batchCount(), 0);
    for (int i = 0; i < StaticBatcher::kStillFrames; ++i) rs.render();
    tbtest::Image batched = draw();
    ASSERT_EQ(rs.batcher().batchCount(), 2);
    EXPECT_EQ(rs.renderer().stats().drawCalls, 2);
    int covered = 0, differ = 0, worst = 0;
    const uint8_t* background = single.at(0, h - 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t *a = single.at(x, y), *b = batched.at(x, y);
            covered += !std::equal(a, a + 3, background);
            int d = std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
            differ += d > 0;
            worst = std::max(worst, d);
        }
    EXPECT_GT(covered, 500);
    // World positions computed before the shader instead of in it may round differently: a
    // channel one step off on a few pixels, an edge pixel now and then.
    EXPECT_LT(differ, covered / 200) << differ << " differ, worst by " << worst;
}

}  // namespace
