/*
 * Builds a JSON snapshot of a running game by walking the engine's scene objects, the stored
 * settings and the log in turn. It works on one growing JSON value, filled through references to
 * its parts.
 */
#include "app/state_dump.h"

#include "app/game_runtime.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/type_info.h"
#include "engine/store/player_prefs.h"

namespace {
nlohmann::json vec(eng::Vec3 v) {
    return nlohmann::json::array({v.x, v.y, v.z});
}
}  // namespace

nlohmann::json dumpState(GameRuntime& rt) {
    nlohmann::json j;
    auto& t = rt.engine().time();
    j["scene"] = rt.scenes().activeSceneName();
    j["time"] = t.time;
    j["frame"] = t.frameCount;
    auto& objects = j["objects"] = nlohmann::json::array();
    for (eng::Object* o : rt.engine().sceneObjects()) {
        nlohmann::json e;
        e["path"] = o->path();
        e["name"] = o->name();
        e["tag"] = o->tag();
        e["active"] = o->activeInHierarchy();
        e["position"] = vec(o->transform().position());
        e["euler"] = vec(o->transform().eulerAngles());
        // This reference stays good while "disabled", "text" and "fill" are added to e, because
        // nlohmann::json keeps its keys in a std::map.
        auto& types = e["components"] = nlohmann::json::array();
        for (auto& c : o->components()) {
            types.push_back(c->type().name);
            // The key exists only when some component is disabled; such a type is listed under
            // "components" as well.
            if (!c->enabled()) e["disabled"].push_back(c->type().name);
            // The first component with a text supplies it, and later ones are ignored. The fill
            // amount works the same way.
            if (auto* text = c->displayText(); text && !e.contains("text")) e["text"] = *text;
            if (auto fill = c->fillAmount(); fill && !e.contains("fill")) e["fill"] = *fill;
        }
        objects.push_back(std::move(e));
    }
    auto& store = j["store"] = nlohmann::json::object();
    for (auto& entry : rt.store().entries()) {
        if (entry.isInt)
            store[entry.key] = entry.intValue;
        else
            store[entry.key] = entry.stringValue;
    }
    auto& log = j["log"] = nlohmann::json::array();
    for (auto& l : eng::Log::entries())
        log.push_back({{"level", eng::toString(l.level)}, {"text", l.text}});
    return j;
}
