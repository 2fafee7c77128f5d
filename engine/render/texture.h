#pragma once
// An RGBA8 image with sampling settings. The pixels stay on the CPU (rows bottom-up, as OpenGL
// reads them) and are uploaded by the GPU renderer whenever the version changes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace eng {

enum class FilterMode { Point, Bilinear, Trilinear };
enum class WrapMode { Repeat, Clamp };

class Texture {
  public:
    Texture(int width, int height, Color fill = Color::white());
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    std::string name;
    FilterMode filterMode = FilterMode::Bilinear;
    WrapMode wrapMode = WrapMode::Repeat;

    // Row 0 is the bottom row.
    uint8_t* pixels() { return pixels_.data(); }
    const uint8_t* pixels() const { return pixels_.data(); }
    void setPixel(int x, int y, Color c);
    Color getPixel(int x, int y) const;
    void fill(Color c);
    // Call after changing pixels or settings so the GPU copy is refreshed.
    void apply() { ++version_; }

    uint64_t id() const { return id_; }
    uint64_t version() const { return version_; }

    // A shared 1x1 white texture, used where a material has none.
    static std::shared_ptr<Texture> white();
    // A checker pattern, handy for tests and placeholder content.
    static std::shared_ptr<Texture> checker(int size, int cells, Color a, Color b);
    // Loads a PNG or JPEG file; null with a log line when it cannot be read.
    static std::shared_ptr<Texture> load(const std::string& path);

  private:
    int width_, height_;
    std::vector<uint8_t> pixels_;
    uint64_t id_;
    uint64_t version_ = 1;
};

}  // namespace eng
