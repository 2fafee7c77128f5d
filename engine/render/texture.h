#pragma once
// An image with sampling settings. The pixels live on the CPU (rows bottom-up, as OpenGL reads
// them) and are uploaded by the GPU renderer whenever the version changes.
//
// A texture whose pixels are drawn by code can be given that code as its pixel source: it then
// holds no pixels until something asks for them, and the renderer lets the copy go once the GPU
// has it; asking again (a screenshot, a lost context, a test) draws them again.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace eng {

enum class FilterMode { Point, Bilinear, Trilinear };
enum class WrapMode { Repeat, Clamp };
// Rgba8: four bytes a pixel. Alpha8: one byte of coverage a pixel, read as white with that
// alpha (interface shapes and glyphs), a quarter of the memory on the CPU and the GPU.
enum class TextureFormat { Rgba8, Alpha8 };

class Texture {
  public:
    Texture(int width, int height, Color fill = Color::white(),
            TextureFormat format = TextureFormat::Rgba8);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }
    int bytesPerPixel() const { return format_ == TextureFormat::Alpha8 ? 1 : 4; }
    std::string name;
    FilterMode filterMode = FilterMode::Bilinear;
    WrapMode wrapMode = WrapMode::Repeat;

    // Row 0 is the bottom row; bytesPerPixel() bytes a pixel, rows packed. A texture with a
    // pixel source draws them here first when it holds none.
    uint8_t* pixels();
    const uint8_t* pixels() const;
    void setPixel(int x, int y, Color c);
    Color getPixel(int x, int y) const;
    void fill(Color c);
    // Call after changing pixels or settings so the GPU copy is refreshed.
    void apply() {
        if (!drawing_) ++version_;
    }

    // The code that draws this texture's pixels into it (they start cleared to the fill colour;
    // it need not call apply()). The pixels it draws must always be the same: the texture may
    // drop and redraw them at any time, so a texture with a source is not edited by hand.
    void setPixelSource(std::function<void(Texture&)> draw);
    bool hasPixelSource() const { return static_cast<bool>(source_); }
    // Whether the pixels are in memory now.
    bool holdsPixels() const { return !pixels_.empty(); }
    // Lets the pixels go when a source can draw them again; otherwise does nothing.
    void releasePixels() const;

    uint64_t id() const { return id_; }
    uint64_t version() const { return version_; }

    // A shared 1x1 white texture, used where a material has none.
    static std::shared_ptr<Texture> white();
    // A checker pattern, handy for tests and placeholder content.
    static std::shared_ptr<Texture> checker(int size, int cells, Color a, Color b);
    // Loads a PNG or JPEG file; null with a log line when it cannot be read.
    static std::shared_ptr<Texture> load(const std::string& path);

  private:
    void ensurePixels() const;
    void fillBytes(std::vector<uint8_t>& bytes) const;

    int width_, height_;
    TextureFormat format_;
    uint8_t fillBytes_[4];
    // Drawn on demand from the source, so kept even through const access.
    mutable std::vector<uint8_t> pixels_;
    std::function<void(Texture&)> source_;
    mutable bool drawing_ = false;
    uint64_t id_;
    uint64_t version_ = 1;
};

}  // namespace eng
