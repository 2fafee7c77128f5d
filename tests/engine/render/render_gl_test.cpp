// Drawing through OpenGL in a hidden window (Mesa's software renderer under Xvfb).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <limits>

#include "engine/render/draw_list.h"
#include "engine/render/gl_api.h"
#include "engine/render/quality.h"
#include "engine/render/shader_globals.h"
#include "gl_fixture.h"

#define STBI_ONLY_PNG
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

using namespace eng;
using tbtest::Image;

namespace {

// Creates the folder on each call, which does nothing when it already exists, so callers can write
// a file to the returned path straight away.
std::string outDir() {
    std::string d = std::string(TB_BINARY_DIR) + "/test_output/render";
    std::filesystem::create_directories(d);
    return d;
}

// Fixture for drawing tests. A test builds a SceneFrame with frame(), passes it to draw() to get
// the pixels back, and judges them with centroid() or by reading single pixels. The renderer
// belongs to the context, so a setting made on it, such as the scene scale, lasts beyond one draw
// and has to be put back by the test.
class GlTest : public ::testing::Test {
  protected:
    // GTEST_SKIP returns from here and keeps the test body from running, so tests may rely on a
    // working ctx_ and a real size. The globals are cleared because frame() copies the curvature
    // values into each pass, and a bend set by an earlier test would otherwise shift the picture.
    void SetUp() override {
        ctx_ = &tbtest::glContext(320, 180, gles());
        if (!ctx_->ok()) GTEST_SKIP() << "no OpenGL context: " << ctx_->error;
        width_ = ctx_->window->width();
        height_ = ctx_->window->height();
        Shader::clearGlobals();
    }
    // Chooses the kind of context. SetUp calls it after construction is complete, so an override
    // in a derived fixture takes effect.
    virtual bool gles() const { return false; }

    // One camera looking along +z from (0, 1, -10).
    CameraData camera() const {
        CameraData c;
        c.position = {0, 1, -10};
        c.fieldOfView = 60;
        c.clearFlags = CameraClearFlags::SolidColor;
        c.backgroundColor = {0, 0, 0, 1};
        return c;
    }

    // Reads the curvature globals at the moment it is called, so a test must set them before
    // building the frame, not just before drawing it. Without a light, hasLight is false and
    // f.light keeps its default. A light that is given is copied into the frame and also handed to
    // the pass by pointer.
    SceneFrame frame(const CameraData& cam, const std::vector<DrawItem>& items, int quality,
                     const LightData* light = nullptr) {
        SceneFrame f;
        f.quality = quality;
        f.hasLight = light != nullptr;
        if (light) f.light = *light;
        PassOptions o;
        o.quality = quality;
        o.light = light;
        o.curvatureX = Shader::getGlobalFloat("_CurvatureX");
        o.curvatureY = Shader::getGlobalFloat("_CurvatureY");
        o.curveDistance = Shader::getGlobalFloat("_Dist");
        // The cast keeps the aspect ratio a fraction: 320 by 180 gives 1.78, where integer
        // division would give 1.
        f.passes.push_back(
            prepareCameraPass(cam, cam, float(width_) / height_, items, f.environment, o));
        return f;
    }

    // Renders one frame and reads it back. The error state is checked once after rendering and
    // again after the readback, so a failure shows which of the two caused it. The checks are
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    Image draw(const SceneFrame& f, const std::vector<OverlayFn>& overlays = {}) {
        ctx_->renderer->render(f, overlays, width_, height_);
        EXPECT_EQ(gl::GetError(), static_cast<GLenum>(GL_NO_ERROR)) << "while drawing";
        Image img;
        EXPECT_TRUE(ctx_->renderer->readFrame(img.rgba, img.width, img.height));
        EXPECT_EQ(gl::GetError(), static_cast<GLenum>(GL_NO_ERROR));
        return img;
    }

    // Keeps a picture for a person to look at; no test reads these files back.
    void save(const Image& img, const std::string& name) {
        writePng(outDir() + "/" + name, img.rgba.data(), img.width, img.height);
    }

