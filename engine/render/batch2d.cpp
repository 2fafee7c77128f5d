/*
 * Turns rectangles, sprites and text into coloured triangles and gathers them into draw commands.
 * The append functions write to a caller's vertex list; Batch2D runs them into its scratch list
 * and hands the result to add, which extends the last command or opens a new one. Commands are
 * ranges of one shared vertex list, each with the clip in force when it was added. Fill a batch in
 * painting order after reset, and read its commands before the next reset.
 */
#include "engine/render/batch2d.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

void pushTri(std::vector<Vertex2D>& out, const Vertex2D& a, const Vertex2D& b, const Vertex2D& c) {
    out.push_back(a);
    out.push_back(b);
    out.push_back(c);
}

// A point given in the unit square of a rectangle, mapped to position and sprite uv.
struct UnitMap {
    ScreenRect r;
    float u0, v0, u1, v1;
    Color color;
    Vertex2D operator()(float x, float y) const {
        return {{r.x + r.width * x, r.y + r.height * y},
                {u0 + (u1 - u0) * x, v0 + (v1 - v0) * y},
                color};
    }
};

ScreenRect fitAspect(ScreenRect r, float w, float h) {
    if (w <= 0 || h <= 0 || r.width <= 0 || r.height <= 0) return r;
    float aspect = w / h;
    // The longer side is cut and the spare split evenly: a square sprite in 200 x 100 gets nw =
    // 100 and moves right by 50.
    if (r.width / r.height > aspect) {
        float nw = r.height * aspect;
        return {r.x + (r.width - nw) * 0.5f, r.y, nw, r.height};
    }
    float nh = r.width / aspect;
    return {r.x, r.y + (r.height - nh) * 0.5f, r.width, nh};
}

void appendSliced(std::vector<Vertex2D>& out, const Sprite& s, ScreenRect r, Color color,
                  float borderScale) {
    float l = s.border.x * borderScale, b = s.border.y * borderScale;
    float rr = s.border.z * borderScale, t = s.border.w * borderScale;
    // Borders wider than the rectangle shrink together.
    if (l + rr > r.width && l + rr > 0) {
        // With l = rr = 30 in a width of 40, k is 2/3 and both become 20, which leaves no middle
        // column.
        float k = r.width / (l + rr);
        l *= k, rr *= k;
    }
    if (b + t > r.height && b + t > 0) {
        float k = r.height / (b + t);
        b *= k, t *= k;
    }
    float xs[4] = {r.x, r.x + l, r.x + r.width - rr, r.x + r.width};
    float ys[4] = {r.y, r.y + b, r.y + r.height - t, r.y + r.height};
    float du = (s.u1 - s.u0) / std::max(1.f, s.width), dv = (s.v1 - s.v0) / std::max(1.f, s.height);
    // The uv cuts use the unscaled border, so a scaled or shrunken border stretches or squeezes
    // its picture and does not crop it.
    float us[4] = {s.u0, s.u0 + s.border.x * du, s.u1 - s.border.z * du, s.u1};
    float vs[4] = {s.v0, s.v0 + s.border.y * dv, s.v1 - s.border.w * dv, s.v1};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
            appendRect(out, {xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]}, color, us[i],
                       vs[j], us[i + 1], vs[j + 1]);
        }
    }
}

void appendRadial(std::vector<Vertex2D>& out, const UnitMap& map, float amount, int origin,
                  bool clockwise) {
    // Degrees counted counterclockwise from the right, one for each origin: bottom, right, top,
    // left.
    static const float kStart[4] = {-90, 0, 90, 180};
    float start = kStart[std::clamp(origin, 0, 3)];
    float sweep = amount * 360.f;
    // Finds where a ray from the centre leaves the unit square by scaling its larger component to
    // 0.5. At 45 degrees both components are 0.707, t is 0.707 and the point is (1, 1).
    auto boundary = [](float deg) {
        float a = deg * kDeg2Rad;
        float dx = std::cos(a), dy = std::sin(a);
        float t = 0.5f / std::max(std::fabs(dx), std::fabs(dy));
        return Vec2{0.5f + dx * t, 0.5f + dy * t};
    };
    // Angles along the sweep: the start, the corners passed, the end.
    std::vector<float> offsets{0.f};
    // A passed corner needs its own vertex, or a triangle would cut across it. Clockwise from the
    // top (90) with half filled, sweep is 180 and the corner offsets are 45, 315, 225 and 135; 45
    // and 135 are kept, giving three triangles.
    for (float corner : {45.f, 135.f, 225.f, 315.f}) {
        float off = clockwise ? start - corner : corner - start;
        // The inner fmod can be negative; adding 360 and taking it again turns -45 into 315.
        off = std::fmod(std::fmod(off, 360.f) + 360.f, 360.f);
        if (off > 0 && off < sweep) offsets.push_back(off);
    }
    std::sort(offsets.begin(), offsets.end());
    offsets.push_back(sweep);
    Vertex2D centre = map(0.5f, 0.5f);
    for (size_t i = 0; i + 1 < offsets.size(); ++i) {
        float a0 = clockwise ? start - offsets[i] : start + offsets[i];
        float a1 = clockwise ? start - offsets[i + 1] : start + offsets[i + 1];
        Vec2 p0 = boundary(a0), p1 = boundary(a1);
        pushTri(out, centre, map(p0.x, p0.y), map(p1.x, p1.y));
    }
}

}  // namespace

