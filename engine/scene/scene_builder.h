#pragma once
// Builds objects from scene and template files. Everything a file describes is built and
// checked (types, fields, value types, references) before any of it joins the running scene;
// a fault throws SceneError and frees what was built, so a bad file is refused whole.
//
// An object in a file:
//   { "name": "Bike", "tag": "Player", "active": true,
//     "position": [0, 1, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//     "components": [ { "type": "Rigidbody", "mass": 180 } ],
//     "children": [ ... ] }
// or a copy of a template, with optional changes to its fields:
//   { "template": "bikes/Bike0", "name": "Bike", "position": [0, 1, 0],
//     "overrides": { "Body": { "bikeController": { "MaxSpeed": 30 } } } }
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/scene/field.h"
#include "engine/scene/path_table.h"

namespace eng {

class Engine;
class Object;
class Transform;

class SceneBuilder {
  public:
    using TemplateSource = std::function<Object*(const std::string& name)>;

    // Objects nest at most this deep (a root is level 1), copies of templates included; a
    // deeper file is refused before it is built.
    static constexpr int kMaxObjectDepth = 256;

    SceneBuilder(Engine& engine, std::string file, TemplateSource templates);
    ~SceneBuilder();

    // {"objects": [...]}: the roots, built but not yet in the running scene.
    std::vector<Object*> buildScene(const JsonValue& root);
    // One object: the root of a template.
    Object* buildTemplate(const JsonValue& root);
    // The same from a writer's value (tests and tools that make their files in code).
    std::vector<Object*> buildScene(const Json& root);
    Object* buildTemplate(const Json& root);
    // Hands ownership of the built roots to the caller (otherwise they are freed).
    std::vector<Object*> release();

    static JsonDocument parseFile(const std::string& path);  // JSON with comments; SceneError

  private:
    // A component type named in the file, with its fields by name.
    struct ComponentType {
        std::string name;
        const TypeInfo* type;
        FieldTable fields;
    };
    Object* buildObject(const JsonValue& j, Transform* parent, std::string_view parentPath,
                        bool asTemplate, int depth);
    void buildComponents(Object& o, const JsonValue& list);
    void registerPaths(Object& o, std::string_view parentPath);
    void applyOverrides(Object& root, const JsonValue& overrides);
    // The registered type of that name (null for none), looked up once per file.
    const ComponentType* componentType(std::string_view name);
    void finish();

    Engine& engine_;
    bool asTemplate_ = false;
    LoadContext ctx_;
    std::vector<Object*> roots_;
    PathTable paths_;
    std::vector<Object*> built_;
    std::unordered_map<std::string_view, std::unique_ptr<ComponentType>> types_;
};

// Copies an object tree; references inside the tree are redirected to the copies.
Object* copyObjectTree(Engine& engine, const Object& original, Transform* parent, bool asTemplate);

}  // namespace eng