    // The item holds raw pointers, so the caller must keep the mesh and material alive until the
    // last draw that uses them. Passing a temporary material here would leave the pointer
    // dangling.
    static DrawItem item(const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& mat,
                         Vec3 pos, Vec3 scale = {1, 1, 1}, Quat rot = {}) {
        DrawItem d;
        d.mesh = mesh.get();
        d.material = mat.get();
        d.world = Mat4::trs(pos, rot, scale);
        return d;
    }

    // Plain coloured material. The result is unlit just by default: several tests pass a lit kind
    // and use this as a short way to set the colour.
    static std::shared_ptr<Material> unlit(Color c, ShaderKind kind = ShaderKind::Unlit) {
        auto m = std::make_shared<Material>(kind);
        m->color(c);
        return m;
    }

    // Mean x and y of the pixels whose channel `ch` is above 128 and the others below it.
    static bool centroid(const Image& img, int ch, float& cx, float& cy, int* count = nullptr) {
        // Sums are kept in double and divided at the end. With no matching pixel the result is
        // false and cx and cy are left as they were, so callers check the result before using
        // them.
        double sx = 0, sy = 0;
        int n = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                const uint8_t* p = img.at(x, y);
                // The modulo picks the other two channels: for channel 2 they are 0 and 1. White
                // or grey pixels fail the test because all their channels are alike, and a value
                // of exactly 128 counts as neither on nor off.
                bool on = p[ch] > 128 && p[(ch + 1) % 3] < 128 && p[(ch + 2) % 3] < 128;
                if (on) sx += x, sy += y, ++n;
            }
        // Stored before the early return, so a caller that ignores the result still gets a count
        // of 0 for an empty picture.
        if (count) *count = n;
        if (!n) return false;
        cx = float(sx / n), cy = float(sy / n);
        return true;
    }

    tbtest::GlContext* ctx_ = nullptr;
    int width_ = 0, height_ = 0;
};

TEST_F(GlTest, CameraLookingAlongZShowsPlusXOnTheRightAndPlusYUp) {
    auto box = Mesh::box();
    auto red = unlit({1, 0, 0}), green = unlit({0, 1, 0});
    // With a vertical field of view of 60 degrees, the view at 10 m reaches 5.77 m up and, at
    // 16:9, 10.26 m sideways from the centre. The red box, 3 m to the right, then lands near 0.65
    // of the width, and the green one, 3 m above the camera, near 0.76 of the height. The limits
    // below leave room around both.
    Image img = draw(frame(camera(), {item(box, red, {3, 1, 0}), item(box, green, {0, 4, 0})}, 0));
    save(img, "handedness.png");
    float rx, ry, gx, gy;
    ASSERT_TRUE(centroid(img, 0, rx, ry));
    ASSERT_TRUE(centroid(img, 1, gx, gy));
    EXPECT_GT(rx, width_ * 0.6f);  // +x on the right
    EXPECT_NEAR(ry, height_ * 0.5f, height_ * 0.08f);
    EXPECT_GT(gy, height_ * 0.6f);  // +y up (readback rows run from the bottom)
    EXPECT_NEAR(gx, width_ * 0.5f, width_ * 0.05f);
}

TEST_F(GlTest, BackFacesAreCulledAndFrontFacesDrawn) {
    // A quad faces -z, towards this camera; turned half round it shows its back and vanishes.
    auto quad = Mesh::quad(4, 4);
    auto red = unlit({1, 0, 0});
    int front = 0, back = 0;
    float x, y;
    // Just the counts matter in this test. When nothing is drawn, x and y stay unset, and they are
    // never read.
    centroid(draw(frame(camera(), {item(quad, red, {0, 1, 0})}, 0)), 0, x, y, &front);
    centroid(
        draw(frame(camera(), {item(quad, red, {0, 1, 0}, {1, 1, 1}, Quat::euler(0, 180, 0))}, 0)),
        0, x, y, &back);
    // At 180 rows a metre is about 15.6 pixels at this distance, so the 4 m quad covers close to
    // 3900 pixels and the limit leaves a wide margin.
    EXPECT_GT(front, 1000);
    EXPECT_EQ(back, 0);
}

