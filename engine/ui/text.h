#pragma once
// A text label, drawn with a TrueType font (DejaVu by default). fontSize is in canvas units.
// With bestFit the size shrinks (down to minSize) or grows (up to maxSize) to the largest
// whole size at which the text fits the rectangle. Lines wrap at the rectangle's width unless
// wrap is off. What the label shows is also what the state dump and scripted presses read.
#include <string>

#include "engine/render/font.h"
#include "engine/ui/graphic.h"

namespace eng {

class Font;

class Text final : public Graphic {
    TB_COMPONENT(Text, Graphic)
  public:
    enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    const std::string* displayText() const override { return &text_; }

    // A font of the font folder by name ("DejaVuSans", "DejaVuSansMono", ...); empty: the
    // default. The style picks the family's bold and oblique faces.
    const std::string& font() const { return font_; }
    void setFont(std::string name) { font_ = std::move(name); }
    FontStyle fontStyle() const { return fontStyle_; }
    void setFontStyle(FontStyle s) { fontStyle_ = s; }
    int fontSize() const { return fontSize_; }
    void setFontSize(int size) { fontSize_ = size; }
    TextAnchor alignment() const { return alignment_; }
    void setAlignment(TextAnchor a) { alignment_ = a; }
    bool wrap() const { return wrap_; }
    void setWrap(bool on) { wrap_ = on; }
    float lineSpacing() const { return lineSpacing_; }
    void setLineSpacing(float s) { lineSpacing_ = s; }
    bool bestFit() const { return bestFit_; }
    void setBestFit(bool on) { bestFit_ = on; }
    int minSize() const { return minSize_; }
    int maxSize() const { return maxSize_; }
    void setBestFitRange(int minSize, int maxSize) { minSize_ = minSize, maxSize_ = maxSize; }

    // The size drawn in a rectangle of width x height canvas units: fontSize, or the best fit.
    int sizeFor(float width, float height) const;
    // The size the text needs at fontSize (no wrapping), in canvas units.
    Vec2 preferredSize() const;
    Font* resolvedFont() const;

    void populate(const GraphicDrawContext& ctx, std::vector<Vertex2D>& out,
                  std::vector<TextRun>& runs, Texture*& texture) override;

    static void reflect(Reflector<Text>& r);

  private:
    std::string text_;
    std::string font_;
    FontStyle fontStyle_ = FontStyle::Normal;
    int fontSize_ = 14;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool wrap_ = true;
    float lineSpacing_ = 1.f;
    bool bestFit_ = false;
    int minSize_ = 10;
    int maxSize_ = 40;
};

}  // namespace eng
