/*
 * Chooses a font face and size for a string and turns it into vertices inside a given rectangle.
 * populate is the drawing path: resolvedFont supplies the face from a cache shared by all Text
 * objects, sizeFor picks the size in canvas units, and appendText lays out the text at that size
 * times the canvas scale. preferredSize measures at the plain font size, ignoring best fit.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <vector>

#include "engine/core/object.h"
#include "engine/render/font.h"
#include "engine/ui/rect_transform.h"

namespace eng {

TB_REGISTER(Text)

void Text::reflect(Reflector<Text>& r) {
    r.field("text", &Text::text_)
        .field("font", &Text::font_)
        .field("fontStyle", &Text::fontStyle_)
        .field("fontSize", &Text::fontSize_)
        .field("alignment", &Text::alignment_)
        .field("wrap", &Text::wrap_)
        .field("lineSpacing", &Text::lineSpacing_)
        .field("bestFit", &Text::bestFit_)
        .field("minSize", &Text::minSize_)
        .field("maxSize", &Text::maxSize_);
}

namespace {
bool fontFileExists(const std::string& name) {
    // With an error code, a failed lookup counts as a missing file instead of throwing.
    std::error_code ec;
    return std::filesystem::exists(Font::directory() + "/" + name + ".ttf", ec);
}

// The face of a family for a style: DejaVu names its slanted faces Oblique, most others
// Italic; a face the folder lacks falls back to the regular one.
std::string faceName(const std::string& family, Text::FontStyle style) {
    std::string base = family.empty() ? "DejaVuSans" : family;
    std::vector<std::string> tries;
    switch (style) {
        case Text::FontStyle::Bold:
            tries = {base + "-Bold"};
            break;
        case Text::FontStyle::Italic:
            tries = {base + "-Oblique", base + "-Italic"};
            break;
        case Text::FontStyle::BoldAndItalic:
            tries = {base + "-BoldOblique", base + "-BoldItalic"};
            break;
        case Text::FontStyle::Normal:
            break;
    }
    for (const auto& t : tries)
        if (fontFileExists(t)) return t;
    // Also the way out for Normal, which lists no candidates. The base file is not checked for
    // here.
    return base;
}
}  // namespace

Font* Text::resolvedFont() const {
    // Keyed by family and style. Entries are never removed, so the returned raw pointers stay
    // valid, and the first result for a key is kept even if font files change later.
    static std::map<std::pair<std::string, int>, std::shared_ptr<Font>> cache;
    auto key = std::make_pair(font_, int(fontStyle_));
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.emplace(key, Font::get(faceName(font_, fontStyle_))).first;
    return it->second.get();
}

int Text::sizeFor(float width, float height) const {
    if (!bestFit_) return fontSize_;
    Font* f = resolvedFont();
    // Accepts the two limits in either order and raises both to at least 1.
    int lo = std::max(1, std::min(minSize_, maxSize_)),
        hi = std::max(1, std::max(minSize_, maxSize_));
    if (!f || text_.empty()) return hi;
    auto fits = [&](int size) {
        // Width 0 stands for no wrapping. The small tolerance below keeps rounding from rejecting
        // a size that fits exactly.
        Vec2 m = f->measure(text_, float(size), wrap_ ? width : 0.f);
        return m.x <= width + 1e-3f && m.y <= height + 1e-3f;
    };
    // Even the smallest size may be too big; it is used anyway and the text overflows.
    if (!fits(lo)) return lo;
    // The largest size that fits; fitting shrinks as the size grows.
    while (lo < hi) {
        // Rounds up so that the loop ends: with lo = 4 and hi = 5, mid is 5, and either branch
        // closes the gap. Rounding down would give 4 and, if that fits, leave lo unchanged for
        // ever.
        int mid = lo + (hi - lo + 1) / 2;
        if (fits(mid))
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

Vec2 Text::preferredSize() const {
    Font* f = resolvedFont();
    return f ? f->measure(text_, float(fontSize_)) : Vec2{};
}

void Text::populate(const GraphicDrawContext& ctx, std::vector<Vertex2D>& out,
                    std::vector<TextRun>& runs, Texture*& texture) {
    Font* f = resolvedFont();
    if (!f || text_.empty() || ctx.scale <= 0) return;
    // Sizes are chosen in canvas units and drawn in scaled ones: a width of 300 at scale 1.5 is
    // 200 units, and a chosen size of 20 is drawn at 30. The scale test above keeps this from
    // dividing by zero.
    float unitsW = ctx.rect.width / ctx.scale, unitsH = ctx.rect.height / ctx.scale;
    TextStyle style;
    style.size = float(sizeFor(unitsW, unitsH)) * ctx.scale;
    style.alignment = alignment_;
    style.wrap = wrap_;
    style.lineSpacing = lineSpacing_;
    appendText(out, runs, *f, text_, ctx.rect, ctx.color, style, ctx.pixelScale);
    // Reports the first run's texture, or null when there are no runs.
    texture = runs.empty() ? nullptr : runs.front().texture;
}

}  // namespace eng
