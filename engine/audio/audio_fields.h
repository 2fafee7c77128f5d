#pragma once
// Scene fields that hold an audio clip name the clip in the engine's clip library: "EngineSound".
// An unknown name is a fault in the file; null or "" is no clip.
#include "engine/audio/audio_system.h"
#include "engine/scene/field.h"

namespace eng {

template <>
struct FieldCodec<ClipPtr> {
    static constexpr FieldKind kind = FieldKind::String;
    static std::string typeName() { return "audio clip"; }
    static void read(const JsonValue& j, ClipPtr& v, LoadContext& c) {
        v.reset();
        if (j.is_null()) return;
        if (!j.is_string()) c.fail("expected an audio clip name, got " + describeJson(j));
        const std::string name = j.get<std::string>();
        if (name.empty()) return;
        v = Audio::clips().find(name);
        if (!v) c.fail("unknown audio clip '" + name + "'");
    }
    static Json write(const ClipPtr& v) { return v ? Json(v->name()) : Json(nullptr); }
    static void copy(ClipPtr& d, const ClipPtr& s, const CopyContext&) { d = s; }
    static Value toValue(const ClipPtr& v) { return v ? v->name() : std::string(); }
    static bool fromValue(ClipPtr& v, const Value& x) {
        auto* s = std::get_if<std::string>(&x);
        if (!s) return false;
        if (s->empty()) {
            v.reset();
            return true;
        }
        ClipPtr found = Audio::clips().find(*s);
        if (!found) return false;
        v = std::move(found);
        return true;
    }
};

}  // namespace eng
