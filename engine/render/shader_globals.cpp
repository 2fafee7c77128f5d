/*
 * Keeps one table of named shader values for the whole process, created on first use. Setting a
 * value interns its name through propertyToID and writes the slot with that id, while the getters
 * and hasGlobal only look a name up, so reading an unknown name adds nothing. Code that caches
 * globals can compare globalsVersion with the number it saw last.
 */
#include "engine/render/shader_globals.h"

#include <unordered_map>
#include <vector>

namespace eng {

namespace {

// names, globals and globalSet are parallel arrays indexed by id, and ids is the way back from
// name to id. They must grow together, and nothing is removed, so an id stays valid for the whole
// run.
struct PropertyTable {
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names;
    std::vector<Vec4> globals;
    std::vector<char> globalSet;
    uint64_t version = 1;  // bumped whenever a global value changes
};

PropertyTable& table() {
    static PropertyTable t;
    return t;
}

}  // namespace

int Shader::propertyToID(std::string_view name) {
    auto& t = table();
    auto it = t.ids.find(std::string(name));
    if (it != t.ids.end()) return it->second;
    // The next id is the count so far: the first name gets 0, the second 1.
    int id = static_cast<int>(t.names.size());
    t.names.emplace_back(name);
    t.ids.emplace(std::string(name), id);
    t.globals.push_back({});
    t.globalSet.push_back(0);
    return id;
}

// The reference points into names, so copy the string before a call that may intern a new name.
const std::string& Shader::propertyName(int id) {
    static const std::string empty;
    auto& t = table();
    return id >= 0 && id < static_cast<int>(t.names.size()) ? t.names[id] : empty;
}

int Shader::propertyCount() {
    return static_cast<int>(table().names.size());
}

void Shader::setGlobalVector(std::string_view name, Vec4 value) {
    int id = propertyToID(name);
    auto& t = table();
    // Without the globalSet test, a first set to zero would match the default slot and never be
    // marked as set.
    if (t.globalSet[id] && t.globals[id] == value) return;
    t.globals[id] = value;
    t.globalSet[id] = 1;
    ++t.version;
}

uint64_t Shader::globalsVersion() {
    return table().version;
}

void Shader::setGlobalFloat(std::string_view name, float value) {
    setGlobalVector(name, {value, 0, 0, 0});
}

void Shader::setGlobalColor(std::string_view name, Color c) {
    setGlobalVector(name, {c.r, c.g, c.b, c.a});
}

Vec4 Shader::globalById(int id, bool* found) {
    auto& t = table();
    bool ok = id >= 0 && id < static_cast<int>(t.globals.size()) && t.globalSet[id];
    if (found) *found = ok;
    return ok ? t.globals[id] : Vec4{};
}

float Shader::getGlobalFloat(std::string_view name) {
    return getGlobalVector(name).x;
}

Vec4 Shader::getGlobalVector(std::string_view name) {
    auto& t = table();
    auto it = t.ids.find(std::string(name));
    return it == t.ids.end() ? Vec4{} : globalById(it->second);
}

Color Shader::getGlobalColor(std::string_view name) {
    Vec4 v = getGlobalVector(name);
    return {v.x, v.y, v.z, v.w};
}

bool Shader::hasGlobal(std::string_view name) {
    auto& t = table();
    auto it = t.ids.find(std::string(name));
    bool found = false;
    if (it != t.ids.end()) globalById(it->second, &found);
    return found;
}

// Names and ids survive, so cached ids still work. The version rises even if nothing was set.
void Shader::clearGlobals() {
    auto& t = table();
    for (auto& v : t.globals) v = {};
    for (auto& s : t.globalSet) s = 0;
    ++t.version;
}

}  // namespace eng