TEST_F(GlTest, SceneryShaderBendsByTheCurvatureGlobalsAndNotAtZero) {
    auto quad = Mesh::quad(6, 6);
    auto scenery = unlit({1, 0, 0}, ShaderKind::SceneryUnlit);
    auto plain = unlit({0, 1, 0}, ShaderKind::Unlit);
    CameraData cam = camera();
    cam.farClip = 500;
    // Both quads 60 m ahead of the camera; only the scenery one may move.
    std::vector<DrawItem> items{item(quad, scenery, {0, 8, 50}), item(quad, plain, {0, -6, 50})};
    struct Case {
        float cx, cy, dist;
        int dirX, dirY;  // expected movement of the scenery quad
    };
    const Case cases[] = {
        {0, 0, 1, 0, 0},                                 // no bend at zero curvature
        {0.002f, 0, 0, 0, 0},                            // none at zero distance either
        {0.002f, 0, 1, 1, 0},                            // 0.002 * 60^2 = 7.2 m to the right
        {-0.002f, 0, 1, -1, 0}, {0, -0.001f, 1, 0, -1},  // down
    };
    float baseX = 0, baseY = 0, plainX0 = 0, plainY0 = 0;
    for (const Case& c : cases) {
        // The globals have to be set before frame() runs below, since it copies them into the
        // pass. That is why the frame is built anew for each case while the items are shared.
        Shader::setGlobalFloat("_CurvatureX", c.cx);
        Shader::setGlobalFloat("_CurvatureY", c.cy);
        Shader::setGlobalFloat("_Dist", c.dist);
        Image img = draw(frame(cam, items, 0));
        float sx = 0, sy = 0, px, py;
        ASSERT_TRUE(centroid(img, 0, sx, sy)) << c.cx << " " << c.cy;
        ASSERT_TRUE(centroid(img, 1, px, py));
        // The first case is the straight picture that the later ones are measured against, so the
        // entry without a bend must stay first in the table.
        if (&c == &cases[0]) {
            baseX = sx, baseY = sy, plainX0 = px, plainY0 = py;
            save(img, "curve_none.png");
            continue;
        }
        if (&c == &cases[2]) save(img, "curve_right.png");
        EXPECT_NEAR(px, plainX0, 0.5f);  // the Unlit quad never bends
        EXPECT_NEAR(py, plainY0, 0.5f);
        // Multiplying by the direction lets one comparison serve both ways: a move from 160 to 150
        // with direction -1 gives +10. A metre at 60 m is about 2.6 pixels at 180 rows, so the 7.2
        // m bend moves the quad some 19 pixels and the 3.6 m drop about 9, both above the limit of
        // 5.
        auto check = [](int dir, float now, float base) {
            if (dir == 0)
                EXPECT_NEAR(now, base, 0.5f);
            else
                EXPECT_GT((now - base) * dir, 5.0f);
        };
        check(c.dirX, sx, baseX);
        check(c.dirY, sy, baseY);
    }
}

// A mesh whose triangles each have one colour has its colour and light computed per vertex;
// one whose vertex colours differ within a triangle (here only in alpha, which an opaque
// shader ignores) per pixel. Both must put the same pixels on screen, lit or not, bent or not.
TEST_F(GlTest, ColourAndLightPerVertexDrawTheSamePixelsAsPerPixel) {
    auto flat = Mesh::sphere(3, 16, 12);
    auto mixed = std::make_shared<Mesh>(*flat);
    mixed->colors.assign(mixed->positions.size(), Color::white());
    // Changing every second vertex makes neighbours differ, which is what puts this copy on the
    // per-pixel path while its visible colour stays white.
    for (size_t i = 0; i < mixed->colors.size(); i += 2) mixed->colors[i].a = 0.5f;
    mixed->apply();
    LightData light;
    light.shadows = false;
    light.color = {1.0f, 0.9f, 0.8f, 1};
    CameraData cam = camera();
    cam.farClip = 500;
    // The sphere is 22 m ahead of the camera, so a bending shader moves it by about 0.001 * 22^2 =
    // 0.48 m sideways and half as much down. That is enough to exercise the bend and keep the
    // sphere in view.
    Shader::setGlobalFloat("_CurvatureX", 0.001f);
    Shader::setGlobalFloat("_CurvatureY", -0.0005f);
    Shader::setGlobalFloat("_Dist", 1);
    for (ShaderKind kind :
         {ShaderKind::Standard, ShaderKind::Scenery, ShaderKind::Unlit, ShaderKind::SceneryUnlit}) {
        auto mat = unlit({0.9f, 0.5f, 0.3f}, kind);
        mat->setColor("_TintColor", {0.8f, 1.0f, 0.9f, 1});
        Image a = draw(frame(cam, {item(flat, mat, {-3, 1, 12})}, 0, &light));
        Image b = draw(frame(cam, {item(mixed, mat, {-3, 1, 12})}, 0, &light));
        int covered = 0, differ = 0, worst = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x) {
                const uint8_t *p = a.at(x, y), *q = b.at(x, y);
                if (p[0] || p[1] || p[2]) ++covered;
                // The largest difference of the three channels stands for the pixel, so a pixel
                // counts once in differ however many of its channels are off.
                int d =
                    std::max({std::abs(p[0] - q[0]), std::abs(p[1] - q[1]), std::abs(p[2] - q[2])});
                differ += d > 0;
                worst = std::max(worst, d);
            }
        // Guards the comparison itself: two nearly empty pictures would agree without proving
        // anything.
        EXPECT_GT(covered, 1000) << shaderKindName(kind);
        // Rounding may move a channel by one step on a few pixels, never more.
        EXPECT_LE(worst, 1) << shaderKindName(kind);
        // The limit is 2 percent of the covered pixels: with 2000 covered, fewer than 40 may
        // differ.
        EXPECT_LT(differ, covered / 50) << shaderKindName(kind);
    }
}

