#pragma once
// Materials and textures as content. A scene field holding a material takes either a name,
// "Rock", for the shared material in content/materials/Rock.json, or the material itself
// inline:
//   { "shader": "Scenery", "color": [0.4, 0.7, 0.3], "texture": "grass",
//     "textureScale": [2, 2], "textureOffset": [0, 0], "renderQueue": 2000,
//     "floats": { "_Glossiness": 0.1 }, "colors": { "_TintColor": "#ffffff" },
//     "vectors": { "_Wind": [1, 0, 0, 0] }, "textures": { "_mask3": "dirt" } }
// Texture names are "white", "checker" or content/textures/NAME.png. A name that is unknown
// or reaches outside the content folder is a fault in the file.
#include <memory>
#include <string>

#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/scene/field.h"

namespace eng {

class RenderAssets {
  public:
    // The content folder assets are read from; by default the scene manager's.
    static void setContentDir(std::string dir);
    static std::string contentDir();

    // Shared materials by name, loaded once; null with *error when missing or bad.
    static std::shared_ptr<Material> material(const std::string& name,
                                              std::string* error = nullptr);
    static std::shared_ptr<Texture> texture(const std::string& name, std::string* error = nullptr);
    // Registers a shared asset under a name (code-made content, tests).
    static void addMaterial(const std::string& name, std::shared_ptr<Material> material);
    static void addTexture(const std::string& name, std::shared_ptr<Texture> texture);
    // Forgets loaded assets (a new content folder, tests).
    static void clear();

    static std::shared_ptr<Material> materialFromJson(const JsonValue& j, std::string* error);
    static Json materialToJson(const Material& m);
};

template <>
struct FieldCodec<std::shared_ptr<Material>> {
    static constexpr FieldKind kind = FieldKind::Other;
    static std::string typeName() { return "material"; }
    static void read(const JsonValue& j, std::shared_ptr<Material>& v, LoadContext& c);
    static Json write(const std::shared_ptr<Material>& v);
    static void copy(std::shared_ptr<Material>& d, const std::shared_ptr<Material>& s,
                     const CopyContext&) {
        d = s;
    }
};

template <>
struct FieldCodec<std::shared_ptr<Texture>> {
    static constexpr FieldKind kind = FieldKind::String;
    static std::string typeName() { return "texture"; }
    static void read(const JsonValue& j, std::shared_ptr<Texture>& v, LoadContext& c);
    static Json write(const std::shared_ptr<Texture>& v) {
        return v ? Json(v->name) : Json(nullptr);
    }
    static void copy(std::shared_ptr<Texture>& d, const std::shared_ptr<Texture>& s,
                     const CopyContext&) {
        d = s;
    }
};

}  // namespace eng
