/*
 * Converts fields between C++ values and the JSON of a scene file, with one FieldCodec
 * specialization per type of field. read fills a value from the file, write gives JSON for read to
 * take back, and copy carries a value from one object to another; lists and records hand the work
 * on to their parts with the same context. The checks in read rely on c.fail not returning, since
 * the lines after it use what was just tested. Only bool, int, float, text and enumerations also
 * convert to and from Value, and a false from fromValue leaves v as it was.
 */
#pragma once
// Value codecs for scene fields. Included by field.h.
#include <cmath>
#include <concepts>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/scene/enum_names.h"

namespace eng {

std::string describeJson(const JsonValue& j);  // "a number", "text", ... for messages
// The value as JSON text for a message, cut to about maxChars characters ("..." marks the cut);
// safe on values nested any depth and on texts of any length.
std::string jsonExcerpt(const JsonValue& j, size_t maxChars = 60);
// A whole number of the file that an int holds (the file's numbers are 64-bit, signed or not).
// Takes a file's value or a writer's.
template <class AnyJson>
bool fitsInt(const AnyJson& j) {
    // Unsigned numbers are compared as unsigned: 18446744073709551615 taken as a signed 64-bit
    // number would wrap to -1 and pass for an int.
    if (j.is_number_unsigned())
        return j.template get<unsigned long long>() <= unsigned(std::numeric_limits<int>::max());
    return j.is_number_integer() &&
           j.template get<long long>() >= std::numeric_limits<int>::min() &&
           j.template get<long long>() <= std::numeric_limits<int>::max();
}
// A number as a float; a number beyond the float range is a fault in the file.
float readFloat(const JsonValue& j, LoadContext& c);

template <>
struct FieldCodec<bool> {
    static constexpr FieldKind kind = FieldKind::Bool;
    static std::string typeName() { return "bool"; }
    static void read(const JsonValue& j, bool& v, LoadContext& c) {
        if (!j.is_boolean()) c.fail("expected true or false, got " + describeJson(j));
        v = j.get<bool>();
    }
    static Json write(const bool& v) { return v; }
    static void copy(bool& d, const bool& s, const CopyContext&) { d = s; }
    static Value toValue(const bool& v) { return v; }
    // A number counts as true unless it is zero, so 0.5 gives true; text is refused, even "true".
    static bool fromValue(bool& v, const Value& x) {
        if (auto* b = std::get_if<bool>(&x)) {
            v = *b;
            return true;
        }
        if (auto* i = std::get_if<int>(&x)) {
            v = *i != 0;
            return true;
        }
        if (auto* f = std::get_if<float>(&x)) {
            v = *f != 0.f;
            return true;
        }
        return false;
    }
};

template <>
struct FieldCodec<int> {
    static constexpr FieldKind kind = FieldKind::Int;
    static std::string typeName() { return "int"; }
    // A whole number is accepted in either spelling: 1000 goes through the integer branch, 1e3 or
    // 1000.0 through the float branch, and 2.5 fails.
    static void read(const JsonValue& j, int& v, LoadContext& c) {
        if (j.is_number_integer()) {
            if (!fitsInt(j)) c.fail("integer out of range");
            v = j.get<int>();
            return;
        }
        if (j.is_number_float()) {
            double d = j.get<double>();
            // The bound keeps int(d) in range, since converting a larger double is undefined. It
            // is exclusive, so 2147483647.0 fails where 2147483647 is read.
            if (std::floor(d) == d && std::fabs(d) < 2147483647.0) {
                v = int(d);
                return;
            }
        }
        c.fail("expected a whole number, got " + describeJson(j));
    }
    static Json write(const int& v) { return v; }
    static void copy(int& d, const int& s, const CopyContext&) { d = s; }
    static Value toValue(const int& v) { return v; }
    static bool fromValue(int& v, const Value& x) {
        if (auto* i = std::get_if<int>(&x)) {
            v = *i;
            return true;
        }
        if (auto* f = std::get_if<float>(&x)) {
            // Rounds to the nearest, halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
            // This is looser than read, which refuses a fraction.
            v = int(std::lround(*f));
            return true;
        }
        if (auto* b = std::get_if<bool>(&x)) {
            v = *b;
            return true;
        }
        return false;
    }
};

template <>
struct FieldCodec<float> {
    static constexpr FieldKind kind = FieldKind::Float;
    static std::string typeName() { return "float"; }
    static void read(const JsonValue& j, float& v, LoadContext& c) {
        if (!j.is_number()) c.fail("expected a number, got " + describeJson(j));
        v = readFloat(j, c);
    }
    static Json write(const float& v) { return v; }
    static void copy(float& d, const float& s, const CopyContext&) { d = s; }
    static Value toValue(const float& v) { return v; }
    static bool fromValue(float& v, const Value& x) {
        if (auto* f = std::get_if<float>(&x)) {
            v = *f;
            return true;
        }
        if (auto* i = std::get_if<int>(&x)) {
            // Above 2^24 a float no longer holds every int: 16777217 becomes 16777216.
            v = float(*i);
            return true;
        }
        return false;
    }
};

template <>
struct FieldCodec<std::string> {
    static constexpr FieldKind kind = FieldKind::String;
    static std::string typeName() { return "text"; }
    static void read(const JsonValue& j, std::string& v, LoadContext& c) {
        if (!j.is_string()) c.fail("expected text, got " + describeJson(j));
        v = j.get<std::string>();
    }
    static Json write(const std::string& v) { return v; }
    static void copy(std::string& d, const std::string& s, const CopyContext&) { d = s; }
    static Value toValue(const std::string& v) { return v; }
    static bool fromValue(std::string& v, const Value& x) {
        if (auto* s = std::get_if<std::string>(&x)) {
            v = *s;
            return true;
        }
        return false;
    }
};

// Reads n numbers from [a, b, ...] or {"x":a, "y":b, ...}.
void readNumbers(const JsonValue& j, float* out, int n, const char* const* names, LoadContext& c);

template <>
struct FieldCodec<Vec2> {
    static constexpr FieldKind kind = FieldKind::Vector;
    static std::string typeName() { return "Vec2"; }
    static void read(const JsonValue& j, Vec2& v, LoadContext& c) {
        static const char* const n[] = {"x", "y"};
        // readNumbers writes through a pointer to x, so x and y must be adjacent floats in this
        // order, matching the names in n.
        readNumbers(j, &v.x, 2, n, c);
    }
    // Written as a list even if the file gave keys, so {"x":1, "y":2} is saved as [1, 2].
    static Json write(const Vec2& v) { return Json::array({v.x, v.y}); }
    static void copy(Vec2& d, const Vec2& s, const CopyContext&) { d = s; }
};

template <>
struct FieldCodec<Vec3> {
    static constexpr FieldKind kind = FieldKind::Vector;
    static std::string typeName() { return "Vec3"; }
    static void read(const JsonValue& j, Vec3& v, LoadContext& c) {
        static const char* const n[] = {"x", "y", "z"};
        readNumbers(j, &v.x, 3, n, c);
    }
    static Json write(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
    static void copy(Vec3& d, const Vec3& s, const CopyContext&) { d = s; }
};

// Quaternions are written as Euler angles in degrees.
template <>
struct FieldCodec<Quat> {
    static constexpr FieldKind kind = FieldKind::Vector;
    static std::string typeName() { return "rotation"; }
    static void read(const JsonValue& j, Quat& v, LoadContext& c) {
        Vec3 e;
        FieldCodec<Vec3>::read(j, e, c);
        v = Quat::euler(e);
    }
    // Only the three angles are stored, so the four components read back can differ slightly from
    // those saved.
    static Json write(const Quat& v) { return FieldCodec<Vec3>::write(v.eulerAngles()); }
    static void copy(Quat& d, const Quat& s, const CopyContext&) { d = s; }
};

// Colours: [r, g, b(, a)] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<Color> {
    static constexpr FieldKind kind = FieldKind::Color;
    static std::string typeName() { return "colour"; }
    static void read(const JsonValue& j, Color& v, LoadContext& c);
    // Alpha is written even when the file left it out, and a "#rrggbb" text is saved as four
    // numbers.
    static Json write(const Color& v) { return Json::array({v.r, v.g, v.b, v.a}); }
    static void copy(Color& d, const Color& s, const CopyContext&) { d = s; }
};

// Enumerations are stored as their numbers (scenes store the numbers the game defines). An
// enumeration with names (enum_names.h) is also read by name, and refuses numbers that are not
// among its values.
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr FieldKind kind = FieldKind::Enum;
    static std::string typeName() {
        if constexpr (NamedEnum<E>)
            return enumTypeName(E{});
        else
            return "enumeration";
    }
    static void read(const JsonValue& j, E& v, LoadContext& c) {
        if constexpr (NamedEnum<E>) {
            // Text is tried as a name first. For an enumeration without names this block is not
            // compiled, so text goes on to the int codec and fails there.
            if (j.is_string()) {
                auto named = enumFromName<E>(j.get<std::string>());
                if (!named)
                    c.fail("'" + j.get<std::string>() + "' is not a " + typeName() + " (" +
                           listNames() + ")");
                v = *named;
                return;
            }
        }
        // The int codec checks the number, so 2.0 is accepted as 2. The value is tested as an int
        // before the cast, and an enumeration without names takes any int.
        int x = 0;
        FieldCodec<int>::read(j, x, c);
        if constexpr (NamedEnum<E>) {
            if (!isEnumValue<E>(x))
                c.fail(std::to_string(x) + " is not a " + typeName() + " value (" + listNames() +
                       ")");
        }
        v = static_cast<E>(x);
    }
    static Json write(const E& v) { return static_cast<int>(v); }
    static void copy(E& d, const E& s, const CopyContext&) { d = s; }
    static Value toValue(const E& v) { return static_cast<int>(v); }
    static bool fromValue(E& v, const Value& x) {
        // Only an int is taken as a number: a float or a bool is refused, unlike in the int codec.
        if (auto* i = std::get_if<int>(&x)) {
            if constexpr (NamedEnum<E>) {
                if (!isEnumValue<E>(*i)) return false;
            }
            v = static_cast<E>(*i);
            return true;
        }
        if constexpr (NamedEnum<E>) {
            if (auto* s = std::get_if<std::string>(&x)) {
                auto named = enumFromName<E>(*s);
                if (!named) return false;
                v = *named;
                return true;
            }
        }
        return false;
    }

