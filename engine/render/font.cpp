/*
 * Turns UTF-8 text into laid-out lines, and codepoints into bitmaps packed on shared atlas pages.
 * A font comes from get(), which caches by name and calls load(); that maps the file and reads its
 * metrics in font units. layout() decodes the text and places codepoints by advance and kerning
 * without touching the atlas, while glyph() rasterises on first request and keeps the result. The
 * metrics, the atlas pages and both glyph caches live in Impl, and font units become pixels
 * through Impl::scale().
 */
#include "engine/render/font.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/mapped_file.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace eng {

// A bad sequence consumes one byte, so decoding resumes at the very next one: E2 82 41 gives
// U+FFFD twice and then 'A'.
std::vector<uint32_t> decodeUtf8(std::string_view s) {
    std::vector<uint32_t> out;
    out.reserve(s.size());
    constexpr uint32_t kBad = 0xFFFD;
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the length; a stray continuation byte gives 0. The check
        // below then keeps the inner loop from reading past the end of a truncated sequence.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > s.size()) {
            out.push_back(kBad);
            ++i;
            continue;
        }
        // Keeps the lead byte's payload bits; each continuation byte adds six more. E2 82 AC goes
        // 0x2, 0x82, 0x20AC.
        uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 2) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are rejected.
        static const uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
        // kMin is indexed by length: C0 80 decodes to 0 in two bytes, below 0x80, so it is
        // refused.
        if (!ok || cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kBad);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

namespace {

constexpr int kAtlasSize = 512;  // pages are added as glyphs fill them

struct AtlasPage {
    std::shared_ptr<Texture> texture;
    int shelfX = 0, shelfY = 0, shelfHeight = 0;
};

// The environment is read once, on the first call; after that the value changes through
// Font::setDirectory().
std::string& fontDirectory() {
    static std::string dir = [] {
        const char* env = std::getenv("TB_FONT_DIR");
        return std::string(env && *env ? env : "/usr/share/fonts/truetype/dejavu");
    }();
    return dir;
}

}  // namespace

struct Font::Impl {
    // The whole font file: stb_truetype reads its tables in place.
    std::unique_ptr<MappedFile> file;
    stbtt_fontinfo info{};
    float unitsPerEm = 2048;
    int ascent = 0, descent = 0, lineGap = 0;
    std::vector<AtlasPage> pages;
    std::unordered_map<uint64_t, Glyph> glyphs;
    // Mutable because const measuring calls fill it on a miss. Codepoints the font lacks are
    // cached too, as glyph 0.
    mutable std::unordered_map<uint32_t, int> glyphIndex;

    int index(uint32_t cp) const {
        auto it = glyphIndex.find(cp);
        if (it != glyphIndex.end()) return it->second;
        int g = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
        glyphIndex.emplace(cp, g);
        return g;
    }
    // Pixels per font unit: with 2048 units to the em, an advance of 1024 units at size 16 is 8
    // pixels.
    float scale(float size) const { return size / unitsPerEm; }

    // Room for a w x h bitmap with a one-pixel gap, on a new page when the last one is full.
    AtlasPage& place(int w, int h, int& x, int& y) {
        if (pages.empty()) newPage();
        AtlasPage* p = &pages.back();
        // Bitmaps fill shelves from left to right. With 100 x 20 bitmaps, five take shelfX to 505;
        // the sixth would need 606, so a new shelf starts at shelfY 22.
        if (p->shelfX + w + 1 > kAtlasSize) {
            p->shelfY += p->shelfHeight + 1;
            p->shelfX = 0;
            p->shelfHeight = 0;
        }
        // glyph() passes bitmaps smaller than the page less its gaps, so a fresh page has room.
        // The pointer is taken again because adding a page may reallocate the vector.
        if (p->shelfY + h + 1 > kAtlasSize) {
            newPage();
            p = &pages.back();
        }
        x = p->shelfX + 1;
        y = p->shelfY + 1;
        p->shelfX += w + 1;
        p->shelfHeight = std::max(p->shelfHeight, h + 1);
        return *p;
    }
    void newPage() {
        AtlasPage page;
        // Glyphs are white shapes: coverage alone is kept.
        page.texture = std::make_shared<Texture>(kAtlasSize, kAtlasSize, Color{1, 1, 1, 0},
                                                 TextureFormat::Alpha8);
        page.texture->name = "glyphs";
        page.texture->wrapMode = WrapMode::Clamp;
        pages.push_back(page);
    }
};

Font::~Font() = default;

