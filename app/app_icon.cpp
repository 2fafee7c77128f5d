/*
 * Works out an anti-aliased picture one pixel at a time. Each shape is a function giving the
 * signed distance from the pixel's centre to the shape's edge, cover() turns that distance into a
 * coverage, and the coverages are layered like paint: ink, then orange, then white. The rounded
 * square shapes the alpha alone, so its soft edge leaves the colours as they are.
 */
#include "app/app_icon.h"

#include <algorithm>
#include <cmath>

namespace {

struct Rgb {
    float r, g, b;
};
constexpr Rgb kInk{0x1b / 255.f, 0x28 / 255.f, 0x38 / 255.f};
constexpr Rgb kOrange{1.f, 0x8a / 255.f, 0x1f / 255.f};
constexpr Rgb kWhite{1.f, 1.f, 1.f};

// Coverage (0 to 1) of a shape whose signed distance at a pixel is d (negative inside), with a
// one-pixel soft edge.
float cover(float d, float pixel) {
    // On the edge d is 0 and the result 0.5; half a pixel inside gives 1, half a pixel outside
    // gives 0.
    return std::clamp(0.5f - d / pixel, 0.f, 1.f);
}

// The box is shrunk by radius and the distance reduced by the same amount, which rounds the
// corners. With half 0.96 and radius 0.28, the point (0.96, 0) gives qx 0.28, outside 0.28 and a
// distance of 0.
float roundedSquare(float x, float y, float half, float radius) {
    float qx = std::fabs(x) - half + radius, qy = std::fabs(y) - half + radius;
    float outside = std::hypot(std::max(qx, 0.f), std::max(qy, 0.f));
    return outside + std::min(std::max(qx, qy), 0.f) - radius;
}

float ring(float x, float y, float cx, float cy, float radius, float width) {
    return std::fabs(std::hypot(x - cx, y - cy) - radius) - width * 0.5f;
}

float segment(float x, float y, float ax, float ay, float bx, float by, float width) {
    float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    // t marks the nearest point of the line, held to 0..1 so that the ends come out round. The two
    // end points must differ, or the divisor is 0.
    float t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.f, 1.f);
    return std::hypot(px - dx * t, py - dy * t) - width * 0.5f;
}

}  // namespace

std::vector<uint8_t> appIconPixels(int size) {
    std::vector<uint8_t> out(size_t(std::max(size, 0)) * size_t(std::max(size, 0)) * 4, 0);
    if (size <= 0) return out;
    const float pixel = 2.f / float(size);  // the picture spans -1 .. 1, y up
    for (int row = 0; row < size; ++row) {
        for (int col = 0; col < size; ++col) {
            float x = (col + 0.5f) * pixel - 1.f, y = 1.f - (row + 0.5f) * pixel;
            float back = cover(roundedSquare(x, y, 0.96f, 0.28f), pixel);
            // Shapes of one colour are joined with max, so a pixel where two of them meet is not
            // painted twice.
            float wheels = std::max(cover(ring(x, y, -0.48f, -0.22f, 0.3f, 0.14f), pixel),
                                    cover(ring(x, y, 0.48f, -0.22f, 0.3f, 0.14f), pixel));
            // Frame: rear hub to seat, seat to bars, bars down the fork to the front hub.
            float frame =
                std::max({cover(segment(x, y, -0.48f, -0.22f, -0.05f, 0.2f, 0.12f), pixel),
                          cover(segment(x, y, -0.3f, 0.2f, 0.28f, 0.2f, 0.12f), pixel),
                          cover(segment(x, y, 0.28f, 0.2f, 0.48f, -0.22f, 0.1f), pixel),
                          cover(segment(x, y, 0.22f, 0.42f, 0.36f, 0.42f, 0.1f), pixel),
                          cover(segment(x, y, 0.28f, 0.2f, 0.3f, 0.42f, 0.09f), pixel)});
            float hubs = std::max(cover(std::hypot(x + 0.48f, y + 0.22f) - 0.07f, pixel),
                                  cover(std::hypot(x - 0.48f, y + 0.22f) - 0.07f, pixel));
            Rgb c = kInk;
            auto over = [&](Rgb top, float a) {
                c = {c.r + (top.r - c.r) * a, c.g + (top.g - c.g) * a, c.b + (top.b - c.b) * a};
            };
            over(kOrange, std::max(wheels, frame));
            over(kWhite, hubs);
            uint8_t* p = &out[(size_t(row) * size_t(size) + size_t(col)) * 4];
            p[0] = uint8_t(std::lround(c.r * 255));
            p[1] = uint8_t(std::lround(c.g * 255));
            p[2] = uint8_t(std::lround(c.b * 255));
            p[3] = uint8_t(std::lround(back * 255));
        }
    }
    return out;
}
