/*
 * Finds materials and textures by name, and converts materials to and from JSON. A lookup tries
 * the library first, then the built-in names, then a file under the content directory, and stores
 * what it loaded so that later requests share the object. Loading a material can load textures in
 * turn, through the same library. Failures come back as null with a message in the optional error
 * string; the field codecs at the end pass that message to the load context. The library is one
 * static object without a lock.
 */
#include "engine/render/render_assets.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <map>

#include "engine/core/log.h"
#include "engine/scene/scene_manager.h"

namespace eng {

namespace {

// The maps hold strong references, so an asset stays loaded until clear() even when nothing else
// uses it.
struct Library {
    std::string contentDir;
    std::map<std::string, std::shared_ptr<Material>> materials;
    std::map<std::string, std::shared_ptr<Texture>> textures;
};

Library& lib() {
    static Library l;
    return l;
}

// Asset names are plain relative names: no absolute paths, no "..", no backslashes.
bool safeName(const std::string& name) {
    if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos) return false;
    size_t start = 0;
    // The bound is <= so that a trailing slash is caught: for "a/" the second pass starts at 2,
    // the length, and finds an empty part. "a//b" fails in the same way.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        std::string part =
            name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return true;
}

// A number a float holds (1e300 is not one).
bool isFloat(const JsonValue& j) {
    return j.is_number() && std::fabs(j.get<double>()) <= double(std::numeric_limits<float>::max());
}

// Takes "#rrggbb", "#rrggbbaa" or an array of 3 or 4 numbers; alpha defaults to 1. "#ff8000" gives
// about (1, 0.5, 0, 1). Array values are not limited to 0..1. c is written only on success.
bool readColor(const JsonValue& j, Color& c) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (s.size() != 7 && s.size() != 9) return false;
        if (s[0] != '#') return false;
        // Checked before std::stoi, which throws on text like "zz" and stops quietly after the
        // first digit of "1g". The cast matters because a negative char is not a valid argument to
        // isxdigit.
        for (size_t i = 1; i < s.size(); ++i)
            if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
        auto byte = [&](size_t i) { return std::stoi(s.substr(i, 2), nullptr, 16) / 255.f; };
        c = {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.f};
        return true;
    }
    if (!j.is_array() || j.size() < 3 || j.size() > 4) return false;
    for (const auto& x : j)
        if (!isFloat(x)) return false;
    c = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(),
         j.size() == 4 ? j[3].get<float>() : 1.f};
    return true;
}

// The length must be exactly n. A bad element may leave the earlier ones already written, so out
// counts only when the result is true.
bool readNumbers(const JsonValue& j, float* out, size_t n) {
    if (!j.is_array() || j.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (!isFloat(j[i])) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}

}  // namespace

void RenderAssets::setContentDir(std::string dir) {
    // Assets are stored by name alone, so those of the old directory would otherwise answer for
    // the new one. Assets registered from code go too, so set the directory before adding them.
    if (dir != lib().contentDir) clear();
    lib().contentDir = std::move(dir);
}

// An explicitly set directory wins, then that of the current scene manager. Setting an empty one
// brings this fallback back.
std::string RenderAssets::contentDir() {
    if (!lib().contentDir.empty()) return lib().contentDir;
    if (SceneManager::exists()) return SceneManager::current().contentDir();
    return "content";
}

void RenderAssets::clear() {
    lib().materials.clear();
    lib().textures.clear();
}

// Replaces an entry of the same name. Since material() looks in the library first, an added
// material takes precedence over a file and even over "Default". A name the material already has
// is kept.
void RenderAssets::addMaterial(const std::string& name, std::shared_ptr<Material> m) {
    if (m && m->name.empty()) m->name = name;
    lib().materials[name] = std::move(m);
}

void RenderAssets::addTexture(const std::string& name, std::shared_ptr<Texture> t) {
    if (t && t->name.empty()) t->name = name;
    lib().textures[name] = std::move(t);
}

