// Texture formats and textures whose pixels are drawn by code on demand.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/render/font.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

using namespace eng;

namespace {

TEST(Texture, AlphaOnlyPixelsReadAsWhiteWithTheirCoverage) {
    Texture t(3, 2, Color{0.2f, 0.4f, 0.6f, 0.5f}, TextureFormat::Alpha8);
    EXPECT_EQ(t.bytesPerPixel(), 1);
    // The fill keeps its alpha only.
    EXPECT_EQ(t.pixels()[5], 128);
    Color c = t.getPixel(2, 1);
    EXPECT_FLOAT_EQ(c.r, 1.f);
    EXPECT_FLOAT_EQ(c.g, 1.f);
    EXPECT_FLOAT_EQ(c.b, 1.f);
    EXPECT_NEAR(c.a, 0.5f, 0.003f);
    t.setPixel(1, 1, Color{0, 0, 0, 1});
    EXPECT_EQ(t.pixels()[4], 255);
    EXPECT_FLOAT_EQ(t.getPixel(1, 1).r, 1.f);
    t.setPixel(3, 0, Color::white());  // outside: ignored
    t.fill(Color{1, 0, 0, 0});
    for (int i = 0; i < 6; ++i) EXPECT_EQ(t.pixels()[i], 0) << i;
    // RGBA keeps four bytes a pixel, as before.
    Texture rgba(2, 2, Color{1, 0, 0, 1});
    EXPECT_EQ(rgba.bytesPerPixel(), 4);
    EXPECT_EQ(rgba.pixels()[0], 255);
    EXPECT_EQ(rgba.pixels()[1], 0);
}

TEST(Texture, PixelSourceDrawsOnDemandAndAgainAfterRelease) {
    int draws = 0;
    Texture t(4, 4, Color{1, 1, 1, 0}, TextureFormat::Alpha8);
    t.setPixelSource([&](Texture& self) {
        ++draws;
        self.setPixel(1, 2, Color::white());
        self.apply();  // ignored while drawing: the content is the same each time
    });
    uint64_t version = t.version();
    EXPECT_FALSE(t.holdsPixels());
    EXPECT_EQ(draws, 0);
    EXPECT_FLOAT_EQ(t.getPixel(1, 2).a, 1.f);
    EXPECT_FLOAT_EQ(t.getPixel(2, 1).a, 0.f);
    EXPECT_EQ(draws, 1);
    EXPECT_TRUE(t.holdsPixels());
    EXPECT_EQ(t.version(), version);
    t.releasePixels();
    EXPECT_FALSE(t.holdsPixels());
    // Drawn again, from a cleared image, to the same pixels.
    EXPECT_FLOAT_EQ(t.getPixel(1, 2).a, 1.f);
    EXPECT_FLOAT_EQ(t.getPixel(0, 0).a, 0.f);
    EXPECT_EQ(draws, 2);

    // Without a source the pixels are the only copy: release keeps them.
    Texture plain(2, 2);
    plain.setPixel(0, 0, Color{0, 0, 1, 1});
    plain.releasePixels();
    EXPECT_TRUE(plain.holdsPixels());
    EXPECT_FLOAT_EQ(plain.getPixel(0, 0).b, 1.f);
    EXPECT_FLOAT_EQ(plain.getPixel(0, 0).r, 0.f);
}

TEST(Texture, BuiltInAtlasDrawsTheSamePixelsAgainAfterReleasingThem) {
    auto atlas = Sprites::atlas();
    ASSERT_TRUE(atlas->hasPixelSource());
    EXPECT_EQ(atlas->format(), TextureFormat::Alpha8);
    size_t bytes = static_cast<size_t>(atlas->width()) * atlas->height();
    std::vector<uint8_t> first(atlas->pixels(), atlas->pixels() + bytes);
    atlas->releasePixels();
    EXPECT_FALSE(atlas->holdsPixels());
    EXPECT_EQ(0, std::memcmp(first.data(), atlas->pixels(), bytes));
    // Something was drawn: the circle's middle is covered.
    auto circle = Sprites::get("circle");
    int x = int(circle->u0 * atlas->width()) + 64, y = int(circle->v0 * atlas->height()) + 64;
    EXPECT_EQ(first[static_cast<size_t>(y) * atlas->width() + x], 255);
}

TEST(Texture, GlyphPagesHoldCoverageOnly) {
    auto font = Font::get("DejaVuSans");
    ASSERT_TRUE(font);
    const Glyph& g = font->glyph('W', 40);
    ASSERT_TRUE(g.atlas);
    EXPECT_EQ(g.atlas->format(), TextureFormat::Alpha8);
    EXPECT_FALSE(g.atlas->hasPixelSource());  // pages grow glyph by glyph
    // The glyph's box holds ink.
    float best = 0;
    int x0 = int(g.u0 * g.atlas->width()), y0 = int(g.v0 * g.atlas->height());
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            best = std::max(best, g.atlas->getPixel(x0 + x, y0 + y).a);
    EXPECT_GT(best, 0.99f);
}

}  // namespace