void appendRect(std::vector<Vertex2D>& out, ScreenRect r, Color c, float u0, float v0, float u1,
                float v1) {
    Vertex2D bl{{r.x, r.y}, {u0, v0}, c}, br{{r.x + r.width, r.y}, {u1, v0}, c};
    Vertex2D tl{{r.x, r.y + r.height}, {u0, v1}, c},
        tr{{r.x + r.width, r.y + r.height}, {u1, v1}, c};
    pushTri(out, bl, tl, tr);
    pushTri(out, bl, tr, br);
}

void appendSprite(std::vector<Vertex2D>& out, const Sprite& s, ScreenRect r, Color color,
                  const SpriteDrawOptions& o) {
    if (r.width <= 0 || r.height <= 0) return;
    // Sliced sprites return before the aspect fit, so preserveAspect does not affect them; without
    // a border they are drawn as a plain rectangle.
    if (o.type == ImageType::Sliced && s.hasBorder()) {
        appendSliced(out, s, r, color, o.borderScale);
        return;
    }
    if (o.preserveAspect) r = fitAspect(r, s.width, s.height);
    if (o.type != ImageType::Filled || o.fillAmount >= 1.0f) {
        appendRect(out, r, color, s.u0, s.v0, s.u1, s.v1);
        return;
    }
    float f = std::clamp(o.fillAmount, 0.f, 1.f);
    // A NaN amount fails the test against 1, passes through clamp and is not <= 0, so it needs a
    // test of its own.
    if (f <= 0 || std::isnan(o.fillAmount)) return;
    UnitMap map{r, s.u0, s.v0, s.u1, s.v1, color};
    // Position and uv are cut by the same fractions, so a partial fill uncovers the picture
    // without squeezing it. With f = 0.25 from the right, x runs from 0.75 to 1.
    auto unitQuad = [&](float x0, float y0, float x1, float y1) {
        Vertex2D a = map(x0, y0), b = map(x0, y1), c = map(x1, y1), d = map(x1, y0);
        pushTri(out, a, b, c);
        pushTri(out, a, c, d);
    };
    switch (o.fillMethod) {
        case FillMethod::Horizontal:
            if (o.fillOrigin == 1)
                unitQuad(1 - f, 0, 1, 1);
            else
                unitQuad(0, 0, f, 1);
            break;
        case FillMethod::Vertical:
            if (o.fillOrigin == 1)
                unitQuad(0, 1 - f, 1, 1);
            else
                unitQuad(0, 0, 1, f);
            break;
        case FillMethod::Radial360:
            appendRadial(out, map, f, o.fillOrigin, o.fillClockwise);
            break;
    }
}

void appendText(std::vector<Vertex2D>& out, std::vector<TextRun>& runs, Font& font,
                std::string_view utf8, ScreenRect rect, Color color, const TextStyle& style,
                float pixelScale) {
    if (utf8.empty() || style.size <= 0) return;
    pixelScale = pixelScale > 0 ? pixelScale : 1.0f;
    TextLayout lay = font.layout(utf8, style.size, style.wrap ? rect.width : 0, style.lineSpacing);
    // The anchor is read as row * 3 + column, so 5 means row 1, column 2: middle right.
    int col = static_cast<int>(style.alignment) % 3, row = static_cast<int>(style.alignment) / 3;
    // Top edge of the text block, with y growing upward. In a middle row, a layout 40 high in a
    // rectangle of 100 starts at rect.y + 70, leaving 30 above and below.
    float top = row == 0   ? rect.y + rect.height
                : row == 1 ? rect.y + (rect.height + lay.height) * 0.5f
                           : rect.y + lay.height;
    int px = std::max(1, static_cast<int>(std::lround(style.size * pixelScale)));
    // Carries on the caller's last run, so a further call on the same atlas opens no new one.
    Texture* current = runs.empty() ? nullptr : runs.back().texture;
    for (size_t li = 0; li < lay.lines.size(); ++li) {
        const TextLine& line = lay.lines[li];
        float x0 = col == 0   ? rect.x
                   : col == 1 ? rect.x + (rect.width - line.width) * 0.5f
                              : rect.x + rect.width - line.width;
        float baseline = top - lay.ascent - lay.lineHeight * static_cast<float>(li);
        for (size_t k = line.first; k < line.first + line.count; ++k) {
            const PlacedGlyph& pg = lay.glyphs[k];
            const Glyph& g = font.glyph(pg.codepoint, px);
            if (!g.atlas) continue;
            if (g.atlas != current) {
                runs.push_back({out.size(), g.atlas});
                current = g.atlas;
            }
            // Whole target pixels keep the glyphs crisp.
            float gx = std::round((x0 + pg.x) * pixelScale + g.offsetX) / pixelScale;
            // With no offset, a baseline of 10.3 at scale 2 becomes 20.6, rounds to 21 and lands
            // on 10.5.
            float gy = std::round(baseline * pixelScale + g.offsetY) / pixelScale;
            appendRect(out, {gx, gy, g.width / pixelScale, g.height / pixelScale}, color, g.u0,
                       g.v0, g.u1, g.v1);
        }
    }
}

