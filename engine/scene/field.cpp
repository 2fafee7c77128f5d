/*
 * Reads JSON into the fields of components and records, writes them back and copies them.
 * readFields() looks each key up in a FieldTable and passes the value to that field's reader,
 * while the LoadContext tracks the current place so that fail() can name it in the SceneError it
 * throws. References and work that need the whole file wait in the context until runDeferred().
 * The remaining functions read numbers and colours, or describe JSON values for error messages.
 */
#include "engine/scene/field.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace eng {

void LoadContext::fail(const std::string& message) const {
    // The result reads like: menu.json: object 'Canvas/Menu', field 'onClick[0]': a call needs an
    // "op". An empty object path or field is left out.
    std::string text = file.empty() ? std::string("<no file>") : file;
    if (!objectPath.empty()) text += ": object '" + objectPath + "'";
    if (!field.empty()) text += ", field '" + field + "'";
    text += ": " + message;
    throw SceneError(text);
}

void LoadContext::defer(std::function<void()> work) {
    // The number of references so far fixes this work's place among them: work stored with 3 runs
    // after references 0 to 2 and before reference 3.
    work_.emplace_back(references_.size(), std::move(work));
}

void LoadContext::deferReference(void* slot, ReferenceSetter set, std::string_view path,
                                 const TypeInfo* type) {
    // texts_.size() is taken before the texts are appended, so it marks where this reference's
    // path starts. The object path and the field follow directly, and the three sizes are enough
    // to split them again.
    Reference r{slot,
                set,
                type,
                texts_.size(),
                uint32_t(path.size()),
                uint32_t(objectPath.size()),
                uint32_t(field.size())};
    texts_.append(path).append(objectPath).append(field);
    references_.push_back(r);
}

void LoadContext::runDeferred() {
    size_t nextReference = 0, nextWork = 0;
    while (nextReference < references_.size() || nextWork < work_.size()) {
        if (nextWork < work_.size() && work_[nextWork].first <= nextReference) {
            // The work is moved out and the index advanced before it runs, because it may defer
            // more and so make work_ reallocate. What it defers is placed behind every reference
            // already in the list.
            auto work = std::move(work_[nextWork++].second);
            work();
            continue;
        }
        const Reference r = references_[nextReference++];
        const std::string_view texts(texts_);
        const std::string_view path = texts.substr(r.at, r.pathSize);
        objectPath.assign(texts.substr(r.at + r.pathSize, r.objectPathSize));
        field.assign(texts.substr(r.at + r.pathSize + r.objectPathSize, r.fieldSize));
        r.set(r.slot, findPath(path), r.type, path, *this);
    }
    // The lists are emptied only once all is done, since the stored counts and text offsets are
    // measured from their start.
    references_.clear();
    work_.clear();
    texts_.clear();
}

std::string describeJson(const JsonValue& j) {
    switch (j.type()) {
        case JsonValue::Type::Null:
            return "null";
        case JsonValue::Type::Bool:
            return j.get<bool>() ? "true" : "false";
        case JsonValue::Type::Int:
        case JsonValue::Type::Uint:
        case JsonValue::Type::Double:
            return "the number " + jsonExcerpt(j);
        case JsonValue::Type::String:
            return "the text " + jsonExcerpt(j);
        case JsonValue::Type::Array:
            return "a list";
        case JsonValue::Type::Object:
            return "an object";
    }
    return "an unexpected value";
}

