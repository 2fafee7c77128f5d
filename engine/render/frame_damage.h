#pragma once
// The part of the picture that two frames differ in, when they differ only in some of the
// scene's items (under the same cameras, light, sky, globals and interface): the screen boxes
// of the items that moved, changed, appeared or went, before and after. Redrawing that box of
// a kept picture, with the whole frame's drawing clipped to it, gives the pixels a full
// redraw would: every other pixel is covered by the same items in the same order.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/render/render_types.h"

namespace eng {

// Pixels [x0, x1) x [y0, y1) of the drawable, rows from the bottom as OpenGL counts them.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    long area() const { return empty() ? 0 : long(x1 - x0) * long(y1 - y0); }
    // Grows to hold r as well.
    void add(const PixelRect& r);
    constexpr bool operator==(const PixelRect&) const = default;
};

// Screen box of an item drawn by a pass into a drawable of width x height pixels: the box of
// its mesh's bounds, bent as the curved-world shaders bend it, one pixel wider on each side;
// the pass's whole viewport when part of it lies behind the camera.
PixelRect itemScreenRect(const DrawItem& item, const CameraPass& pass, int width, int height,
                         const SceneFrame& frame);

class FrameDamage {
  public:
    // Remembers a frame as drawn (the items' keys and screen boxes).
    void remember(const SceneFrame& frame, int width, int height);
    void forget() { remembered_ = false; }
    bool remembers() const { return remembered_; }

    // The part of the remembered picture that `frame` changes, as a few boxes that do not
    // overlap, assuming the cameras, light, sky, globals and interface are the same (the
    // caller compares those); no boxes when nothing changed; nothing when the whole picture
    // must be drawn (nothing remembered, another size or passes, a shadow caster changed, or
    // unchanged items drawn in another order).
    std::optional<std::vector<PixelRect>> changedRegion(const SceneFrame& frame, int width,
                                                        int height) const;
    // At most this many boxes: each costs another round of drawing calls.
    static constexpr size_t kMaxBoxes = 4;

    // An item as remembered: its key (drawItemKey) and screen box.
    struct Entry {
        uint64_t key;
        PixelRect rect;
    };

  private:
    struct Pass {
        std::vector<Entry> opaque, transparent;
        std::vector<uint64_t> shadowCasters;
    };
    bool remembered_ = false;
    int width_ = 0, height_ = 0;
    std::vector<Pass> passes_;
};

}  // namespace eng