TEST_F(GlTest, HighQualityAddsShadowsAndSmoothEdges) {
    auto box = Mesh::box();
    auto ground = std::make_shared<Material>(ShaderKind::Standard);
    ground->color({0.8f, 0.8f, 0.8f});
    auto white = std::make_shared<Material>(ShaderKind::Standard);
    LightData light;
    // The light falls mostly down and a little towards +z. From the underside of the box at 1.75 m
    // the shadow shifts by 0.2 * 1.75 = 0.35 m, which is why the ground point probed below is at z
    // 0.3 and not 0.
    light.direction = Vec3{0, -1, 0.2f}.normalized();
    CameraData cam = camera();
    cam.position = {0, 4, -10};
    cam.rotation = Quat::euler(20, 0, 0);
    // A floating box over a wide slab: its shadow falls right below it.
    std::vector<DrawItem> items{item(box, ground, {0, -0.5f, 0}, {20, 1, 20}),
                                item(box, white, {0, 2, 0}, {2, 0.5f, 2})};
    Image low = draw(frame(cam, items, 0, &light));
    Image high = draw(frame(cam, items, 1, &light));
    save(low, "quality0.png");
    save(high, "quality1.png");
    // Project the ground point below the box to find its pixel.
    Mat4 vp = cam.projectionMatrix(float(width_) / height_) * cam.viewMatrix();
    // The top of the slab is at y 0. The line of sight to this point passes the near side of the
    // box at about 0.5 m, well below its underside, so the pixel shows ground and not the box.
    Vec3 ndc = vp.transformPoint({0, 0, 0.3f});
    // Maps -1..1 to pixels, so 0 becomes 160 at a width of 320. Row 0 is the bottom, the same as
    // in the image read back, so y needs no flip.
    int px = int((ndc.x * 0.5f + 0.5f) * width_), py = int((ndc.y * 0.5f + 0.5f) * height_);
    // A point on the same slab, 6 m to the side. The box reaches just 1 m from the middle, so its
    // shadow stays clear of this point, which gives the lit brightness to compare with.
    Vec3 ndcLit = vp.transformPoint({6, 0, 0.3f});
    int lx = int((ndcLit.x * 0.5f + 0.5f) * width_), ly = int((ndcLit.y * 0.5f + 0.5f) * height_);
    ASSERT_TRUE(px > 0 && px < width_ && py > 0 && py < height_);
    int shadowLow = low.at(px, py)[0], shadowHigh = high.at(px, py)[0];
    int litHigh = high.at(lx, ly)[0];
    EXPECT_LT(shadowHigh, litHigh - 40) << "no shadow under the box at quality 1";
    EXPECT_GT(shadowLow, shadowHigh + 40) << "quality 0 should have no shadow";

    // Anti-aliasing: a red square on black gives in-between shades along its edges only at 1.
    auto red = unlit({1, 0, 0});
    // The tilt makes the edges cut across pixels. Edges running along the pixel rows could fall on
    // pixel borders and show no in-between shades even with smoothing.
    std::vector<DrawItem> tilted{item(box, red, {0, 1, 0}, {3, 3, 0.1f}, Quat::euler(0, 0, 17))};
    // Steps four bytes at a time and looks at red alone. Values near 0 or 255 count as background
    // or full red, the rest as blended edge.
    auto partial = [&](const Image& img) {
        int n = 0;
        for (size_t i = 0; i < img.rgba.size(); i += 4)
            if (img.rgba[i] > 20 && img.rgba[i] < 235) ++n;
        return n;
    };
    Image aliased = draw(frame(camera(), tilted, 0));
    Image smooth = draw(frame(camera(), tilted, 1));
    EXPECT_EQ(partial(aliased), 0);
    EXPECT_GT(partial(smooth), 50);
}

