// The CPU side of drawing: meshes, text layout, 2D geometry, culling and sorting.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/batch2d.h"
#include "engine/render/draw_list.h"
#include "engine/render/font.h"
#include "engine/render/mesh.h"
#include "engine/render/quality.h"
#include "engine/render/shader_globals.h"

using namespace eng;

namespace {

// Every triangle's winding (clockwise seen from the front) must agree with its vertex normals,
// normals must be unit length and every index in range.
void expectConsistent(const Mesh& m, const std::string& what) {
    // An ASSERT leaves only this helper, so the caller's loop still goes on to the next shape.
    ASSERT_EQ(m.indices.size() % 3, 0u) << what;
    ASSERT_EQ(m.normals.size(), m.positions.size()) << what;
    ASSERT_EQ(m.uvs.size(), m.positions.size()) << what;
    for (const Vec3& n : m.normals) EXPECT_NEAR(n.magnitude(), 1.0f, 1e-3f) << what;
    int bad = 0;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
        // Has to come before the positions are read, because an index out of range would read past
        // the arrays.
        ASSERT_LT(std::max({a, b, c}), m.positions.size()) << what;
        // For triangles wound clockwise as seen from the front, in these left-handed coordinates,
        // this product points out of the front.
        Vec3 face = Vec3::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
        // A triangle without area has no direction to compare.
        if (face.magnitude() < 1e-9f) continue;
        // The sum stands for the whole triangle, since on a curved surface the three normals
        // differ. A dot product of zero or less means the face points away from them.
        Vec3 n = m.normals[a] + m.normals[b] + m.normals[c];
        if (Vec3::dot(face, n) <= 0) ++bad;
    }
    EXPECT_EQ(bad, 0) << what << ": triangles wound against their normals";
}

// Adds up triangle areas regardless of winding, so overlapping triangles count twice and show as a
// sum that is too large. Points (0,0), (4,0), (0,3) give |4 * 3 - 0| * 0.5 = 6.
double area2d(const std::vector<Vertex2D>& v) {
    double a = 0;
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        Vec2 p = v[i].position, q = v[i + 1].position, r = v[i + 2].position;
        a += std::fabs((q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x)) * 0.5;
    }
    return a;
}

// Averages the triangle centres weighted by area, so the result does not depend on how a shape is
// cut up. Without any area it returns the zero vector instead of dividing by zero.
Vec2 centroid2d(const std::vector<Vertex2D>& v) {
    double a = 0, x = 0, y = 0;
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        Vec2 p = v[i].position, q = v[i + 1].position, r = v[i + 2].position;
        double t = std::fabs((q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x)) * 0.5;
        a += t;
        x += t * (p.x + q.x + r.x) / 3;
        y += t * (p.y + q.y + r.y) / 3;
    }
    return a > 0 ? Vec2{float(x / a), float(y / a)} : Vec2{};
}