void Batch2D::reset(float width, float height, float pixelScale) {
    width_ = width, height_ = height, pixelScale_ = pixelScale;
    vertices_.clear();
    commands_.clear();
    clips_.clear();
    // Releases the textures held for earlier commands, so those commands must not be drawn after
    // this.
    keepAlive_.clear();
}

// v must not point into vertices_, because the insert may move that storage; the shape and text
// methods pass scratch_.
void Batch2D::add(Texture* texture, const Vertex2D* v, size_t count) {
    if (count < 3) return;
    // A stray vertex would shift the later triangles of a joined command, so 7 vertices count as
    // 6.
    count -= count % 3;
    if (!texture) texture = Sprites::get("white")->texture.get();
    bool clipped = !clips_.empty();
    ScreenRect clip = clipped ? clips_.back() : ScreenRect{};
    if (!commands_.empty()) {
        Command& last = commands_.back();
        // Only the last command may grow, since joining an earlier one would change what paints
        // over what. Three rects in a row under one clip make one command of 18 vertices.
        if (last.texture == texture && last.clipped == clipped && (!clipped || last.clip == clip) &&
            last.first + last.count == vertices_.size()) {
            vertices_.insert(vertices_.end(), v, v + count);
            last.count += static_cast<uint32_t>(count);
            return;
        }
    }
    commands_.push_back({texture, static_cast<uint32_t>(vertices_.size()),
                         static_cast<uint32_t>(count), clipped, clip});
    vertices_.insert(vertices_.end(), v, v + count);
}

void Batch2D::rect(ScreenRect r, Color color) {
    const auto& white = Sprites::get("white");
    scratch_.clear();
    appendRect(scratch_, r, color, white->u0, white->v0, white->u1, white->v1);
    add(white->texture.get(), scratch_.data(), scratch_.size());
}

void Batch2D::sprite(const Sprite& s, ScreenRect r, Color color, const SpriteDrawOptions& o) {
    scratch_.clear();
    appendSprite(scratch_, s, r, color, o);
    // The command keeps a bare pointer and nothing enters keepAlive_, so the sprite's texture must
    // live until the batch is drawn.
    add(s.texture.get(), scratch_.data(), scratch_.size());
}

void Batch2D::text(Font& font, std::string_view utf8, ScreenRect r, Color color,
                   const TextStyle& style) {
    scratch_.clear();
    runs_.clear();
    appendText(scratch_, runs_, font, utf8, r, color, style, pixelScale_);
    for (size_t i = 0; i < runs_.size(); ++i) {
        // A run ends where the next one starts, and the last at the end of scratch_.
        size_t end = i + 1 < runs_.size() ? runs_[i + 1].firstVertex : scratch_.size();
        add(runs_[i].texture, scratch_.data() + runs_[i].firstVertex, end - runs_[i].firstVertex);
    }
}

void Batch2D::triangles(std::shared_ptr<Texture> texture, const Vertex2D* v, size_t count) {
    if (texture) keepAlive_.push_back(texture);
    add(texture.get(), v, count);
}

void Batch2D::triangles(Texture* texture, const Vertex2D* v, size_t count) {
    add(texture, v, count);
}

void Batch2D::pushClip(ScreenRect r) {
    if (!clips_.empty()) {
        const ScreenRect& c = clips_.back();
        float x0 = std::max(r.x, c.x), y0 = std::max(r.y, c.y);
        float x1 = std::min(r.x + r.width, c.x + c.width),
              y1 = std::min(r.y + r.height, c.y + c.height);
        // Rectangles that do not overlap give a size of 0, never a negative one, and are still
        // pushed so that each popClip matches its pushClip.
        r = {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
    }
    clips_.push_back(r);
}

void Batch2D::popClip() {
    if (!clips_.empty()) clips_.pop_back();
}

}  // namespace eng