  private:
    // "0 Linear, 1 EaseInQuad, ..." for messages; long unbroken lists give their range.
    static std::string listNames() {
        if constexpr (NamedEnum<E>) {
            auto names = namesOf<E>();
            bool contiguous = true;
            // Each value must be one more than the one before it, so a gap, a repeat or a step
            // back breaks the run. Ten names for 0 to 9 give "a name or a number from 0 to 9";
            // with 0, 1 and 3 each name is listed.
            for (size_t i = 1; i < names.size(); ++i)
                contiguous = contiguous && names[i].value == names[i - 1].value + 1;
            if (contiguous && names.size() > 8)
                return "a name or a number from " + std::to_string(names.front().value) + " to " +
                       std::to_string(names.back().value);
            std::string out;
            for (const EnumName& n : names) {
                if (!out.empty()) out += ", ";
                out += std::to_string(n.value) + " " + n.name;
            }
            return out;
        } else {
            return {};
        }
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static constexpr FieldKind kind = FieldKind::List;
    static std::string typeName() { return "list of " + FieldCodec<T>::typeName(); }
    static void read(const JsonValue& j, std::vector<T>& v, LoadContext& c) {
        if (!j.is_array()) c.fail("expected a list, got " + describeJson(j));
        v.clear();
        v.resize(j.size());  // sized first: references fill elements in place later
        // c.field holds the path of the field being read. Each round cuts it back to its length at
        // entry and adds the index, so "points" becomes "points[0]", then "points[1]"; a list
        // within a list gives "points[1][0]".
        const size_t base = c.field.size();
        for (size_t i = 0; i < j.size(); ++i) {
            c.field.resize(base);
            c.field.append("[").append(std::to_string(i)).append("]");
            // The codec takes T by reference, so a list of bool does not compile:
            // std::vector<bool> hands out proxies.
            FieldCodec<T>::read(j[i], v[i], c);
        }
        c.field.resize(base);
    }
    static Json write(const std::vector<T>& v) {
        Json a = Json::array();
        for (auto& x : v) a.push_back(FieldCodec<T>::write(x));
        return a;
    }
    static void copy(std::vector<T>& d, const std::vector<T>& s, const CopyContext& ctx) {
        // d and s must be different lists, since clearing d would empty s. Clearing also makes the
        // elements fresh, and each goes through its codec so that references inside are remapped
        // by ctx.
        d.clear();
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i) FieldCodec<T>::copy(d[i], s[i], ctx);
    }
};