TEST(Meshes, ShapesAreWoundWithTheirNormalsAndBounded) {
    TerrainStripParams strip;
    strip.outline = {{0, 0}, {5, 1}, {8, 3}, {12, 2}, {20, 2}};
    // The same points in reverse order plus a back face; the expected bounds equal those of the
    // first strip.
    TerrainStripParams backwards = strip;
    std::reverse(backwards.outline.begin(), backwards.outline.end());
    backwards.backFace = true;
    struct Case {
        const char* name;
        std::shared_ptr<Mesh> mesh;
        Vec3 min, max;
    };
    // The bounds are worked out by hand. The prism, for example, starts at z = -1 and is 2 deep,
    // so it ends at z = 1.
    const Case cases[] = {
        {"box", Mesh::box({2, 4, 6}), {-1, -2, -3}, {1, 2, 3}},
        {"cylinder", Mesh::cylinder(0.5f, 2, 16), {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
        {"sphere", Mesh::sphere(1, 16, 12), {-1, -1, -1}, {1, 1, 1}},
        {"quad", Mesh::quad(2, 3), {-1, -1.5f, 0}, {1, 1.5f, 0}},
        {"strip", Mesh::terrainStrip(strip), {0, -10, -3}, {20, 3, 3}},
        {"strip right to left", Mesh::terrainStrip(backwards), {0, -10, -3}, {20, 3, 3}},
        {"prism",
         Mesh::prism({{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 3}, {0, 3}}, 2, -1),
         {0, 0, -1},
         {4, 3, 1}},
    };
    for (const Case& c : cases) {
        expectConsistent(*c.mesh, c.name);
        Bounds b = c.mesh->bounds();
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(b.min[i], c.min[i], 1e-4f) << c.name << " axis " << i;
            EXPECT_NEAR(b.max[i], c.max[i], 1e-4f) << c.name << " axis " << i;
        }
    }
    // Six faces with 4 vertices each, not shared between faces because their normals differ, and 2
    // triangles or 6 indices per face.
    EXPECT_EQ(Mesh::box()->positions.size(), 24u);
    EXPECT_EQ(Mesh::box()->indices.size(), 36u);
}

TEST(Meshes, TerrainStripHasAnUpwardTopAndAFrontFacingTheCamera) {
    TerrainStripParams p;
    p.outline = {{10, 1}, {0, 0}};  // given right to left: still read left to right
    auto m = Mesh::terrainStrip(p);
    ASSERT_EQ(m->subMeshCount(), 2);
    SubMesh top = m->subMesh(0), side = m->subMesh(1);
    // Two points make one segment, hence one quad of two triangles.
    EXPECT_EQ(top.indexCount, 6u);
    // The outline rises 1 over 10, so the top normal has y = 10 / sqrt(101), about 0.995.
    for (uint32_t i = top.indexStart; i < top.indexStart + top.indexCount; ++i)
        EXPECT_GT(m->normals[m->indices[i]].y, 0.9f);
    // Counts indices and not vertices, so one quad gives 6.
    int front = 0;
    for (uint32_t i = side.indexStart; i < side.indexStart + side.indexCount; ++i)
        if (m->normals[m->indices[i]].z < -0.99f) ++front;
    EXPECT_EQ(front, 6);  // one quad between the two points, facing -z
    // Too few points: an empty mesh, not a crash.
    p.outline = {{1, 1}};
    // One point makes no segment, so there is nothing to build.
    EXPECT_TRUE(Mesh::terrainStrip(p)->indices.empty());
}

TEST(Meshes, TriangulationCoversAConcavePolygon) {
    // An L shape: a 4 x 1 foot plus a 1 x 2 upright, 4 + 2 = 6.
    std::vector<Vec2> l = {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 3}, {0, 3}};  // area 6
    // Both directions of the outline must give the same clockwise triangles.
    for (bool reversed : {false, true}) {
        auto poly = l;
        if (reversed) std::reverse(poly.begin(), poly.end());
        auto tris = triangulatePolygon(poly);
        // A simple polygon with n corners splits into n - 2 triangles, here 4 triangles or 12
        // indices.
        ASSERT_EQ(tris.size(), (poly.size() - 2) * 3);
        double area = 0;
        for (size_t i = 0; i < tris.size(); i += 3) {
            Vec2 a = poly[tris[i]], b = poly[tris[i + 1]], c = poly[tris[i + 2]];
            double cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
            EXPECT_LT(cross, 0) << "clockwise as seen from -z";
            // Each cross product was just checked to be negative, so the areas add up without
            // cancelling.
            area += -cross / 2;
        }
        EXPECT_NEAR(area, 6.0, 1e-4);
    }
    // Fewer than three points enclose nothing, and the result is empty.
    EXPECT_TRUE(triangulatePolygon({{0, 0}, {1, 1}}).empty());
}

TEST(Text, Utf8DecodingReplacesMalformedInput) {
    struct Case {
        std::string in;
        std::vector<uint32_t> out;
    };
    // Bad input gives one replacement for each byte that fits no valid sequence: two for the
    // overlong pair, three for the surrogate. Decoding then resumes, so the x after FF survives.
    const Case cases[] = {
        {"Ab", {'A', 'b'}},
        {"\xC3\xA9", {0xE9}},                        // é
        {"\xE2\x82\xAC", {0x20AC}},                  // €
        {"\xF0\x9F\x8F\x8D", {0x1F3CD}},             // a motorcycle
        {"\xC3", {0xFFFD}},                          // cut short
        {"\xC0\xAF", {0xFFFD, 0xFFFD}},              // overlong
        {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},  // surrogate
        {"\xFFx", {0xFFFD, 'x'}},
    };
    for (const Case& c : cases) EXPECT_EQ(decodeUtf8(c.in), c.out) << c.in;
}

