/*
 * Describes each built-in shape as a signed distance function and turns it into coverage pixels in
 * one shared atlas. The first call to Sprites lays out the slots and creates the sprite records,
 * but the pixels are drawn later, when the texture asks its pixel source for them. Layout and
 * drawing each walk the shape list on their own, so both must number the slots in the same order
 * and with the same slot size. Sprite::fromTexture stands apart from the library and wraps a whole
 * texture.
 */
#include "engine/render/sprite.h"

#include <cmath>
#include <functional>
#include <map>

namespace eng {

// An empty name falls back to the texture's own. Without a texture the size stays 1 by 1. The
// pointer is moved last because the name and size are read through it first.
std::shared_ptr<Sprite> Sprite::fromTexture(std::shared_ptr<Texture> texture, std::string name) {
    auto s = std::make_shared<Sprite>();
    s->name = name.empty() && texture ? texture->name : std::move(name);
    if (texture) {
        s->width = static_cast<float>(texture->width());
        s->height = static_cast<float>(texture->height());
    }
    s->texture = std::move(texture);
    return s;
}

namespace {

// Signed distances in cell units: the cell spans -1..1 on both axes, y up; negative inside.
using Sdf = std::function<float(Vec2)>;

float len(Vec2 v) {
    return v.magnitude();
}
Vec2 absv(Vec2 v) {
    return {std::fabs(v.x), std::fabs(v.y)};
}
// Turns the point counter-clockwise with y up. Turning the sample point turns the picture the
// other way: for "arrow_up", rot by -90 takes (0, 0.8) to (0.8, 0), near the tip of the right
// arrow, so the drawn arrow points up.
Vec2 rot(Vec2 p, float deg) {
    float a = deg * kDeg2Rad, c = std::cos(a), s = std::sin(a);
    return {c * p.x - s * p.y, s * p.x + c * p.y};
}

float circle(Vec2 p, Vec2 c, float r) {
    return len(p - c) - r;
}
// half is the full half size with the rounding included: the box is shrunk by r and the distance
// then reduced by r. The min term gives the depth inside, where m is zero. At the centre of "stop"
// (half 0.62, r 0.1), q is -0.52 on both axes and the result is -0.62.
float roundBox(Vec2 p, Vec2 c, Vec2 half, float r) {
    Vec2 q = absv(p - c) - half + Vec2{r, r};
    Vec2 m{std::max(q.x, 0.f), std::max(q.y, 0.f)};
    return len(m) + std::min(std::max(q.x, q.y), 0.f) - r;
}
// h is the place of the nearest point along a to b, clamped so that points past an end measure to
// that end, which makes the ends round. The 1e-9 floor avoids dividing by zero when a equals b.
// thickness is the full width.
float segment(Vec2 p, Vec2 a, Vec2 b, float thickness) {
    Vec2 pa = p - a, ba = b - a;
    float h = std::clamp(Vec2::dot(pa, ba) / std::max(1e-9f, Vec2::dot(ba, ba)), 0.f, 1.f);
    return len(pa - ba * h) - thickness * 0.5f;
}
// Joints come out round because each piece has round ends. Fewer than two points give 1e9, which
// draws nothing.
float polyline(Vec2 p, const std::vector<Vec2>& pts, float thickness) {
    float d = 1e9f;
    for (size_t i = 0; i + 1 < pts.size(); ++i)
        d = std::min(d, segment(p, pts[i], pts[i + 1], thickness));
    return d;
}
// Takes the points in either winding and closes the outline itself, with j starting at the last
// point. It needs at least one point, and neighbouring points must differ because the squared edge
// length is a divisor. d stays squared until the return.
float polygon(Vec2 p, const std::vector<Vec2>& v) {
    float d = Vec2::dot(p - v[0], p - v[0]);
    float s = 1;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        Vec2 e = v[j] - v[i], w = p - v[i];
        Vec2 b = w - e * std::clamp(Vec2::dot(w, e) / Vec2::dot(e, e), 0.f, 1.f);
        d = std::min(d, Vec2::dot(b, b));
        // Each edge that crosses the point's horizontal line on its right flips the sign, so an
        // odd number of crossings means inside. Using >= at one end and < at the other counts a
        // corner shared by two edges once.
        bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}
float arc(Vec2 p, Vec2 c, float r, float thickness, float fromDeg, float toDeg) {
    // Distance to the ring where the point's angle lies within the arc, else to the nearer end.
    Vec2 q = p - c;
    float a = std::atan2(q.y, q.x) * kRad2Deg;
    float lo = std::min(fromDeg, toDeg), hi = std::max(fromDeg, toDeg);
    // Angle past lo, brought into 0 to 360; the second fmod handles negative angles. For an arc
    // from 40 to 320, a point at -90 gives -130, then 230, which is within the span of 280. A
    // point at 0 gives 320 and falls in the gap.
    float rel = std::fmod(std::fmod(a - lo, 360.f) + 360.f, 360.f);
    if (rel <= hi - lo) return std::fabs(len(q) - r) - thickness * 0.5f;
    Vec2 e0 = c + Vec2{std::cos(lo * kDeg2Rad), std::sin(lo * kDeg2Rad)} * r;
    Vec2 e1 = c + Vec2{std::cos(hi * kDeg2Rad), std::sin(hi * kDeg2Rad)} * r;
    return std::min(len(p - e0), len(p - e1)) - thickness * 0.5f;
}
float unite(float a, float b) {
    return std::min(a, b);
}
// Removes b from a: the result is negative only inside a and outside b.
float cut(float a, float b) {
    return std::max(a, -b);
}

// Even points are the tips and odd ones the notches, 36 degrees apart from the top. The shift of
// 0.06 evens out the height: with outer 0.98 the top tip lies at 0.92 and the lower tips near
// -0.85, instead of 0.98 and -0.79.
std::vector<Vec2> starPoints(float outer, float inner) {
    std::vector<Vec2> pts;
    for (int i = 0; i < 10; ++i) {
        float a = (90.f + i * 36.f) * kDeg2Rad;
        float r = (i % 2) ? inner : outer;
        pts.push_back({std::cos(a) * r, std::sin(a) * r - 0.06f});
    }
    return pts;
}

float speaker(Vec2 p) {
    return unite(roundBox(p, {-0.62f, 0}, {0.18f, 0.24f}, 0.04f),
                 polygon(p, {{-0.48f, 0.24f}, {-0.1f, 0.62f}, {-0.1f, -0.62f}, {-0.48f, -0.24f}}));
}

float arrowRight(Vec2 p) {
    return unite(segment(p, {-0.72f, 0}, {0.1f, 0}, 0.34f),
                 polygon(p, {{0.02f, 0.6f}, {0.82f, 0}, {0.02f, -0.6f}}));
}

// size must not exceed the slot size used in build, or a shape would draw over its neighbours.
struct ShapeDef {
    const char* name;
    int size;      // cell size in pixels
    float border;  // nine-slice inset in pixels
    Sdf sdf;
};

// The order of this list decides each shape's slot. A new entry needs no other change here, since
// build works out the number of rows from the count.
const std::vector<ShapeDef>& shapes() {
    static const std::vector<ShapeDef> defs = {
        {"panel", 64, 20,
         [](Vec2 p) {
             // Half the cell is 32 pixels, so the corner radius is 17.6 and the gap to the cell
             // edge about 1. The curve ends about 18.6 pixels in, within the border of 20, so the
             // stretched middle parts hold only straight edges.
             return roundBox(p, {0, 0}, {0.97f, 0.97f}, 0.55f);
         }},
        {"panel_outline", 64, 20,
         [](Vec2 p) {
             float d = roundBox(p, {0, 0}, {0.97f, 0.97f}, 0.55f);
             // Keeps only the band where d lies between -0.16 and 0, a frame about 5 pixels wide
             // that grows inward from the panel's edge.
             return std::max(d, -(d + 0.16f));
         }},
        {"circle", 128, 0,
         [](Vec2 p) {
             return circle(p, {0, 0}, 0.96f);
         }},
        {"ring", 128, 0,
         [](Vec2 p) {
             // The absolute value turns the disc into a line at radius 0.84, here covering 0.73 to
             // 0.95.
             return std::fabs(circle(p, {0, 0}, 0.84f)) - 0.11f;
         }},
        {"arrow_right", 128, 0, [](Vec2 p) { return arrowRight(p); }},
        {"arrow_left", 128, 0, [](Vec2 p) { return arrowRight(rot(p, 180)); }},
        {"arrow_up", 128, 0, [](Vec2 p) { return arrowRight(rot(p, -90)); }},
        {"arrow_down", 128, 0, [](Vec2 p) { return arrowRight(rot(p, 90)); }},
        {"chevron_right", 128, 0,
         [](Vec2 p) {
             return polyline(p, {{-0.3f, 0.65f}, {0.32f, 0}, {-0.3f, -0.65f}}, 0.28f);
         }},
        {"chevron_left", 128, 0,
         [](Vec2 p) {
             return polyline(p, {{0.3f, 0.65f}, {-0.32f, 0}, {0.3f, -0.65f}}, 0.28f);
         }},
        {"lock", 128, 0,
         [](Vec2 p) {
             float body = roundBox(p, {0, -0.32f}, {0.62f, 0.5f}, 0.12f);
             // The legs run down to y = 0 while the body reaches up to 0.18, so the two overlap
             // without a seam. The shackle is joined after the keyhole is cut.
             float shackle = unite(arc(p, {0, 0.3f}, 0.38f, 0.17f, 0, 180),
                                   unite(segment(p, {-0.38f, 0.3f}, {-0.38f, 0.0f}, 0.17f),
                                         segment(p, {0.38f, 0.3f}, {0.38f, 0.0f}, 0.17f)));
             float hole = unite(circle(p, {0, -0.22f}, 0.13f),
                                roundBox(p, {0, -0.45f}, {0.05f, 0.16f}, 0.02f));
             return unite(cut(body, hole), shackle);
         }},
        {"star", 128, 0, [](Vec2 p) { return polygon(p, starPoints(0.98f, 0.42f)); }},
        {"star_outline", 128, 0,
         [](Vec2 p) {
             float d = polygon(p, starPoints(0.98f, 0.42f));
             return std::max(d, -(d + 0.12f));
         }},
        {"heart", 128, 0,
         [](Vec2 p) {
             return unite(unite(circle(p, {-0.4f, 0.3f}, 0.43f), circle(p, {0.4f, 0.3f}, 0.43f)),
                          polygon(p, {{-0.8f, 0.16f}, {0.8f, 0.16f}, {0, -0.86f}}));
         }},
        {"coin", 128, 0,
         [](Vec2 p) {
             float d = circle(p, {0, 0}, 0.94f);
             // Cuts a groove between radii 0.64 and 0.76 out of the disc.
             return cut(d, std::fabs(len(p) - 0.7f) - 0.06f);
         }},
        {"pause", 128, 0,
         [](Vec2 p) {
             return unite(roundBox(p, {-0.34f, 0}, {0.17f, 0.7f}, 0.06f),
                          roundBox(p, {0.34f, 0}, {0.17f, 0.7f}, 0.06f));
         }},
        {"play", 128, 0,
         [](Vec2 p) {
             // Subtracting 0.04 grows the triangle by that much and rounds its corners.
             return polygon(p, {{-0.5f, 0.74f}, {0.8f, 0}, {-0.5f, -0.74f}}) - 0.04f;
         }},
        {"stop", 128, 0,
         [](Vec2 p) {
             return roundBox(p, {0, 0}, {0.62f, 0.62f}, 0.1f);
         }},
        {"sound_on", 128, 0,
         [](Vec2 p) {
             // Adding to the sample point moves the picture left by 0.1.
             Vec2 q = p + Vec2{0.1f, 0};
             return unite(speaker(q), unite(arc(q, {-0.12f, 0}, 0.42f, 0.13f, -48, 48),
                                            arc(q, {-0.12f, 0}, 0.72f, 0.13f, -48, 48)));
         }},
        {"sound_off", 128, 0,
         [](Vec2 p) {
             Vec2 q = p + Vec2{0.1f, 0};
             return unite(speaker(q), unite(segment(q, {0.22f, 0.3f}, {0.82f, -0.3f}, 0.14f),
                                            segment(q, {0.22f, -0.3f}, {0.82f, 0.3f}, 0.14f)));
         }},
        {"music", 128, 0,
         [](Vec2 p) {
             float heads =
                 unite(circle(p, {-0.45f, -0.55f}, 0.24f), circle(p, {0.45f, -0.4f}, 0.24f));
             float stems = unite(segment(p, {-0.25f, -0.55f}, {-0.25f, 0.62f}, 0.12f),
                                 segment(p, {0.65f, -0.4f}, {0.65f, 0.76f}, 0.12f));
             return unite(unite(heads, stems), segment(p, {-0.25f, 0.62f}, {0.65f, 0.76f}, 0.2f));
         }},
        {"gear", 128, 0,
         [](Vec2 p) {
             float d = circle(p, {0, 0}, 0.64f);
             // Each tooth spans 0.50 to 0.94 from the centre, so its foot lies inside the disc of
             // radius 0.64.
             for (int k = 0; k < 8; ++k)
                 d = unite(d, roundBox(rot(p, k * 45.f), {0, 0.72f}, {0.15f, 0.22f}, 0.04f));
             return cut(d, circle(p, {0, 0}, 0.27f));
         }},
        {"home", 128, 0,
         [](Vec2 p) {
             float roof = polygon(p, {{-0.9f, 0.02f}, {0, 0.86f}, {0.9f, 0.02f}});
             float body = roundBox(p, {0, -0.42f}, {0.58f, 0.46f}, 0.03f);
             // The door reaches down to -0.90 and the body only to -0.88, so the opening has no
             // sill.
             return cut(unite(roof, body), roundBox(p, {0, -0.58f}, {0.15f, 0.32f}, 0.03f));
         }},
        {"retry", 128, 0,
         [](Vec2 p) {
             float a = 40 * kDeg2Rad;
             // tangent points clockwise, from the arc's end at 40 degrees into the gap, so the
             // head's tip lies there and its base crosses the ring.
             Vec2 radial{std::cos(a), std::sin(a)}, tangent{std::sin(a), -std::cos(a)};
             Vec2 e = radial * 0.6f;
             float head = polygon(p, {e + radial * 0.3f, e + tangent * 0.36f, e - radial * 0.3f});
             return unite(arc(p, {0, 0}, 0.6f, 0.2f, 40, 320), head);
         }},
        {"check", 128, 0,
         [](Vec2 p) {
             return polyline(p, {{-0.62f, 0.02f}, {-0.16f, -0.46f}, {0.66f, 0.5f}}, 0.22f);
         }},
        {"close", 128, 0,
         [](Vec2 p) {
             return unite(segment(p, {-0.56f, -0.56f}, {0.56f, 0.56f}, 0.22f),
                          segment(p, {-0.56f, 0.56f}, {0.56f, -0.56f}, 0.22f));
         }},
        {"plus", 128, 0,
         [](Vec2 p) {
             return unite(segment(p, {-0.66f, 0}, {0.66f, 0}, 0.24f),
                          segment(p, {0, -0.66f}, {0, 0.66f}, 0.24f));
         }},
        {"minus", 128, 0,
         [](Vec2 p) {
             return segment(p, {-0.66f, 0}, {0.66f, 0}, 0.24f);
         }},
        {"menu", 128, 0,
         [](Vec2 p) {
             float d = 1e9f;
             for (float y : {0.5f, 0.0f, -0.5f})
                 d = unite(d, segment(p, {-0.66f, y}, {0.66f, y}, 0.18f));
             return d;
         }},
        {"info", 128, 0,
         [](Vec2 p) {
             float mark = unite(circle(p, {0, 0.46f}, 0.12f),
                                roundBox(p, {0, -0.16f}, {0.1f, 0.38f}, 0.03f));
             return cut(circle(p, {0, 0}, 0.94f), mark);
         }},
        {"video", 128, 0,
         [](Vec2 p) {
             return unite(roundBox(p, {-0.18f, 0}, {0.56f, 0.42f}, 0.1f),
                          polygon(p, {{0.32f, 0}, {0.88f, 0.38f}, {0.88f, -0.38f}}));
         }},
        {"trophy", 128, 0,
         [](Vec2 p) {
             float cup =
                 polygon(p, {{-0.56f, 0.78f}, {0.56f, 0.78f}, {0.3f, 0.02f}, {-0.3f, 0.02f}});
             float handles = unite(arc(p, {-0.52f, 0.5f}, 0.22f, 0.1f, 90, 270),
                                   arc(p, {0.52f, 0.5f}, 0.22f, 0.1f, -90, 90));
             float stem = roundBox(p, {0, -0.2f}, {0.08f, 0.24f}, 0.02f);
             float base = roundBox(p, {0, -0.62f}, {0.4f, 0.14f}, 0.04f);
             return unite(unite(cup, handles), unite(stem, base));
         }},
    };
    return defs;
}

struct Library {
    std::shared_ptr<Texture> atlas;
    std::map<std::string, std::shared_ptr<Sprite>, std::less<>> sprites;
};

// Draws every shape (and the white block) into the atlas; the same pixels each time.
void drawAtlas(Texture& atlas, int slotSize) {
    const int perRow = atlas.width() / slotSize;
    uint8_t* px = atlas.pixels();
    int slot = 0;
    for (const ShapeDef& def : shapes()) {
        // Slots fill row by row: with 8 per row, slot 9 starts at pixel (128, 128).
        int sx = (slot % perRow) * slotSize, sy = (slot / perRow) * slotSize;
        ++slot;
        float half = def.size * 0.5f;
        for (int y = 0; y < def.size; ++y) {
            for (int x = 0; x < def.size; ++x) {
                // Samples at the pixel's centre. Row 0 has y near -1, so the bottom of a shape is
                // stored first.
                Vec2 p{(x + 0.5f - half) / half, (y + 0.5f - half) / half};
                float dPx = def.sdf(p) * half;
                // The distance in pixels becomes a ramp one pixel wide: 0.5 inside or deeper gives
                // 255, on the edge 128, and 0.5 outside or further 0.
                float a = std::clamp(0.5f - dPx, 0.f, 1.f);
                px[static_cast<size_t>(sy + y) * atlas.width() + sx + x] =
                    static_cast<uint8_t>(a * 255.f + 0.5f);
            }
        }
    }
    // The white block takes the slot after the last shape, which must match the place build works
    // out for it.
    int sx = (slot % perRow) * slotSize, sy = (slot / perRow) * slotSize;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) px[static_cast<size_t>(sy + y) * atlas.width() + sx + x] = 255;
}

Library build() {
    constexpr int kAtlas = 1024, kSlot = 128;
    // As many rows of slots as the shapes (and the white block) need.
    const int rows =
        (static_cast<int>(shapes().size()) + 1 + kAtlas / kSlot - 1) / (kAtlas / kSlot);
    const int atlasHeight = rows * kSlot;
    Library lib;
    // White shapes given by their coverage alone; the pixels are drawn when first needed (the
    // GPU upload), and drawn again should they be needed after the GPU took its copy.
    lib.atlas =
        std::make_shared<Texture>(kAtlas, atlasHeight, Color{1, 1, 1, 0}, TextureFormat::Alpha8);
    lib.atlas->name = "sprites";
    lib.atlas->wrapMode = WrapMode::Clamp;
    lib.atlas->setPixelSource([](Texture& t) { drawAtlas(t, kSlot); });
    auto region = [&](const char* name, int x, int y, int w, int h, float border) {
        auto s = std::make_shared<Sprite>();
        s->name = name;
        s->texture = lib.atlas;
        // Coordinates are fractions of the real atlas height, so another row changes them all.
        // "panel_outline" in slot 1 gets u from 0.125 to 0.1875 and v from 0 to 0.1.
        s->u0 = static_cast<float>(x) / kAtlas, s->v0 = static_cast<float>(y) / atlasHeight;
        s->u1 = static_cast<float>(x + w) / kAtlas, s->v1 = static_cast<float>(y + h) / atlasHeight;
        s->width = static_cast<float>(w), s->height = static_cast<float>(h);
        s->border = {border, border, border, border};
        lib.sprites[name] = s;
    };
    int slot = 0;
    for (const ShapeDef& def : shapes()) {
        int sx = (slot % (kAtlas / kSlot)) * kSlot, sy = (slot / (kAtlas / kSlot)) * kSlot;
        ++slot;
        region(def.name, sx, sy, def.size, def.size, def.border);
    }
    // A solid block; the sprite samples its middle so filtering never reaches the edge.
    int sx = (slot % (kAtlas / kSlot)) * kSlot, sy = (slot / (kAtlas / kSlot)) * kSlot;
    // The region is the middle 4 by 4 of the 8 by 8 block, with 2 white pixels on each side.
    region("white", sx + 2, sy + 2, 4, 4, 0);
    const std::pair<const char*, const char*> aliases[] = {
        {"UISprite", "panel"}, {"Background", "panel"}, {"Knob", "circle"}, {"Checkmark", "check"}};
    // An alias shares the target's Sprite object, so its name field still reads "panel", for
    // example. The target must already be in the map, or the lookup would add a null sprite.
    for (auto [alias, target] : aliases) lib.sprites[alias] = lib.sprites[target];
    return lib;
}

Library& library() {
    static Library lib = build();
    return lib;
}

}  // namespace

// Callers share the library's own object, so a change to a returned sprite shows wherever that
// sprite is used. Copy it before altering it.
std::shared_ptr<Sprite> Sprites::get(std::string_view name) {
    auto& lib = library();
    auto it = lib.sprites.find(name);
    return it == lib.sprites.end() ? nullptr : it->second;
}

// Sorted by the map, with the aliases and "white" included.
std::vector<std::string> Sprites::names() {
    std::vector<std::string> out;
    for (const auto& [name, s] : library().sprites) out.push_back(name);
    return out;
}

std::shared_ptr<Texture> Sprites::atlas() {
    return library().atlas;
}

}  // namespace eng
