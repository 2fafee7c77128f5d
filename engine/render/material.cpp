/*
 * Stores a material's shader, queue and named values, and stamps it with a fresh version when one
 * of them changes. Values sit in short lists of id and value pairs that are searched from the
 * front; the setters replace an existing entry, so an id occurs once per list. Vector reads that
 * find no entry fall back to defaultPropertyValue. The public name member is written directly and
 * does not touch the version.
 */
#include "engine/render/material.h"

namespace eng {

namespace {
struct ShaderName {
    ShaderKind kind;
    const char* name;
};
// Searched both by name and by kind; a ShaderKind missing here would be reported as "Standard".
constexpr ShaderName kShaderNames[] = {
    {ShaderKind::Standard, "Standard"}, {ShaderKind::Unlit, "Unlit"},
    {ShaderKind::Scenery, "Scenery"},   {ShaderKind::SceneryUnlit, "SceneryUnlit"},
    {ShaderKind::Sky, "Sky"},           {ShaderKind::Transparent, "Transparent"},
};
}  // namespace

ShaderKind shaderKindFromName(std::string_view name, bool* ok) {
    for (const auto& s : kShaderNames) {
        if (name == s.name) {
            if (ok) *ok = true;
            return s.kind;
        }
    }
    if (ok) *ok = false;
    return ShaderKind::Standard;
}

const char* shaderKindName(ShaderKind kind) {
    for (const auto& s : kShaderNames)
        if (s.kind == kind) return s.name;
    return "Standard";
}

// The static local looks the name up on the first call only; later calls return the kept id.
int Material::kColorId() {
    static int id = Shader::propertyToID("_Color");
    return id;
}
int Material::kMainTexId() {
    static int id = Shader::propertyToID("_MainTex");
    return id;
}
int Material::kMainTexStId() {
    static int id = Shader::propertyToID("_MainTex_ST");
    return id;
}
int Material::kTintColorId() {
    static int id = Shader::propertyToID("_TintColor");
    return id;
}

Vec4 defaultPropertyValue(int id) {
    static const int sky = Shader::propertyToID("_SkyColor");
    static const int horizon = Shader::propertyToID("_HorizonColor");
    static const int ground = Shader::propertyToID("_GroundColor");
    if (id == Material::kColorId() || id == Material::kTintColorId()) return {1, 1, 1, 1};
    if (id == Material::kMainTexStId()) return {1, 1, 0, 0};
    if (id == sky) return {0.32f, 0.55f, 0.9f, 1};
    if (id == horizon) return {0.8f, 0.88f, 0.95f, 1};
    if (id == ground) return {0.58f, 0.62f, 0.58f, 1};
    static const int gloss = Shader::propertyToID("_Glossiness");
    if (id == gloss) return {0.25f, 0, 0, 0};
    return {};
}

namespace {
// Versions come from one counter, so a material's (address, version) pair names what it held
// even after another material has taken a freed one's address.
uint64_t freshVersion() {
    static uint64_t next = 0;
    return ++next;
}
}  // namespace

Material::Material(ShaderKind shader) : shader_(shader), version_(freshVersion()) {}

// An unknown name silently gives Standard, since no ok flag is passed.
Material::Material(std::string_view shaderName)
    : shader_(shaderKindFromName(shaderName)), version_(freshVersion()) {}

// Texture pointers are copied, so both materials share the same textures, while later changes to
// the value lists stay separate.
Material::Material(const Material& other)
    : name(other.name),
      shader_(other.shader_),
      renderQueue_(other.renderQueue_),
      vectors_(other.vectors_),
      textures_(other.textures_),
      version_(freshVersion()) {}

Material& Material::operator=(const Material& other) {
    if (this == &other) return *this;
    name = other.name;
    shader_ = other.shader_;
    renderQueue_ = other.renderQueue_;
    vectors_ = other.vectors_;
    textures_ = other.textures_;
    version_ = freshVersion();
    return *this;
}

void Material::shader(ShaderKind kind) {
    if (shader_ == kind) return;
    shader_ = kind;
    version_ = freshVersion();
}

void Material::renderQueue(int queue) {
    if (renderQueue_ == queue) return;
    renderQueue_ = queue;
    version_ = freshVersion();
}

int Material::renderQueue() const {
    // A negative value means not set, so passing one to the setter brings back the default by
    // shader.
    if (renderQueue_ >= 0) return renderQueue_;
    if (shader_ == ShaderKind::Transparent) return render_queue::kTransparent;
    if (shader_ == ShaderKind::Sky) return render_queue::kBackground;
    return render_queue::kGeometry;
}

Vec2 Material::mainTextureScale() const {
    Vec4 st = getVector(kMainTexStId());
    return {st.x, st.y};
}
void Material::mainTextureScale(Vec2 s) {
    // Reads all four values first so the offset survives. On a fresh material the default (1, 1,
    // 0, 0) with scale (2, 3) becomes (2, 3, 0, 0).
    Vec4 st = getVector(kMainTexStId());
    setVector(kMainTexStId(), {s.x, s.y, st.z, st.w});
}
Vec2 Material::mainTextureOffset() const {
    Vec4 st = getVector(kMainTexStId());
    return {st.z, st.w};
}
void Material::mainTextureOffset(Vec2 o) {
    Vec4 st = getVector(kMainTexStId());
    setVector(kMainTexStId(), {st.x, st.y, o.x, o.y});
}

// Counts only what was stored on this material: defaults do not count, but a texture slot set to
// null does.
bool Material::hasProperty(std::string_view name) const {
    int id = Shader::propertyToID(name);
    if (findVector(id)) return true;
    for (const auto& [tid, t] : textures_)
        if (tid == id) return true;
    return false;
}

// The pointer leads into vectors_, so a later setVector that adds an entry may invalidate it.
const Vec4* Material::findVector(int id) const {
    for (const auto& [vid, v] : vectors_)
        if (vid == id) return &v;
    return nullptr;
}

void Material::setVector(int id, Vec4 v) {
    for (auto& [vid, value] : vectors_) {
        if (vid == id) {
            if (value == v) return;  // unchanged: nothing to redraw or upload
            value = v;
            version_ = freshVersion();
            return;
        }
    }
    // A first write is stored even when it equals the default, so findVector and hasProperty then
    // report it.
    vectors_.emplace_back(id, v);
    version_ = freshVersion();
}

Vec4 Material::getVector(int id) const {
    if (const Vec4* v = findVector(id)) return *v;
    return defaultPropertyValue(id);
}

void Material::setTexture(int id, std::shared_ptr<Texture> t) {
    // Unlike setVector, this takes a new version even when the same texture is set again.
    version_ = freshVersion();
    for (auto& [tid, tex] : textures_) {
        if (tid == id) {
            tex = std::move(t);
            return;
        }
    }
    textures_.emplace_back(id, std::move(t));
}

std::shared_ptr<Texture> Material::getTexture(int id) const {
    for (const auto& [tid, t] : textures_)
        if (tid == id) return t;
    return nullptr;
}

// Callers all get the same object, so changing it changes it for everyone; clone() gives a private
// one.
std::shared_ptr<Material> Material::defaultMaterial() {
    static std::shared_ptr<Material> m = [] {
        auto d = std::make_shared<Material>(ShaderKind::Standard);
        d->name = "Default";
        return d;
    }();
    return m;
}

}  // namespace eng
