#pragma once
// Named shader values. Every name is interned once to a small integer id; materials and the
// global table store values by id, and each compiled program maps the ids of the uniforms it
// declares. Global values are visible to every shader unless a material sets the same name.
// They live on the CPU side, so game code and headless runs can set and read them without a
// renderer.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace eng {

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr bool operator==(const Vec4&) const = default;
};

class Shader {
  public:
    static int propertyToID(std::string_view name);
    static const std::string& propertyName(int id);
    static int propertyCount();

    static void setGlobalFloat(std::string_view name, float value);
    static void setGlobalVector(std::string_view name, Vec4 value);
    static void setGlobalColor(std::string_view name, Color value);
    static float getGlobalFloat(std::string_view name);  // 0 when never set
    static Vec4 getGlobalVector(std::string_view name);  // zero when never set
    static Color getGlobalColor(std::string_view name);  // (0,0,0,0) when never set
    static bool hasGlobal(std::string_view name);
    // Drops every global value (tests and scene-independent resets).
    static void clearGlobals();
    // Changes whenever a global value does (setting the same value again leaves it).
    static uint64_t globalsVersion();

    // By id, for the renderer. `found` tells whether the value was ever set.
    static Vec4 globalById(int id, bool* found = nullptr);
};

}  // namespace eng