// References: a path of object names within the same file ("Canvas/Panel/Play"), or
// {"template": "bikes/Bike0"} for a template. A component reference takes the first
// component of that type on the object named, or with {"object": "Canvas/Panel", "type":
// "MainMenuUI"} the first of the registered type named (which must be one of that type);
// null or "" is an empty reference.
template <class T>
struct FieldCodec<Ref<T>> {
    static constexpr FieldKind kind = FieldKind::Reference;
    static std::string typeName() {
        if constexpr (std::is_same_v<T, Object>)
            return "object reference";
        else
            return "reference to " + T::staticType().name;
    }
    static void read(const JsonValue& j, Ref<T>& v, LoadContext& c) {
        // The slot is emptied first, so null and "" need nothing more, and a reference waiting to
        // be resolved is empty until then.
        v.reset();
        if (j.is_null() || (j.is_string() && j.str().empty())) return;
        // A template is looked up and assigned at once, while a path within the file waits for
        // resolve because its object may not be built yet. Keys beside "template" are not looked
        // at.
        if (j.is_object() && j.contains("template") && j["template"].is_string()) {
            const std::string name = j["template"].get<std::string>();
            Object* target = c.findTemplate(name);
            if (!target) c.fail("reference to nothing: no template " + name);
            assign(
                v, target, [&] { return "template " + name; }, c);
            return;
        }
        const TypeInfo* type = nullptr;
        std::string_view path;
        // Object and Transform references have no choice of component, so the {object, type} form
        // is left out for them and ends in the "expected an object path" fault.
        if constexpr (!std::is_same_v<T, Object> && !std::is_same_v<T, Transform>) {
            if (j.is_object() && j.contains("object")) {
                // A misspelt key is refused, as ignoring "typ" would quietly pick the first
                // component instead of the named one.
                for (auto it = j.begin(); it != j.end(); ++it)
                    if (it.key() != "object" && it.key() != "type")
                        c.fail("unknown key '" + std::string(it.key()) +
                               "' in a reference {object, type}");
                if (!j["object"].is_string()) c.fail("expected an object path in \"object\"");
                path = j["object"].str();
                if (j.contains("type")) {
                    if (!j["type"].is_string()) c.fail("expected a component type in \"type\"");
                    std::string name = j["type"].get<std::string>();
                    type = TypeRegistry::instance().find(name);
                    if (!type) c.fail("unknown component type '" + name + "'");
                    if (!type->isA(T::staticType()))
                        c.fail(name + " is not a " + T::staticType().name);
                }
            }
        }
        // path is empty for the plain form and also for {"object": ""}, which fails here because j
        // is not text: only null and a bare "" mean an empty reference.
        if (path.empty()) {
            if (!j.is_string()) c.fail("expected an object path, got " + describeJson(j));
            path = j.str();
        }
        // The address of v is used again once the file is built, so the list or record holding it
        // must not move or grow meanwhile. path is a view into j's text, not a copy.
        c.deferReference(&v, &resolve, path, type);
    }
    // Once the whole file is built: the object found at the path, or a fault.
    static void resolve(void* slot, Object* found, const TypeInfo* type, std::string_view path,
                        LoadContext& c) {
        auto what = [path] { return "object '" + std::string(path) + "'"; };
        if (!found) c.fail("reference to nothing: no " + what());
        assign(*static_cast<Ref<T>*>(slot), found, what, c, type);
    }
    // `what` names the target for a message: "template bikes/Bike0", "object 'Canvas/Play'".
    template <class What>
    static void assign(Ref<T>& v, Object* o, const What& what, const LoadContext& c,
                       const TypeInfo* type = nullptr) {
        // o must not be null: read and resolve both check before calling. what is a callable so
        // that its text is built only for a fault.
        if constexpr (std::is_same_v<T, Object>) {
            v.reset(o);
        } else if constexpr (std::is_same_v<T, Transform>) {
            v.reset(&o->transform());
        } else {
            T* comp = type ? dynamic_cast<T*>(o->getComponent(*type)) : o->getComponent<T>();
            if (!comp)
                c.fail("reference to nothing: " + what() + " has no " +
                       (type ? type->name : T::staticType().name));
            v.reset(comp);
        }
    }
    static Json write(const Ref<T>& v) {
        T* p = v.get();
        if (!p) return nullptr;
        if constexpr (std::is_same_v<T, Object>) {
            return p->path();
        } else if constexpr (std::is_same_v<T, Transform>) {
            return p->gameObject().path();
        } else {
            // Not the first of its kind on the object: name its type, so it reads back.
            if (p->gameObject().template getComponent<T>() == p) return p->gameObject().path();
            // A plain path would read back as the first T, so with two of them on "Canvas/Panel" a
            // reference to the second also carries its type name.
            return Json{{"object", p->gameObject().path()}, {"type", p->type().name}};
        }
    }
    static void copy(Ref<T>& d, const Ref<T>& s, const CopyContext& ctx) {
        T* p = s.get();
        // remap decides what the copy points to, for example the copied counterpart of an object
        // inside the tree; null skips it.
        d.reset(p ? ctx.remap(p) : nullptr);
    }
};