TEST(Text, MeasuresLinesAndWrapsWithinTheWidth) {
    // The widths below are real font metrics, so the test stops here if the font cannot be loaded.
    auto font = Font::get("DejaVuSans");
    ASSERT_TRUE(font) << "DejaVu fonts are needed";
    EXPECT_EQ(font->measure("", 20).x, 0);
    float w1 = font->measure("W", 20).x, w2 = font->measure("WW", 20).x;
    EXPECT_GT(w1, 5);
    // Half a pixel of tolerance leaves room for rounding in the glyph advances.
    EXPECT_NEAR(w2, 2 * w1, 0.5f);
    EXPECT_NEAR(font->measure("W", 40).x, 2 * w1, 0.5f);  // scales with the size
    Vec2 two = font->measure("one\ntwo", 20);
    EXPECT_NEAR(two.y, 2 * font->lineHeight(20), 1e-3f);

    const std::string text = "Finish the level to open the next one and earn coins";
    const float width = 150;
    // The width is narrow enough to force several breaks, and each line is then checked against it
    // with a small allowance for float error.
    TextLayout lay = font->layout(text, 20, width);
    EXPECT_GT(lay.lines.size(), 2u);
    for (const TextLine& line : lay.lines) EXPECT_LE(line.width, width + 0.01f);
    size_t glyphs = 0;
    for (const TextLine& line : lay.lines) glyphs += line.count;
    size_t spaces = std::count(text.begin(), text.end(), ' ');
    // Each break swallows one space. The text has 52 characters, so a layout of 4 lines, for
    // example, must keep 52 - 3 = 49 glyphs.
    EXPECT_EQ(glyphs, text.size() - (lay.lines.size() - 1)) << "only the spaces at breaks go";
    EXPECT_LE(glyphs, text.size());
    EXPECT_GE(glyphs, text.size() - spaces);
    // A word wider than the box is broken inside.
    TextLayout narrow = font->layout("Motorbike", 20, 30);
    EXPECT_GT(narrow.lines.size(), 1u);
    // Even when a word does not fit, each line must take at least one glyph.
    for (const TextLine& line : narrow.lines) EXPECT_GT(line.count, 0u);
    // An unknown font name falls back to the default.
    EXPECT_TRUE(Font::get("NoSuchFont"));
    // A name that looks like a path also ends at the default font instead of a null pointer.
    EXPECT_FALSE(Font::get("../../etc/passwd") == nullptr);
}

TEST(Sprites, LibraryHasTheInterfaceShapes) {
    for (const char* name :
         {"white", "panel", "circle", "arrow_left", "arrow_right", "lock", "star", "pause", "play",
          "sound_on", "sound_off", "gear", "home", "retry"}) {
        auto s = Sprites::get(name);
        ASSERT_TRUE(s) << name;
        // All shapes share the one atlas texture, and only their texture coordinates tell them
        // apart.
        EXPECT_EQ(s->texture, Sprites::atlas());
        EXPECT_GT(s->u1, s->u0);
        EXPECT_GT(s->v1, s->v0);
    }
    EXPECT_FALSE(Sprites::get("nope"));
    EXPECT_TRUE(Sprites::get("panel")->hasBorder());
    // Shapes are drawn: the circle's middle is opaque and its corner clear.
    auto c = Sprites::get("circle");
    const Texture& t = *c->texture;
    // Texture coordinates run from 0 to 1, so multiplying by the atlas size gives the pixel where
    // the circle's area starts.
    int x0 = int(c->u0 * t.width()), y0 = int(c->v0 * t.height());
    EXPECT_GT(t.getPixel(x0 + 64, y0 + 64).a, 0.99f);
    EXPECT_LT(t.getPixel(x0 + 1, y0 + 1).a, 0.01f);
}