std::shared_ptr<Font> Font::load(const std::string& path) {
    std::string error;
    auto file = MappedFile::open(path, &error);
    if (!file) {
        Log::warning("font: " + error);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->file = std::move(file);
    const unsigned char* data = impl->file->data();
    // Files too short to hold a font header are turned away before stb_truetype reads them, since
    // it does not check its reads against the file size.
    int offset = impl->file->size() < 64 ? -1 : stbtt_GetFontOffsetForIndex(data, 0);
    if (offset < 0 || !stbtt_InitFont(&impl->info, data, offset)) {
        Log::warning("font: not a TrueType font: " + path);
        return nullptr;
    }
    // The em square is the size unit, as font sizes usually mean.
    impl->unitsPerEm = 1.0f / stbtt_ScaleForMappingEmToPixels(&impl->info, 1.0f);
    stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &impl->lineGap);
    std::shared_ptr<Font> f(new Font());
    f->impl_ = std::move(impl);
    size_t slash = path.find_last_of('/');
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    f->name_ = base.substr(0, base.find_last_of('.'));
    return f;
}

void Font::setDirectory(std::string dir) {
    fontDirectory() = std::move(dir);
}
const std::string& Font::directory() {
    return fontDirectory();
}

// Whatever results is cached under the requested name, including the default font for an unknown
// name and null when even the default fails. A failed name is therefore not retried, and changing
// the directory later does not affect names already looked up.
std::shared_ptr<Font> Font::get(std::string_view name) {
    static std::map<std::string, std::shared_ptr<Font>, std::less<>> cache;
    std::string key(name.empty() ? "DejaVuSans" : name);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    std::shared_ptr<Font> f;
    // Plain names only: a font name never reaches outside the font directory.
    if (key.find('/') == std::string::npos && key.find("..") == std::string::npos)
        f = load(fontDirectory() + "/" + key + ".ttf");
    // The test on the name ends the recursion when the default font itself cannot be loaded.
    if (!f && key != "DejaVuSans") {
        Log::warning("font: no font named " + key + ", using DejaVuSans");
        f = get("DejaVuSans");
    }
    cache[key] = f;
    return f;
}

float Font::ascent(float size) const {
    return impl_->ascent * impl_->scale(size);
}
float Font::descent(float size) const {
    return impl_->descent * impl_->scale(size);
}
// Descent is negative, so subtracting it adds the depth below the baseline.
float Font::lineHeight(float size) const {
    return (impl_->ascent - impl_->descent + impl_->lineGap) * impl_->scale(size);
}

float Font::advance(uint32_t cp, float size) const {
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&impl_->info, impl_->index(cp), &adv, &lsb);
    return adv * impl_->scale(size);
}

float Font::kerning(uint32_t a, uint32_t b, float size) const {
    return stbtt_GetGlyphKernAdvance(&impl_->info, impl_->index(a), impl_->index(b)) *
           impl_->scale(size);
}