// Records: plain structs that declare their fields with static reflect(RecordReflector<T>&).
template <class T>
concept ReflectedRecord = requires(RecordReflector<T>& r) {
    T::reflect(r);
}
&&!std::is_base_of_v<Component, T>;

template <class T>
const std::vector<const FieldInfo*>& recordFields() {
    // owned must be declared before fields, whose initializer fills it. It keeps each FieldInfo
    // alive for the raw pointers in fields, and those stay valid as owned grows because the
    // objects lie outside the vector.
    static std::vector<std::shared_ptr<const FieldInfo>> owned;
    static std::vector<const FieldInfo*> fields = [] {
        RecordReflector<T> r(owned);
        T::reflect(r);
        std::vector<const FieldInfo*> out;
        for (auto& f : owned) out.push_back(f.get());
        return out;
    }();
    return fields;
}

template <class T>
const FieldTable& recordFieldTable() {
    static const FieldTable table(recordFields<T>());
    return table;
}

// Reading takes the table, writing and copying the plain list; both come from one run of
// T::reflect, so they agree on the fields. Copying passes ctx on, so references inside the record
// can be remapped, which a plain assignment would not do.
template <ReflectedRecord T>
struct FieldCodec<T> {
    static constexpr FieldKind kind = FieldKind::Record;
    static std::string typeName() { return "record"; }
    static void read(const JsonValue& j, T& v, LoadContext& c) {
        if (!j.is_object()) c.fail("expected an object, got " + describeJson(j));
        readFields(&v, recordFieldTable<T>(), j, c);
    }
    static Json write(const T& v) { return writeFields(&v, recordFields<T>()); }
    static void copy(T& d, const T& s, const CopyContext& ctx) {
        copyFields(&d, &s, recordFields<T>(), ctx);
    }
};

}  // namespace eng