TEST_F(GlTest, OverlayDrawsInPixelsFromTheLowerLeftWithText) {
    auto font = Font::get("DejaVuSans");
    ASSERT_TRUE(font);
    const ScreenRect textRect{20, 60, 280, 60};
    // Captures the font and rectangle by reference, which works because draw() runs the overlay
    // before it returns.
    auto overlay = [&](Batch2D& b) {
        b.rect({0, 0, 10, 10}, {0, 0, 1, 1});
        TextStyle style;
        style.size = 32;
        style.alignment = TextAnchor::MiddleCenter;
        b.text(*font, "Trialbike", textRect, {1, 1, 1, 1}, style);
    };
    CameraData cam = camera();
    Image img = draw(frame(cam, {}, 0), {overlay});
    save(img, "overlay.png");
    EXPECT_GT(img.at(2, 2)[2], 200);           // blue square at the lower left
    EXPECT_LT(img.at(2, height_ - 3)[2], 50);  // and not at the top
    // Text pixels lie inside the rectangle, centred, about as wide as measured.
    int minX = width_, maxX = -1, outside = 0, inside = 0;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const uint8_t* p = img.at(x, y);
            // Red and green together single out the white text: the blue square and the black
            // background have neither. Faint edge pixels of the letters drop out as well, which is
            // one reason the width is compared with a tolerance.
            if (!(p[0] > 128 && p[1] > 128)) continue;
            if (textRect.contains({float(x), float(y)})) {
                ++inside;
                minX = std::min(minX, x), maxX = std::max(maxX, x);
            } else {
                ++outside;
            }
        }
    EXPECT_GT(inside, 300);
    EXPECT_EQ(outside, 0);
    float measured = font->measure("Trialbike", 32).x;
    // Both end columns belong to the text, hence the +1: columns 10 to 12 are 3 pixels wide.
    EXPECT_NEAR(maxX - minX + 1, measured, 6.0f);
    // The middle of the rectangle is 20 + 280 / 2 = 160.
    EXPECT_NEAR((minX + maxX) * 0.5f, textRect.x + textRect.width / 2, 4.0f);
}