TEST(Sprites, FilledImagesCoverTheirFillAmount) {
    Sprite s;
    s.width = s.height = 100;
    // Spans x from 10 to 110 and y from 20 to 120, so its centre is (60, 70), the reference for
    // the expected centroids.
    const ScreenRect r{10, 20, 100, 100};
    struct Case {
        FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        double area;
        float cx, cy;  // expected centroid, or -1 to skip
    };
    // A horizontal quarter from origin 0 covers x 10 to 35, centred on 22.5. For three quarters of
    // a circle, the missing lower left square is centred on (35, 45), so x is (60 * 10000 - 35 *
    // 2500) / 7500 = 68.33, or 60 + 25/3. Amounts outside 0 to 1 act as the nearer end.
    const Case cases[] = {
        {FillMethod::Horizontal, 0, true, 0.25f, 2500, 22.5f, 70},
        {FillMethod::Horizontal, 1, true, 0.25f, 2500, 97.5f, 70},
        {FillMethod::Vertical, 0, true, 0.5f, 5000, 60, 45},
        {FillMethod::Vertical, 1, true, 0.5f, 5000, 60, 95},
        {FillMethod::Radial360, 0, true, 0.25f, 2500, -1, -1},
        {FillMethod::Radial360, 0, true, 0.5f, 5000, 60 - 25,
         70},  // from the bottom, clockwise: left half
        {FillMethod::Radial360, 0, false, 0.5f, 5000, 60 + 25, 70},
        {FillMethod::Radial360, 2, true, 0.5f, 5000, 60 + 25,
         70},  // from the top, clockwise: right half
        {FillMethod::Radial360, 1, true, 0.125f, 1250, -1, -1},
        {FillMethod::Radial360, 3, true, 0.75f, 7500, 60 + 25 / 3.f,
         70 + 25 / 3.f},  // all but the lower left
        {FillMethod::Radial360, 0, true, 1.0f, 10000, 60, 70},
        {FillMethod::Horizontal, 0, true, 0.0f, 0, -1, -1},
        {FillMethod::Radial360, 0, true, -2.0f, 0, -1, -1},
        {FillMethod::Vertical, 0, true, 7.0f, 10000, 60, 70},
    };
    for (const Case& c : cases) {
        SpriteDrawOptions o;
        o.type = ImageType::Filled;
        o.fillMethod = c.method;
        o.fillOrigin = c.origin;
        o.fillClockwise = c.clockwise;
        o.fillAmount = c.amount;
        // A fresh list for each case, because appendSprite() adds to what is there.
        std::vector<Vertex2D> v;
        appendSprite(v, s, r, Color::white(), o);
        std::string what = std::to_string(int(c.method)) + "/" + std::to_string(c.origin) + "/" +
                           std::to_string(c.amount);
        EXPECT_NEAR(area2d(v), c.area, 1.0) << what;
        // A negative value marks a case where only the area is checked.
        if (c.cx >= 0) {
            Vec2 ce = centroid2d(v);
            EXPECT_NEAR(ce.x, c.cx, 0.5f) << what;
            EXPECT_NEAR(ce.y, c.cy, 0.5f) << what;
        }
    }
}

TEST(Sprites, SlicedPanelsKeepTheirCornersAtAnySize) {
    auto panel = Sprites::get("panel");
    SpriteDrawOptions o;
    o.type = ImageType::Sliced;
    std::vector<Vertex2D> v;
    appendSprite(v, *panel, {0, 0, 300, 100}, Color::white(), o);
    // A three by three grid of pieces, each with two triangles of three vertices.
    EXPECT_EQ(v.size(), 9u * 6);
    EXPECT_NEAR(area2d(v), 300.0 * 100, 0.5);
    // The lower-left corner piece is border x border pixels and shows the sprite's corner.
    const Vertex2D& a = v[0];
    // Vertex 0 lies on the panel's outer edge and vertex 2 on the inner edge of the corner piece,
    // so their distance in x is the border width.
    const Vertex2D& b = v[2];
    EXPECT_FLOAT_EQ(b.position.x - a.position.x, panel->border.x);
    EXPECT_FLOAT_EQ(a.uv.x, panel->u0);
    // Smaller than its borders: the corners shrink to fit.
    v.clear();
    appendSprite(v, *panel, {0, 0, 20, 20}, Color::white(), o);
    // An area of exactly 20 x 20 shows that the shrunken corners neither overlap nor stick out.
    EXPECT_NEAR(area2d(v), 400.0, 0.5);
}