// Only successes are stored, so a file that was missing is looked for again on the next call.
std::shared_ptr<Texture> RenderAssets::texture(const std::string& name, std::string* error) {
    auto& l = lib();
    auto it = l.textures.find(name);
    if (it != l.textures.end()) return it->second;
    std::shared_ptr<Texture> t;
    if (name == "white") {
        t = Texture::white();
    } else if (name == "checker") {
        t = Texture::checker(64, 8, {0.85f, 0.85f, 0.85f}, {0.55f, 0.55f, 0.55f});
        t->filterMode = FilterMode::Trilinear;
    } else if (!safeName(name)) {
        if (error) *error = "bad texture name '" + name + "'";
        return nullptr;
    } else {
        std::string path = contentDir() + "/textures/" + name + ".png";
        // Tested apart from loading so that a missing file and an unreadable one give different
        // messages.
        if (!std::ifstream(path)) {
            if (error) *error = "unknown texture '" + name + "' (no " + path + ")";
            return nullptr;
        }
        t = Texture::load(path);
        if (!t) {
            if (error) *error = "cannot read texture " + path;
            return nullptr;
        }
        t->filterMode = FilterMode::Trilinear;
    }
    // materialToJson() writes textures by this name, so it has to be the one that finds the
    // texture again here.
    t->name = name;
    l.textures[name] = t;
    return t;
}

// Makes a new material on each call and does not store it in the library; material() does that for
// files. The first bad or unknown key abandons the material, though textures loaded before it stay
// in the library.
std::shared_ptr<Material> RenderAssets::materialFromJson(const JsonValue& j, std::string* error) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<Material> {
        if (error) *error = why;
        return nullptr;
    };
    if (!j.is_object()) return fail("a material is a name or an object");
    auto m = std::make_shared<Material>(ShaderKind::Standard);
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string key(it.key());
        const JsonValue& v = it.value();
        if (key == "shader") {
            // Stays false when the value is not a string, so a wrong type and an unknown name end
            // in the same message.
            bool ok = false;
            if (v.is_string()) m->shader(shaderKindFromName(v.get<std::string>(), &ok));
            if (!ok)
                return fail("unknown shader " + jsonExcerpt(v) +
                            " (Standard, Unlit, Scenery, SceneryUnlit, Sky, Transparent)");
        } else if (key == "name") {
            if (!v.is_string()) return fail("material name must be text");
            m->name = v.get<std::string>();
        } else if (key == "color") {
            Color c;
            if (!readColor(v, c)) return fail("color: expected [r, g, b(, a)] or \"#rrggbb\"");
            m->color(c);
        } else if (key == "texture") {
            if (!v.is_string()) return fail("texture: expected a texture name");
            // A local string, because the caller may have passed a null error; fail() copies it
            // over when there is somewhere to put it.
            std::string err;
            auto t = texture(v.get<std::string>(), &err);
            if (!t) return fail(err);
            m->mainTexture(t);
        } else if (key == "textureScale" || key == "textureOffset") {
            float xy[2];
            if (!readNumbers(v, xy, 2)) return fail(key + ": expected [x, y]");
            if (key == "textureScale")
                m->mainTextureScale({xy[0], xy[1]});
            else
                m->mainTextureOffset({xy[0], xy[1]});
        } else if (key == "renderQueue") {
            if (!fitsInt(v)) return fail("renderQueue: expected a whole number");
            m->renderQueue(v.get<int>());
        } else if (key == "floats" || key == "colors" || key == "vectors" || key == "textures") {
            if (!v.is_object()) return fail(key + ": expected an object of named values");
            for (auto p = v.begin(); p != v.end(); ++p) {
                const std::string prop(p.key());
                if (key == "floats") {
                    if (!isFloat(p.value()))
                        return fail("floats." + prop + ": expected a number a float holds");
                    m->setFloat(prop, p.value().get<float>());
                } else if (key == "colors") {
                    Color c;
                    if (!readColor(p.value(), c))
                        return fail("colors." + prop + ": expected a colour");
                    m->setColor(prop, c);
                } else if (key == "vectors") {
                    float x[4];
                    if (!readNumbers(p.value(), x, 4))
                        return fail("vectors." + prop + ": expected 4 numbers");
                    m->setVector(prop, {x[0], x[1], x[2], x[3]});
                } else {
                    if (!p.value().is_string())
                        return fail("textures." + prop + ": expected a texture name");
                    std::string err;
                    auto t = texture(p.value().get<std::string>(), &err);
                    if (!t) return fail(err);
                    m->setTexture(prop, t);
                }
            }
        } else {
            return fail("unknown material key '" + key + "'");
        }
    }
    return m;
}