// Glyphs collect in `line` with their pen positions until a newline, a wrap or the end of the text
// flushes them. With advances of 10, no kerning and a wrap width of 50, "abc def" overflows at 'e'
// (50 + 10): "abc" is emitted with width 30, 'd' moves from x 40 to 0, and 'e' lands at 10. Spaces
// skipped at a break do not appear in the result.
TextLayout Font::layout(std::string_view utf8, float size, float wrapWidth,
                        float lineSpacing) const {
    TextLayout out;
    out.lineHeight = lineHeight(size) * lineSpacing;
    out.ascent = ascent(size);
    std::vector<uint32_t> cps = decodeUtf8(utf8);
    out.glyphs.reserve(cps.size());

    struct Pending {
        uint32_t cp;
        float x, adv;
    };
    std::vector<Pending> line;
    float pen = 0;
    auto flush = [&](size_t count) {
        // Emits the first `count` glyphs of the line; trailing spaces take no width.
        TextLine tl;
        tl.first = out.glyphs.size();
        int index = static_cast<int>(out.lines.size());
        for (size_t k = 0; k < count; ++k) {
            out.glyphs.push_back({line[k].cp, line[k].x, index});
            if (line[k].cp != ' ') tl.width = line[k].x + line[k].adv;
        }
        tl.count = count;
        out.lines.push_back(tl);
        out.width = std::max(out.width, tl.width);
        // The rest starts the next line, without its leading spaces.
        size_t from = count;
        while (from < line.size() && line[from].cp == ' ') ++from;
        float shift = from < line.size() ? line[from].x : 0;
        std::vector<Pending> rest(line.begin() + static_cast<long>(from), line.end());
        for (Pending& p : rest) p.x -= shift;
        line.swap(rest);
        pen = line.empty() ? 0 : line.back().x + line.back().adv;
    };
    for (uint32_t cp : cps) {
        if (cp == '\r') continue;
        if (cp == '\n') {
            flush(line.size());
            continue;
        }
        // Kerning is added before the wrap test, so the test sees the position the glyph would
        // really take.
        if (!line.empty()) pen += kerning(line.back().cp, cp, size);
        float adv = advance(cp, size);
        // Spaces do not trigger a wrap; they may hang past the edge, where they add no width.
        if (wrapWidth > 0 && cp != ' ' && pen + adv > wrapWidth) {
            size_t lastSpace = line.size();
            for (size_t k = line.size(); k-- > 0;) {
                if (line[k].cp == ' ') {
                    lastSpace = k;
                    break;
                }
            }
            // A space with nothing but spaces before it is no use as a break: the line emitted
            // would hold no word.
            bool hasWord = false;
            for (size_t k = 0; k < std::min(lastSpace, line.size()); ++k)
                hasWord = hasWord || line[k].cp != ' ';
            if (lastSpace < line.size() && hasWord) {
                flush(lastSpace);  // the word in progress moves down
            } else if (!line.empty()) {
                // An empty line is not flushed, so a glyph wider than the box still gets placed,
                // alone on its line.
                flush(line.size());  // one word wider than the box: break inside it
            }
            // flush() recomputed the pen from the glyphs carried over, which dropped the kerning
            // added above.
            if (!line.empty()) pen += kerning(line.back().cp, cp, size);
        }
        line.push_back({cp, pen, adv});
        pen += adv;
    }
    // Runs even when nothing is pending, so empty text gives one empty line and a final newline
    // adds one.
    flush(line.size());
    out.height = out.lines.size() * out.lineHeight;
    return out;
}

Vec2 Font::measure(std::string_view utf8, float size, float wrapWidth) const {
    TextLayout l = layout(utf8, size, wrapWidth);
    return {l.width, l.height};
}

// The returned reference stays valid as more glyphs are added, since unordered_map does not move
// its elements. The size is clamped before the key is built, so 600 and 512 share an entry.
const Glyph& Font::glyph(uint32_t cp, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    uint64_t key = (static_cast<uint64_t>(pixelSize) << 32) | cp;
    auto it = impl_->glyphs.find(key);
    if (it != impl_->glyphs.end()) return it->second;
    Glyph g;
    float scale = impl_->scale(static_cast<float>(pixelSize));
    int gi = impl_->index(cp);
    int x0, y0, x1, y1;
    stbtt_GetGlyphBitmapBox(&impl_->info, gi, scale, scale, &x0, &y0, &x1, &y1);
    int w = x1 - x0, h = y1 - y0;
    // Blank glyphs and bitmaps too big for a page skip this block and are cached with a null
    // atlas.
    if (w > 0 && h > 0 && w < kAtlasSize - 2 && h < kAtlasSize - 2) {
        std::vector<unsigned char> bmp(static_cast<size_t>(w) * h);
        stbtt_MakeGlyphBitmap(&impl_->info, bmp.data(), w, h, w, scale, scale, gi);
        int ax, ay;
        AtlasPage& page = impl_->place(w, h, ax, ay);
        uint8_t* px = page.texture->pixels();
        // The bitmap's rows run top-down; the texture's bottom-up.
        for (int row = 0; row < h; ++row) {
            // With h = 10 and ay = 1, row 0 goes to texture row 10 and row 9 to row 1, which makes
            // v0 the bottom edge.
            int ty = ay + (h - 1 - row);
            std::memcpy(px + static_cast<size_t>(ty) * kAtlasSize + ax,
                        bmp.data() + static_cast<size_t>(row) * w, static_cast<size_t>(w));
        }
        page.texture->apply();
        g.atlas = page.texture.get();
        g.width = w, g.height = h;
        g.offsetX = x0;
        // A glyph reaching 3 pixels below the baseline has y1 = 3 and so an offset of -3.
        g.offsetY = -y1;  // stb's y grows downwards from the baseline
        g.u0 = static_cast<float>(ax) / kAtlasSize;
        g.v0 = static_cast<float>(ay) / kAtlasSize;
        g.u1 = static_cast<float>(ax + w) / kAtlasSize;
        g.v1 = static_cast<float>(ay + h) / kAtlasSize;
    }
    return impl_->glyphs.emplace(key, g).first->second;
}

}  // namespace eng
