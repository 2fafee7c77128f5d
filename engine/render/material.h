#pragma once
// A material: which built-in shader draws it, plus named values. "_Color" is the main colour,
// "_MainTex" the main texture and "_MainTex_ST" its scale (xy) and offset (zw); any other
// name is stored and handed to every shader that declares a uniform of that name.
//
// Built-in shaders:
//   "Standard"      lit by the directional light and the ambient colour
//   "Unlit"         colour x texture, no lighting
//   "Scenery"       like Standard, bent by the curved-world globals
//   "SceneryUnlit"  like Unlit, bent by the curved-world globals
//   "Sky"           vertical gradient "_SkyColor" / "_HorizonColor" / "_GroundColor", an
//                   optional panorama "_MainTex" turned about the vertical by "_Rotation" degrees
//   "Transparent"   Unlit with alpha blending, drawn after opaque objects, back to front
// Every shader multiplies by "_TintColor" (white unless set) and by the vertex colours.
// "_Glossiness" (0..1) sets the specular highlight of lit shaders at quality 1; "_Cull" picks
// the faces drawn: 0 both, 1 back faces only, 2 front faces only (the default).
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/shader_globals.h"
#include "engine/render/texture.h"

namespace eng {

enum class ShaderKind { Standard, Unlit, Scenery, SceneryUnlit, Sky, Transparent };

// Parses a shader name (see above); unknown names give Standard and `ok` false.
ShaderKind shaderKindFromName(std::string_view name, bool* ok = nullptr);
const char* shaderKindName(ShaderKind kind);

namespace render_queue {
constexpr int kBackground = 1000;
constexpr int kGeometry = 2000;
constexpr int kTransparent = 3000;
}  // namespace render_queue

class Material {
  public:
    explicit Material(ShaderKind shader = ShaderKind::Standard);
    explicit Material(std::string_view shaderName);
    // A copy takes a version of its own.
    Material(const Material& other);
    Material& operator=(const Material& other);

    std::string name;

    ShaderKind shader() const { return shader_; }
    void shader(ShaderKind kind);
    bool isTransparent() const { return shader_ == ShaderKind::Transparent; }
    bool isCurved() const {
        return shader_ == ShaderKind::Scenery || shader_ == ShaderKind::SceneryUnlit;
    }
    bool isLit() const { return shader_ == ShaderKind::Standard || shader_ == ShaderKind::Scenery; }

    // Draw order bucket; defaults by shader (transparent 3000, sky 1000, else 2000).
    int renderQueue() const;
    void renderQueue(int queue);

    Color color() const { return getColor(kColorId()); }
    void color(Color c) { setColor(kColorId(), c); }
    std::shared_ptr<Texture> mainTexture() const { return getTexture(kMainTexId()); }
    void mainTexture(std::shared_ptr<Texture> t) { setTexture(kMainTexId(), std::move(t)); }
    Vec2 mainTextureScale() const;
    void mainTextureScale(Vec2 s);
    Vec2 mainTextureOffset() const;
    void mainTextureOffset(Vec2 o);

    void setFloat(std::string_view name, float v) {
        setVector(Shader::propertyToID(name), {v, 0, 0, 0});
    }
    float getFloat(std::string_view name) const { return getVector(Shader::propertyToID(name)).x; }
    void setColor(std::string_view name, Color c) { setColor(Shader::propertyToID(name), c); }
    Color getColor(std::string_view name) const { return getColor(Shader::propertyToID(name)); }
    void setVector(std::string_view name, Vec4 v) { setVector(Shader::propertyToID(name), v); }
    Vec4 getVector(std::string_view name) const { return getVector(Shader::propertyToID(name)); }
    void setTexture(std::string_view name, std::shared_ptr<Texture> t) {
        setTexture(Shader::propertyToID(name), std::move(t));
    }
    std::shared_ptr<Texture> getTexture(std::string_view name) const {
        return getTexture(Shader::propertyToID(name));
    }
    bool hasProperty(std::string_view name) const;

    // By property id.
    void setVector(int id, Vec4 v);
    Vec4 getVector(int id) const;  // the default of the name when unset (see below)
    void setColor(int id, Color c) { setVector(id, {c.r, c.g, c.b, c.a}); }
    Color getColor(int id) const {
        Vec4 v = getVector(id);
        return {v.x, v.y, v.z, v.w};
    }
    void setTexture(int id, std::shared_ptr<Texture> t);
    std::shared_ptr<Texture> getTexture(int id) const;
    // Value the material sets for `id`, if any (no defaults, no globals).
    const Vec4* findVector(int id) const;
    const std::vector<std::pair<int, Vec4>>& vectors() const { return vectors_; }
    const std::vector<std::pair<int, std::shared_ptr<Texture>>>& textures() const {
        return textures_;
    }

    // Taken afresh from one counter on every change (and for every copy), so draw-state caches
    // and the renderer's frame signature can tell materials and their states apart cheaply.
    uint64_t version() const { return version_; }

    static int kColorId();
    static int kMainTexId();
    static int kMainTexStId();
    static int kTintColorId();

    // A copy with its own property values (textures are shared).
    std::shared_ptr<Material> clone() const { return std::make_shared<Material>(*this); }

    // A shared default: white Standard.
    static std::shared_ptr<Material> defaultMaterial();

  private:
    ShaderKind shader_;
    int renderQueue_ = -1;
    std::vector<std::pair<int, Vec4>> vectors_;
    std::vector<std::pair<int, std::shared_ptr<Texture>>> textures_;
    uint64_t version_;
};

// Default value of a named property when neither the material nor the globals set it:
// colours named "_Color", "_TintColor", "_SkyColor", ... are white or their sky defaults,
// "_MainTex_ST" is (1, 1, 0, 0), "_Glossiness" (specular, 0..1) 0.25, anything else zero.
Vec4 defaultPropertyValue(int id);

}  // namespace eng
