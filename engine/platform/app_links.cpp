/*
 * Keeps the addresses in one process-wide map, created on first use, that every function here goes
 * through.
 */
#include "engine/platform/app_links.h"

#include <map>

namespace eng {

namespace {
std::map<std::string, std::string, std::less<>>& links() {
    static std::map<std::string, std::string, std::less<>> m;
    return m;
}
}  // namespace

void AppLinks::set(std::string_view name, std::string url) {
    links()[std::string(name)] = std::move(url);
}

// The reference lasts until clear; a later set of the same name changes the text behind it.
const std::string& AppLinks::get(std::string_view name) {
    static const std::string empty;
    auto it = links().find(name);
    return it == links().end() ? empty : it->second;
}

void AppLinks::clear() {
    links().clear();
}

std::string AppLinks::storePageFor(const std::string& identifier) {
    const std::string& base = get(kStoreAppDetails);
    if (base.empty()) return {};
    // A base ending in "?a=b" gets "&id=", one without a query "?id=".
    char sep = base.find('?') == std::string::npos ? '?' : '&';
    return base + sep + "id=" + identifier;
}

}  // namespace eng