TEST_F(GlTest, ScaledSceneFillsTheFrameWithTheInterfaceAtFullSize) {
    auto box = Mesh::box();
    auto red = unlit({1, 0, 0});
    // A 3-pixel square, pixel-exact only if the overlay is not scaled with the scene.
    auto overlay = [](Batch2D& b) { b.rect({0, 0, 3, 3}, {0, 0, 1, 1}); };
    for (int quality : {0, 1}) {
        // The same frame is drawn at both scales, so the scale is the one thing that differs
        // between the two pictures.
        SceneFrame f = frame(camera(), {item(box, red, {3, 1, 0})}, quality);
        Image full = draw(f, {overlay});
        ctx_->renderer->setSceneScale(0.5f);
        Image half = draw(f, {overlay});
        // Put back before any ASSERT below can leave the test, as the setting would otherwise stay
        // on the renderer for later draws.
        ctx_->renderer->setSceneScale(1.0f);
        save(half, "scene_scale_half_q" + std::to_string(quality) + ".png");
        ASSERT_EQ(half.width, width_);
        float fx, fy, hx, hy;
        int fullCount = 0, halfCount = 0;
        ASSERT_TRUE(centroid(full, 0, fx, fy, &fullCount));
        ASSERT_TRUE(centroid(half, 0, hx, hy, &halfCount)) << "quality " << quality;
        EXPECT_NEAR(hx, fx, 1.5f);
        EXPECT_NEAR(hy, fy, 1.5f);
        EXPECT_NEAR(halfCount, fullCount, fullCount * 0.1);
        EXPECT_GT(half.at(2, 2)[2], 200);
        // The square covers pixels 0 to 2, so (3, 3) is the first one outside. A square drawn at
        // half size and stretched would be likely to spill into it or miss (2, 2).
        EXPECT_LT(half.at(3, 3)[2], 50);
    }
    // Shares out of range are held to what can be drawn.
    ctx_->renderer->setSceneScale(0.0f);
    // Zero is raised to the lower limit of a quarter, NaN falls back to full size, and 3 is cut to
    // 1. The last call also leaves the renderer at full size.
    EXPECT_FLOAT_EQ(ctx_->renderer->sceneScale(), 0.25f);
    ctx_->renderer->setSceneScale(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(ctx_->renderer->sceneScale(), 1.0f);
    ctx_->renderer->setSceneScale(3.0f);
    EXPECT_FLOAT_EQ(ctx_->renderer->sceneScale(), 1.0f);
}

TEST_F(GlTest, CaptureWritesAPngAtTheSizeFactor) {
    auto box = Mesh::box();
    auto red = unlit({1, 0, 0});
    SceneFrame f = frame(camera(), {item(box, red, {3, 1, 0})}, 1);
    auto overlay = [](Batch2D& b) { b.rect({0, 0, 20, 20}, {0, 0, 1, 1}); };
    for (int factor : {1, 3}) {
        std::string path = outDir() + "/capture_x" + std::to_string(factor) + ".png";
        // Removes the picture of an earlier run, so the load below cannot succeed on a stale file.
        // A missing file makes this call fail, which does not matter here.
        std::remove(path.c_str());
        std::string error;
        ASSERT_TRUE(ctx_->renderer->capturePng(f, {overlay}, width_, height_, factor, path, &error))
            << error;
        int w = 0, h = 0, n = 0;
        // The last argument asks for three channels whatever the file holds, so the step of 3 in
        // px is right; n receives the file's own channel count and is not used. The buffer comes
        // from stb and must be released with stbi_image_free.
        unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 3);
        ASSERT_TRUE(data) << path;
        EXPECT_EQ(w, width_ * factor);
        EXPECT_EQ(h, height_ * factor);
        auto px = [&](int x, int y) {
            return data + (size_t(y) * w + x) * 3;
        };                                // rows from the top
        EXPECT_GT(px(2, h - 3)[2], 200);  // the overlay's square: lower left of the picture
        EXPECT_LT(px(2, 2)[2], 50);
        // By the projection, 3 m at a distance of 10 m falls at about 0.65 of the width. A share
        // of the width is used so that the probe holds for both factors.
        EXPECT_GT(px(w * 65 / 100, h / 2)[0], 200);  // the box, right of centre
        stbi_image_free(data);
    }
    std::string error;
    // A folder that does not exist must give a false result together with a message.
    EXPECT_FALSE(
        ctx_->renderer->capturePng(f, {}, width_, height_, 1, "/nonexistent-dir/x.png", &error));
    EXPECT_FALSE(error.empty());
}

