#pragma once
// Sprites: a region of a texture with an optional nine-slice border. The built-in library draws
// the interface's shapes in code (anti-aliased from distance functions) into one atlas, so the
// game needs no image files for them.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/shader_globals.h"
#include "engine/render/texture.h"

namespace eng {

struct Sprite {
    std::string name;
    std::shared_ptr<Texture> texture;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;  // region in the texture
    float width = 1, height = 1;           // region size in pixels
    Vec4 border;                           // nine-slice insets in pixels: left, bottom, right, top
    bool hasBorder() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }

    // The whole of a texture as a sprite.
    static std::shared_ptr<Sprite> fromTexture(std::shared_ptr<Texture> texture,
                                               std::string name = {});
};

// Built-in sprites by name:
//   "white"          plain white square
//   "panel"          rounded panel, nine-sliced (also "UISprite", "Background")
//   "panel_outline"  rounded frame, nine-sliced
//   "circle"         filled disc (also "Knob"); "ring" a circle outline
//   "arrow_left", "arrow_right", "arrow_up", "arrow_down"
//   "chevron_left", "chevron_right"
//   "lock", "star", "star_outline", "heart", "coin"
//   "pause", "play", "stop", "sound_on", "sound_off", "music", "gear", "home", "retry",
//   "check" (also "Checkmark"), "close", "plus", "minus", "menu", "info", "video", "trophy"
class Sprites {
  public:
    // Null for an unknown name.
    static std::shared_ptr<Sprite> get(std::string_view name);
    static std::vector<std::string> names();
    // The atlas all built-in sprites share.
    static std::shared_ptr<Texture> atlas();
};

}  // namespace eng
