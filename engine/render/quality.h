#pragma once
// The graphics quality level. 0 (low): no anti-aliasing, lighting per vertex, no shadows.
// 1 (high): 4x multisampling, lighting per pixel with specular highlights, a shadow map from
// the directional light, and tone mapping on cameras that allow high dynamic range.
#include <string>
#include <vector>

namespace eng {

class QualitySettings {
  public:
    static int getQualityLevel();
    // Values outside 0..levelCount()-1 are held to the nearest level.
    static void setQualityLevel(int level);
    static int levelCount() { return 2; }
    static const std::vector<std::string>& names();  // "Low", "High"
};

}  // namespace eng