std::string jsonExcerpt(const JsonValue& j, size_t maxChars) {
    // Written without recursion: a value can be nested deeper than the stack allows.
    struct Open {
        const JsonValue* value;
        JsonValue::Iterator next;
        bool first;
    };
    std::vector<Open> open;
    std::string out;
    auto dumpText = [](std::string_view s) {
        return Json(std::string(s)).dump(-1, ' ', false, Json::error_handler_t::replace);
    };
    auto enter = [&](const JsonValue& v) {
        if (v.is_array() || v.is_object()) {
            out += v.is_array() ? '[' : '{';
            open.push_back({&v, v.begin(), true});
        } else if (v.is_string()) {
            // One character beyond the limit is enough to show that the text is too long. This cut
            // may split a UTF-8 character, which the replace handler turns into a substitute
            // instead of throwing.
            out += dumpText(v.str().substr(0, maxChars + 1));
        } else {
            out += v.toJson().dump();
        }
    };
    enter(j);
    // Stops as soon as the text passes the limit, so a huge value costs little more than its
    // excerpt.
    while (!open.empty() && out.size() <= maxChars) {
        Open& top = open.back();
        if (top.next == top.value->end()) {
            out += top.value->is_array() ? ']' : '}';
            open.pop_back();
            continue;
        }
        if (!top.first) out += ", ";
        top.first = false;
        if (top.value->is_object()) out += dumpText(top.next.key()) + ": ";
        const JsonValue& item = *top.next;
        // The iterator moves on before enter(), while top is still valid. item refers to the
        // document and not to the stack, so it survives the stack growing.
        ++top.next;
        enter(item);  // may grow `open`: `top` is not used after this
    }
    if (out.size() <= maxChars) return out;
    out.resize(maxChars);
    // Cut before a character whose bytes would be split.
    while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0x80) out.pop_back();
    // The loop above took off the trailing continuation bytes, and this takes off the lead byte
    // they belonged to. The two bytes C3 A9 form one character, which goes as a whole whether the
    // cut fell between them or after them.
    if (!out.empty() && static_cast<unsigned char>(out.back()) >= 0xC0) out.pop_back();
    return out + "...";
}

float readFloat(const JsonValue& j, LoadContext& c) {
    double d = j.get<double>();
    // Written as a negated comparison so that NaN, which compares false with everything, fails
    // too. The check comes before the cast because converting a double beyond the float range,
    // such as 1e39, is undefined.
    if (!(std::fabs(d) <= double(std::numeric_limits<float>::max())))
        c.fail("the number " + jsonExcerpt(j) + " is out of range");
    return float(d);
}

void readNumbers(const JsonValue& j, float* out, int n, const char* const* names, LoadContext& c) {
    if (j.is_array()) {
        if (int(j.size()) != n)
            c.fail("expected " + std::to_string(n) + " numbers, got " + std::to_string(j.size()));
        for (int i = 0; i < n; ++i) {
            if (!j[i].is_number()) c.fail("expected numbers, got " + describeJson(j[i]));
            out[i] = readFloat(j[i], c);
        }
        return;
    }
    // A list must give all n numbers, but an object may name just some: components it leaves out
    // keep the value already in out.
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            int k = -1;
            for (int i = 0; i < n; ++i)
                if (it.key() == names[i]) k = i;
            if (k < 0) c.fail("unknown component '" + std::string(it.key()) + "'");
            if (!it->is_number()) c.fail("expected a number for '" + std::string(it.key()) + "'");
            out[k] = readFloat(*it, c);
        }
        return;
    }
    c.fail("expected a list of " + std::to_string(n) + " numbers, got " + describeJson(j));
}

void FieldCodec<Color>::read(const JsonValue& j, Color& v, LoadContext& c) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        // Alpha starts at 255 for the seven-character form, which has none. "#ff8800" reads as
        // 255, 136 and 0, giving 1, about 0.533 and 0 with alpha 1.
        unsigned r, g, b, a = 255;
        bool ok =
            (s.size() == 7 && std::sscanf(s.c_str(), "#%02x%02x%02x", &r, &g, &b) == 3) ||
            (s.size() == 9 && std::sscanf(s.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a) == 4);
        if (!ok) c.fail("expected a colour like \"#ff8800\", got " + describeJson(j));
        v = {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
        return;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // A list of three numbers leaves alpha at 1.
        float x[4] = {0, 0, 0, 1};
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) c.fail("expected colour numbers 0..1");
            x[i] = readFloat(j[i], c);
        }
        v = {x[0], x[1], x[2], x[3]};
        return;
    }
    c.fail("expected a colour [r, g, b, a] or \"#rrggbb\", got " + describeJson(j));
}

