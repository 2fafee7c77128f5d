/*
 * Keeps one process-wide list of modules and hands out sorted copies of it.
 */
#include "engine/core/modules.h"

#include <algorithm>

namespace eng {

namespace {
std::vector<ModuleInfo>& list() {
    static std::vector<ModuleInfo> modules;
    return modules;
}
}  // namespace

void registerModule(ModuleInfo info) {
    auto& l = list();
    // Registering a name again replaces the earlier entry.
    l.erase(std::remove_if(l.begin(), l.end(), [&](const ModuleInfo& m) { return m.name == info.name; }), l.end());
    l.push_back(std::move(info));
}

std::vector<ModuleInfo> registeredModules() {
    auto l = list();
    // A stable sort keeps registration order among equal orders.
    std::stable_sort(l.begin(), l.end(), [](const ModuleInfo& a, const ModuleInfo& b) { return a.order < b.order; });
    return l;
}

}  // namespace eng
