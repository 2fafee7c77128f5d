#pragma once
// TrueType fonts through stb_truetype. Measuring and layout use the font's metrics only, so
// they give the same numbers with or without a graphics context; glyph bitmaps are made on
// demand into shared atlas textures when text is drawn.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace eng {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// Decodes UTF-8; malformed bytes become U+FFFD, so any input is safe to lay out.
std::vector<uint32_t> decodeUtf8(std::string_view text);

struct Glyph {
    Texture* atlas = nullptr;  // null for glyphs without pixels (spaces)
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    int width = 0, height = 0;     // bitmap size in pixels
    int offsetX = 0, offsetY = 0;  // from the pen position to the bitmap's lower-left corner
};

struct PlacedGlyph {
    uint32_t codepoint;
    float x;  // pen position from the start of its line, in size units
    int line;
};

struct TextLine {
    size_t first = 0, count = 0;  // range in the glyph list
    float width = 0;
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    std::vector<TextLine> lines;
    float width = 0;   // widest line
    float height = 0;  // lines x line height
    float lineHeight = 0;
    float ascent = 0;
};

class Font {
  public:
    // Loads a .ttf file; null (with a log line) when it cannot be read or parsed.
    static std::shared_ptr<Font> load(const std::string& path);
    // A font by name from the font directory ("DejaVuSans", "DejaVuSans-Bold", ...); an empty
    // or unknown name gives the default font (DejaVuSans). Fonts are loaded once and cached.
    static std::shared_ptr<Font> get(std::string_view name = {});
    static void setDirectory(std::string dir);
    static const std::string& directory();

    const std::string& name() const { return name_; }
    // Metrics for a font size in pixels (the em size).
    float ascent(float size) const;
    float descent(float size) const;  // negative
    float lineHeight(float size) const;
    float advance(uint32_t codepoint, float size) const;
    float kerning(uint32_t a, uint32_t b, float size) const;

    // Lines broken at '\n' and, when wrapWidth > 0, between words that would pass it.
    TextLayout layout(std::string_view utf8, float size, float wrapWidth = 0,
                      float lineSpacing = 1.0f) const;
    Vec2 measure(std::string_view utf8, float size, float wrapWidth = 0) const;

    // The glyph bitmap at an integer pixel size, made on first use.
    const Glyph& glyph(uint32_t codepoint, int pixelSize);

    ~Font();

  private:
    Font() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string name_;
};

}  // namespace eng