// One byte of coverage draws exactly as the same image in white RGBA would; a texture that can
// draw its pixels again lets them go once the GPU has them, and still draws when re-uploaded.
void expectAlphaTexturesMatchRgba(tbtest::GlContext& ctx, int width, int height) {
    // Holds both ends and two values between them, so clear, blended and solid texels are all
    // compared.
    const uint8_t coverage[4] = {0, 70, 160, 255};
    auto rgba = std::make_shared<Texture>(4, 1);
    auto alpha = std::make_shared<Texture>(4, 1, Color::white(), TextureFormat::Alpha8);
    // Starts out fully clear, so this row can match the others just when the pixel source has
    // filled in the coverage.
    auto sourced = std::make_shared<Texture>(4, 1, Color{1, 1, 1, 0}, TextureFormat::Alpha8);
    for (int x = 0; x < 4; ++x) {
        // The colour takes a fraction while the Alpha8 texture takes the byte itself: 70 becomes
        // about 0.275 here and is stored as 70 there.
        rgba->setPixel(x, 0, Color{1, 1, 1, coverage[x] / 255.f});
        alpha->pixels()[x] = coverage[x];
    }
    sourced->setPixelSource([&](Texture& t) {
        for (int x = 0; x < 4; ++x) t.pixels()[x] = coverage[x];
    });
    // Four texels stretched over 80 pixels give bands 20 pixels wide. Point filtering keeps each
    // band a single value, so rows can be compared exactly; blending between texels would blur the
    // borders.
    for (auto* t : {rgba.get(), alpha.get(), sourced.get()}) {
        t->filterMode = FilterMode::Point;
        t->wrapMode = WrapMode::Clamp;
        t->apply();
    }
    auto overlay = [&](Batch2D& b) {
        std::vector<Vertex2D> v;
        int row = 0;
        // Rows start at y 10, 40 and 70 and are 20 high, so y 20, 50 and 80 run through their
        // middles. Those are the rows probed below.
        for (auto& t : {rgba, alpha, sourced}) {
            v.clear();
            appendRect(v, {0, float(10 + row * 30), 80, 20}, Color{1, 0.5f, 0.25f, 1});
            b.triangles(t, v.data(), v.size());
            ++row;
        }
    };
    SceneFrame empty;
    Image img;
    // The second round draws after the sourced texture was applied again, which checks that its
    // pixels are rebuilt and then released once more.
    for (int pass = 0; pass < 2; ++pass) {
        ctx.renderer->render(empty, {overlay}, width, height);
        EXPECT_EQ(gl::GetError(), static_cast<GLenum>(GL_NO_ERROR));
        ASSERT_TRUE(ctx.renderer->readFrame(img.rgba, img.width, img.height));
        // The texture with a source can give up its memory after the upload, while the plain one
        // keeps its pixels because nothing could redraw them.
        EXPECT_FALSE(sourced->holdsPixels());
        EXPECT_TRUE(alpha->holdsPixels());
        // The RGBA row: clear where the coverage is 0, the full colour where it is 255.
        EXPECT_LT(img.at(5, 20)[0], 5);
        EXPECT_GT(img.at(65, 20)[0], 250);
        EXPECT_NEAR(img.at(65, 20)[1], 128, 2);
        // Visits x 5, 25, 45 and 65, one place inside each band.
        for (int x = 5; x < 80; x += 20) {
            const uint8_t* want = img.at(x, 20);
            for (int row : {1, 2}) {
                const uint8_t* got = img.at(x, 20 + row * 30);
                for (int ch = 0; ch < 3; ++ch)
                    EXPECT_EQ(got[ch], want[ch]) << "x " << x << " row " << row << " ch " << ch;
            }
        }
        // A change uploads again: the dropped pixels are drawn anew for it.
        sourced->apply();
    }
}

TEST_F(GlTest, AlphaTexturesDrawLikeWhiteRgbaAndLetDrawnPixelsGo) {
    expectAlphaTexturesMatchRgba(*ctx_, width_, height_);
}

// Runs tests on an OpenGL ES context. Everything but the choice of context comes from GlTest,
// including the skip when none can be made.
class GlEsTest : public GlTest {
  protected:
    bool gles() const override { return true; }
};

TEST_F(GlEsTest, EsContextDrawsTheSameScene) {
    // Confirms that the ES renderer is really in use, as the picture alone could not tell it from
    // the desktop one.
    EXPECT_STREQ(ctx_->renderer->name(), "opengles3");
    auto box = Mesh::box();
    auto red = unlit({1, 0, 0}, ShaderKind::Standard);
    LightData light;
    Image img = draw(frame(camera(), {item(box, red, {3, 1, 0})}, 1, &light));
    float rx, ry;
    ASSERT_TRUE(centroid(img, 0, rx, ry));
    EXPECT_GT(rx, width_ * 0.6f);
}

TEST_F(GlEsTest, AlphaTexturesDrawLikeWhiteRgba) {
    expectAlphaTexturesMatchRgba(*ctx_, width_, height_);
}

}  // namespace