Json RenderAssets::materialToJson(const Material& m) {
    Json j = Json::object();
    j["shader"] = shaderKindName(m.shader());
    if (!m.name.empty()) j["name"] = m.name;
    Json vectors = Json::object(), textures = Json::object();
    for (const auto& [id, v] : m.vectors())
        vectors[Shader::propertyName(id)] = Json::array({v.x, v.y, v.z, v.w});
    for (const auto& [id, t] : m.textures())
        textures[Shader::propertyName(id)] = t ? Json(t->name) : Json(nullptr);
    if (!vectors.empty()) j["vectors"] = vectors;
    if (!textures.empty()) j["textures"] = textures;
    return j;
}

std::shared_ptr<Material> RenderAssets::material(const std::string& name, std::string* error) {
    auto& l = lib();
    // The key is the requested name, not the material's own, which a "name" in the file may set
    // differently.
    auto it = l.materials.find(name);
    if (it != l.materials.end()) return it->second;
    // Returned without being stored, and handled before the path is built, so a file called
    // Default.json is not consulted.
    if (name == "Default") return Material::defaultMaterial();
    if (!safeName(name)) {
        if (error) *error = "bad material name '" + name + "'";
        return nullptr;
    }
    std::string path = contentDir() + "/materials/" + name + ".json";
    if (!std::ifstream(path)) {
        if (error) *error = "unknown material '" + name + "' (no " + path + ")";
        return nullptr;
    }
    JsonDocument j;
    // A syntax error throws; it is turned into the null and message that callers of this function
    // expect.
    try {
        j = JsonDocument::parseFile(path);
    } catch (const SceneError& e) {
        if (error) *error = e.what();  // names the file, line and column
        return nullptr;
    }
    std::string err;
    auto m = materialFromJson(j, &err);
    if (!m) {
        if (error) *error = path + ": " + err;
        return nullptr;
    }
    // A file without a "name" takes the name it was requested by.
    if (m->name.empty()) m->name = name;
    l.materials[name] = m;
    return m;
}

void FieldCodec<std::shared_ptr<Material>>::read(const JsonValue& j, std::shared_ptr<Material>& v,
                                                 LoadContext& c) {
    // Cleared first, so null and the empty string both mean no material. A string goes through the
    // library and is shared, while an object gives this field a material of its own.
    v.reset();
    if (j.is_null()) return;
    std::string err;
    if (j.is_string()) {
        if (j.get<std::string>().empty()) return;
        v = RenderAssets::material(j.get<std::string>(), &err);
    } else if (j.is_object()) {
        v = RenderAssets::materialFromJson(j, &err);
    } else {
        c.fail("expected a material name or object, got " + describeJson(j));
    }
    if (!v) c.fail(err);
}

// Writes the full object even for a material that was loaded by name, so reading it back gives a
// separate material.
Json FieldCodec<std::shared_ptr<Material>>::write(const std::shared_ptr<Material>& v) {
    if (!v) return nullptr;
    return RenderAssets::materialToJson(*v);
}

void FieldCodec<std::shared_ptr<Texture>>::read(const JsonValue& j, std::shared_ptr<Texture>& v,
                                                LoadContext& c) {
    // As for materials, null or an empty string clears the reference; otherwise a texture can be
    // given only by name.
    v.reset();
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) return;
    if (!j.is_string()) c.fail("expected a texture name, got " + describeJson(j));
    std::string err;
    v = RenderAssets::texture(j.get<std::string>(), &err);
    if (!v) c.fail(err);
}

}  // namespace eng
