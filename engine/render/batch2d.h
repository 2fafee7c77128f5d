#pragma once
// Immediate 2D drawing in screen pixels with the origin at the lower left, for the interface
// layer: coloured rectangles, sprites (simple, nine-sliced, filled horizontally, vertically or
// radially) and text. Geometry can also be built into a vertex list first, so that mesh
// effects may rewrite its vertex colours before it is added.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/font.h"
#include "engine/render/render_types.h"
#include "engine/render/sprite.h"

namespace eng {

struct Vertex2D {
    Vec2 position;
    Vec2 uv;
    Color color;
};

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
// Fill origins, by method: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
// Radial360 0 bottom, 1 right, 2 top, 3 left.
struct SpriteDrawOptions {
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    float fillAmount = 1.0f;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;
    float borderScale = 1.0f;  // pixels on screen per sprite border pixel, for sliced images
};

struct TextStyle {
    float size = 14.0f;  // em size in screen pixels
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = false;  // break lines at the rectangle's width
    float lineSpacing = 1.0f;
};

// Geometry builders: append triangles (three vertices each) to `out`.
void appendRect(std::vector<Vertex2D>& out, ScreenRect rect, Color color, float u0 = 0,
                float v0 = 0, float u1 = 1, float v1 = 1);
void appendSprite(std::vector<Vertex2D>& out, const Sprite& sprite, ScreenRect rect, Color color,
                  const SpriteDrawOptions& options = {});
// Text in `rect` (its pixel size is size x pixelScale, so text stays sharp in enlarged
// captures); returns the atlas texture of each run of glyphs through `runs` (first vertex,
// texture) since glyphs may sit on several atlas pages.
struct TextRun {
    size_t firstVertex;
    Texture* texture;
};
void appendText(std::vector<Vertex2D>& out, std::vector<TextRun>& runs, Font& font,
                std::string_view utf8, ScreenRect rect, Color color, const TextStyle& style,
                float pixelScale = 1.0f);

class Batch2D {
  public:
    // `width` x `height` is the screen size in pixels the caller lays out for; `pixelScale` is
    // how many target pixels each of those covers (1 on screen, the factor in a capture).
    Batch2D(float width = 0, float height = 0, float pixelScale = 1.0f)
        : width_(width), height_(height), pixelScale_(pixelScale) {}
    void reset(float width, float height, float pixelScale = 1.0f);

    float width() const { return width_; }
    float height() const { return height_; }
    float pixelScale() const { return pixelScale_; }

    void rect(ScreenRect r, Color color);
    void sprite(const Sprite& sprite, ScreenRect r, Color color,
                const SpriteDrawOptions& options = {});
    void text(Font& font, std::string_view utf8, ScreenRect r, Color color, const TextStyle& style);
    // Triangles built with the append functions; `texture` null means plain colour.
    void triangles(std::shared_ptr<Texture> texture, const Vertex2D* vertices, size_t count);
    void triangles(Texture* texture, const Vertex2D* vertices, size_t count);

    // Later drawing is clipped to `r` (intersected with the current clip) until popClip.
    void pushClip(ScreenRect r);
    void popClip();

    struct Command {
        Texture* texture;  // never null when drawn: plain colour uses the white texture
        uint32_t first, count;
        bool clipped;
        ScreenRect clip;
    };
    const std::vector<Vertex2D>& vertices() const { return vertices_; }
    const std::vector<Command>& commands() const { return commands_; }
    bool empty() const { return commands_.empty(); }

  private:
    void add(Texture* texture, const Vertex2D* v, size_t count);
    float width_, height_, pixelScale_;
    std::vector<Vertex2D> vertices_;
    std::vector<Command> commands_;
    std::vector<ScreenRect> clips_;
    std::vector<std::shared_ptr<Texture>> keepAlive_;
    std::vector<Vertex2D> scratch_;
    std::vector<TextRun> runs_;
};

}  // namespace eng
