/*
 * Keeps an image's pixels on the CPU and counts its changes. Pixel access goes through pixels(),
 * which first has ensurePixels() rebuild an empty buffer: the fill colour, then the source's
 * drawing if there is one. fill() and the factory functions raise the version through apply(), but
 * setPixel() does not, so a run of setPixel() calls needs one apply() after it.
 */
#include "engine/render/texture.h"

#include <cstring>

#include "engine/core/log.h"
#include "engine/render/gpu_resources.h"

#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

namespace eng {

namespace {
uint8_t toByte(float v) {
    // Adding 0.5 before the cast rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128, and 1
    // gives 255.5, which is cut to 255.
    return static_cast<uint8_t>(mathf::clamp01(v) * 255.f + 0.5f);
}
}  // namespace

Texture::Texture(int width, int height, Color fillColor, TextureFormat format)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      format_(format),
      fillBytes_{toByte(fillColor.r), toByte(fillColor.g), toByte(fillColor.b),
                 toByte(fillColor.a)},
      id_(GpuResources::newId()) {
    fillBytes(pixels_);
}

Texture::~Texture() {
    GpuResources::released(GpuResourceKind::Texture, id_);
}

void Texture::fillBytes(std::vector<uint8_t>& bytes) const {
    size_t count = static_cast<size_t>(width_) * height_;
    if (format_ == TextureFormat::Alpha8) {
        bytes.assign(count, fillBytes_[3]);
        return;
    }
    bytes.resize(count * 4);
    for (size_t i = 0; i < bytes.size(); i += 4) std::memcpy(&bytes[i], fillBytes_, 4);
}

void Texture::ensurePixels() const {
    // Empty means not drawn yet. Both sizes are at least 1, so a filled buffer is never empty, and
    // a source that calls pixels() while drawing returns here.
    if (!pixels_.empty()) return;
    fillBytes(pixels_);
    if (!source_ || drawing_) return;
    // While this is set, apply() leaves the version alone and releasePixels() keeps the buffer, so
    // a redraw does not count as a change and cannot lose its own pixels.
    drawing_ = true;
    source_(const_cast<Texture&>(*this));
    drawing_ = false;
}

uint8_t* Texture::pixels() {
    ensurePixels();
    return pixels_.data();
}

const uint8_t* Texture::pixels() const {
    ensurePixels();
    return pixels_.data();
}

void Texture::setPixelSource(std::function<void(Texture&)> draw) {
    source_ = std::move(draw);
    // Swapping with a temporary gives the memory back, which clear() would not. The next pixels()
    // call draws from the new source.
    std::vector<uint8_t>().swap(pixels_);
    ++version_;
}

void Texture::releasePixels() const {
    if (source_ && !drawing_) std::vector<uint8_t>().swap(pixels_);
}

void Texture::setPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    size_t at = static_cast<size_t>(y) * width_ + x;
    uint8_t* p = pixels() + at * bytesPerPixel();
    if (format_ == TextureFormat::Alpha8) {
        p[0] = toByte(c.a);
        return;
    }
    p[0] = toByte(c.r), p[1] = toByte(c.g), p[2] = toByte(c.b), p[3] = toByte(c.a);
}

Color Texture::getPixel(int x, int y) const {
    // Coordinates outside the image read the nearest edge pixel, whereas setPixel() ignores them.
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    size_t at = static_cast<size_t>(y) * width_ + x;
    const uint8_t* p = pixels() + at * bytesPerPixel();
    if (format_ == TextureFormat::Alpha8) return {1, 1, 1, p[0] / 255.f};
    return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
}

void Texture::fill(Color c) {
    uint8_t px[4] = {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)};
    uint8_t* p = pixels();
    size_t count = static_cast<size_t>(width_) * height_;
    if (format_ == TextureFormat::Alpha8) {
        std::memset(p, px[3], count);
    } else {
        for (size_t i = 0; i < count * 4; i += 4) std::memcpy(p + i, px, 4);
    }
    apply();
}

std::shared_ptr<Texture> Texture::white() {
    static std::shared_ptr<Texture> t = [] {
        auto w = std::make_shared<Texture>(1, 1, Color::white());
        w->name = "white";
        return w;
    }();
    return t;
}

std::shared_ptr<Texture> Texture::checker(int size, int cells, Color a, Color b) {
    auto t = std::make_shared<Texture>(size, size);
    // With size 8 and cells 4 a cell is 2 pixels wide, so pixel (2, 0) sums to 1 + 0, which is
    // odd, and gets b. Asking for more cells than pixels gives cells of one pixel.
    int cell = std::max(1, size / std::max(1, cells));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) t->setPixel(x, y, ((x / cell + y / cell) & 1) ? b : a);
    t->name = "checker";
    t->apply();
    return t;
}

std::shared_ptr<Texture> Texture::load(const std::string& path) {
    int w = 0, h = 0, n = 0;
    // Image files start at the top row, so flipping puts the bottom row first, as pixels() has it.
    // The 4 in the next call asks for four channels whatever the file holds, which makes the data
    // match Rgba8 for the memcpy.
    stbi_set_flip_vertically_on_load(1);
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) {
        Log::warning("texture: cannot read " + path);
        return nullptr;
    }
    auto t = std::make_shared<Texture>(w, h);
    std::memcpy(t->pixels(), data, static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    t->name = path;
    t->apply();
    return t;
}

}  // namespace eng