FieldTable::FieldTable(const std::vector<const FieldInfo*>& fields) {
    byName_.reserve(fields.size());
    // The table holds views of the names and pointers to the fields, so the FieldInfo objects must
    // outlive it and keep their names unchanged.
    for (const FieldInfo* f : fields) byName_.emplace_back(f->name, f);
    // Stable, so of equal names the later stays behind; only that one is kept.
    std::stable_sort(byName_.begin(), byName_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    size_t kept = 0;
    for (size_t i = 0; i < byName_.size(); ++i) {
        // Skips an entry when the next has the same name, so the last of a run stays. allFields()
        // lists base fields first, so a type's own field wins: base speed, own speed becomes own
        // speed alone.
        if (i + 1 < byName_.size() && byName_[i].first == byName_[i + 1].first) continue;
        byName_[kept++] = byName_[i];
    }
    byName_.resize(kept);
}

const FieldInfo* FieldTable::find(std::string_view name) const {
    if (byName_.size() <= 16) {
        // A type has a handful of fields: the length and first letter rule out nearly all.
        for (const auto& [n, f] : byName_)
            if (n.size() == name.size() &&
                (n.empty() ||
                 (n[0] == name[0] && std::memcmp(n.data(), name.data(), n.size()) == 0)))
                return f;
        return nullptr;
    }
    auto at = std::lower_bound(byName_.begin(), byName_.end(), name,
                               [](const auto& f, std::string_view n) { return f.first < n; });
    // lower_bound() gives the first name not less than the one sought, which may be the end or a
    // different name, so both are ruled out.
    return at != byName_.end() && at->first == name ? at->second : nullptr;
}

void readFields(void* owner, const FieldTable& fields, const JsonValue& j, LoadContext& ctx,
                std::initializer_list<std::string_view> reservedKeys) {
    // The field's name is put after the caller's in place, so no text is made per field.
    const size_t base = ctx.field.size();
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string_view key = it.key();
        if (std::find(reservedKeys.begin(), reservedKeys.end(), key) != reservedKeys.end())
            continue;
        const FieldInfo* f = fields.find(key);
        // Drops the previous key, and anything a nested reader added, before appending this one.
        // Under "items[0]" the key "speed" gives "items[0].speed". Readers must leave the caller's
        // part at the front intact.
        ctx.field.resize(base);
        if (base) ctx.field += '.';
        ctx.field += key;
        if (!f) ctx.fail("unknown field");
        f->read(owner, *it, ctx);
    }
    ctx.field.resize(base);
}

Json writeFields(const void* owner, const std::vector<const FieldInfo*>& fields) {
    Json o = Json::object();
    // Of two fields with one name the later overwrites the earlier, which is the same one
    // FieldTable keeps.
    for (auto* f : fields) o[f->name] = f->write(owner);
    return o;
}

void copyFields(void* dst, const void* src, const std::vector<const FieldInfo*>& fields,
                const CopyContext& ctx) {
    // Goes by field and not by name, so a base field hidden by one of the same name is copied as
    // well.
    for (auto* f : fields) f->copy(dst, src, ctx);
}

std::vector<const FieldInfo*> TypeInfo::allFields() const {
    std::vector<const TypeInfo*> chain;
    // The chain is gathered from this type up to its root and then read backwards, which puts base
    // fields first. FieldTable relies on that order to let a type's own field win.
    for (const TypeInfo* t = this; t; t = t->base) chain.push_back(t);
    std::vector<const FieldInfo*> out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (auto& f : (*it)->fields) out.push_back(f.get());
    return out;
}

const FieldInfo* TypeInfo::findField(std::string_view name) const {
    // Starts at the type itself and moves up, so its own field is found before one of the same
    // name in a base.
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& f : t->fields)
            if (f->name == name) return f.get();
    return nullptr;
}

}  // namespace eng