TEST(DrawList, CullsSortsAndBendsLikeTheShaders) {
    auto box = Mesh::box();
    auto opaqueA = std::make_shared<Material>(ShaderKind::Standard);
    auto opaqueB = std::make_shared<Material>(ShaderKind::Unlit);
    auto glass = std::make_shared<Material>(ShaderKind::Transparent);
    auto scenery = std::make_shared<Material>(ShaderKind::Scenery);
    CameraData cam;
    cam.position = {0, 0, -10};
    // The items hold plain pointers, so the mesh and the materials above must live as long as the
    // list does.
    auto at = [&](Vec3 p, const std::shared_ptr<Material>& m) {
        DrawItem d;
        d.mesh = box.get();
        d.material = m.get();
        d.world = Mat4::translation(p);
        return d;
    };
    // Shaders are mixed on purpose, so that the grouping has to come from sorting.
    std::vector<DrawItem> items{
        at({0, 0, 20}, glass),    at({0, 0, 5}, glass),
        at({0, 0, -20}, opaqueA),  // behind: culled
        at({1, 0, 0}, opaqueB),   at({-1, 0, 0}, opaqueA),
        at({2, 0, 3}, opaqueB),   at({60, 0, 40}, scenery),  // outside the view unless bent into it
    };
    PassOptions opt;
    // The first camera is the one drawn with and the second the one culled with; here they are the
    // same.
    CameraPass pass = prepareCameraPass(cam, cam, 16.f / 9, items, {}, opt);
    ASSERT_EQ(pass.opaque.size(), 3u);
    ASSERT_EQ(pass.transparent.size(), 2u);
    // Element 14 of the matrix is the z translation, and the camera looks along +z from -10, so a
    // greater z is farther away. Transparent surfaces blend correctly only when the far ones are
    // drawn first.
    EXPECT_GT(pass.transparent[0].world.m[14], pass.transparent[1].world.m[14]) << "far to near";
    for (size_t i = 1; i < pass.opaque.size(); ++i)  // grouped by shader
        EXPECT_LE(int(pass.opaque[i - 1].material->shader()),
                  int(pass.opaque[i].material->shader()));

    // A sideways bend of -0.0015 moves a point 50 m ahead 3.75 m left per unit of _Dist.
    Vec3 off = curvedWorldOffset(cam, {60, 0, 40}, -0.0015f, 0, 10);
    // The point is 40 + 10 = 50 ahead of the camera: 50 * 50 * -0.0015 = -3.75, times the distance
    // of 10 gives -37.5.
    EXPECT_NEAR(off.x, -37.5f, 1e-3f);
    EXPECT_EQ(curvedWorldOffset(cam, {60, 0, 40}, 0, 0, 10), Vec3{});
    EXPECT_EQ(curvedWorldOffset(cam, {60, 0, -40}, 1, 1, 10), Vec3{}) << "nothing bends behind";
    opt.curvatureX = -0.0015f;
    opt.curveDistance = 10;
    // The bend brings the scenery box from x = 60 to 22.5, so culling has to use the bent
    // position. The rest of the list stays as it was, giving 3 + 1.
    pass = prepareCameraPass(cam, cam, 16.f / 9, items, {}, opt);
    EXPECT_EQ(pass.opaque.size(), 4u) << "the bent scenery box is in view";

    // A wider view for culling keeps nothing the drawn view cannot show (the unbent scenery
    // box stays out); one turned away removes what it does not see; the layer mask removes.
    CameraData wide = cam;
    wide.fieldOfView = 179;
    // Default options, so the bend set above does not apply and the count is 3 again.
    EXPECT_EQ(prepareCameraPass(cam, wide, 16.f / 9, items, {}, {}).opaque.size(), 3u);
    CameraData away = cam;
    away.rotation = Quat::euler({0, 180, 0});
    // The turned camera could see the box at z = -20, but the drawn view cannot. An item has to
    // pass both, so nothing is left.
    EXPECT_TRUE(prepareCameraPass(cam, away, 16.f / 9, items, {}, {}).opaque.empty());
    CameraData masked = cam;
    // Mask 2 has only bit 1 set, and the items were left on their default layer.
    masked.cullingMask = 2;
    EXPECT_TRUE(prepareCameraPass(masked, masked, 16.f / 9, items, {}, {}).opaque.empty());
}

