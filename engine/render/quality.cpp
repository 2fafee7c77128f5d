/*
 * Holds one process-wide quality level, 1 at the start, clamped when set so that it stays a valid
 * index into names().
 */
#include "engine/render/quality.h"

#include <algorithm>

namespace eng {

namespace {
int g_level = 1;
}

int QualitySettings::getQualityLevel() {
    return g_level;
}

void QualitySettings::setQualityLevel(int level) {
    g_level = std::clamp(level, 0, levelCount() - 1);
}

const std::vector<std::string>& QualitySettings::names() {
    static const std::vector<std::string> n{"Low", "High"};
    return n;
}

}  // namespace eng