TEST(DrawList, ShadowsOnlyAtHighQualityWithAShadowLight) {
    auto box = Mesh::box();
    auto mat = std::make_shared<Material>();
    DrawItem d;
    d.mesh = box.get();
    d.material = mat.get();
    CameraData cam;
    LightData light;
    PassOptions opt;
    opt.light = &light;
    // The light casts shadows by default, so the quality level alone turns them off here.
    opt.quality = 0;
    EXPECT_FALSE(prepareCameraPass(cam, cam, 1, {d}, {}, opt).shadows);
    opt.quality = 1;
    CameraPass p = prepareCameraPass(cam, cam, 1, {d}, {}, opt);
    EXPECT_TRUE(p.shadows);
    EXPECT_EQ(p.shadowCasters.size(), 1u);
    // The caster lands inside the shadow map.
    Vec3 s = p.shadowMatrix.transformPoint({0, 0, 0});
    // Within -1 to 1 in x and y, the range the shadow map covers.
    EXPECT_LT(std::fabs(s.x), 1.0f);
    EXPECT_LT(std::fabs(s.y), 1.0f);
    // The options hold a pointer to the light, so the change is seen without setting them again.
    // Quality is still 1, which leaves the light as the reason.
    light.shadows = false;
    EXPECT_FALSE(prepareCameraPass(cam, cam, 1, {d}, {}, opt).shadows);
}

TEST(ShaderValues, GlobalsMaterialsAndQuality) {
    // Globals outlive a test, so they are cleared before the default is read and again once the
    // checks are done.
    Shader::clearGlobals();
    EXPECT_EQ(Shader::getGlobalFloat("_CurvatureX"), 0.0f);
    // Reading the unset value just before must not have created it.
    EXPECT_FALSE(Shader::hasGlobal("_CurvatureX"));
    Shader::setGlobalFloat("_CurvatureX", 0.002f);
    EXPECT_FLOAT_EQ(Shader::getGlobalFloat("_CurvatureX"), 0.002f);
    EXPECT_TRUE(Shader::hasGlobal("_CurvatureX"));
    EXPECT_EQ(Shader::propertyToID("_CurvatureX"), Shader::propertyToID("_CurvatureX"));
    Shader::clearGlobals();

    Material m;
    EXPECT_EQ(m.color(), Color::white());
    m.setFloat("_Rotation", 350);
    m.setColor("_TintColor", {1, 0, 0, 1});
    EXPECT_FLOAT_EQ(m.getFloat("_Rotation"), 350);
    EXPECT_EQ(m.getColor("_TintColor"), (Color{1, 0, 0, 1}));
    EXPECT_TRUE(m.hasProperty("_Rotation"));
    EXPECT_FALSE(m.hasProperty("_Other"));
    auto copy = m.clone();
    copy->setFloat("_Rotation", 0);
    // The clone was set to 0, so a 350 here shows that the two do not share storage.
    EXPECT_FLOAT_EQ(m.getFloat("_Rotation"), 350) << "a clone has its own values";

    // The level is global too. The checks below use EXPECT, which carries on after a failure, so
    // the restore at the end is still reached.
    int before = QualitySettings::getQualityLevel();
    QualitySettings::setQualityLevel(0);
    EXPECT_EQ(QualitySettings::getQualityLevel(), 0);
    // Levels are limited to 0 and 1: 7 becomes 1, and -3 becomes 0.
    QualitySettings::setQualityLevel(7);
    EXPECT_EQ(QualitySettings::getQualityLevel(), 1);
    QualitySettings::setQualityLevel(-3);
    EXPECT_EQ(QualitySettings::getQualityLevel(), 0);
    QualitySettings::setQualityLevel(before);
}

}  // namespace
