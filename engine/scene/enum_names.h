#pragma once
// Names for the values of an enumeration, so that scene files may give a value by name
// ("EaseOutBounce") as well as by number (38), and a number that is not one of the values is
// refused with the file, object and field named instead of being cast blindly.
//
// Beside the enumeration, in its own namespace (found by argument-dependent lookup):
//
//   enum class Ease { Linear = 0, EaseInQuad = 1, ... };
//   TB_ENUM_NAMES(Ease, {0, "Linear"}, {1, "EaseInQuad"}, ...)
//
// Enumerations without names keep the plain numeric reading.
#include <concepts>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace eng {

struct EnumName {
    int value;
    const char* name;
};

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    { enumNames(e) } -> std::convertible_to<std::span<const EnumName>>;
    { enumTypeName(e) } -> std::convertible_to<const char*>;
};

template <NamedEnum E>
std::span<const EnumName> namesOf() {
    return enumNames(E{});
}

template <NamedEnum E>
std::optional<E> enumFromName(std::string_view name) {
    for (const EnumName& n : namesOf<E>())
        if (name == n.name) return static_cast<E>(n.value);
    return std::nullopt;
}

template <NamedEnum E>
bool isEnumValue(long long value) {
    for (const EnumName& n : namesOf<E>())
        if (n.value == value) return true;
    return false;
}

// The name of a value, or its number as text when it has none.
template <NamedEnum E>
std::string enumName(E value) {
    for (const EnumName& n : namesOf<E>())
        if (n.value == static_cast<int>(value)) return n.name;
    return std::to_string(static_cast<int>(value));
}

}  // namespace eng

#define TB_ENUM_NAMES(E, ...)                                       \
    [[maybe_unused]] inline constexpr const char* enumTypeName(E) { \
        return #E;                                                  \
    }                                                               \
    inline std::span<const ::eng::EnumName> enumNames(E) {          \
        static constexpr ::eng::EnumName names[] = {__VA_ARGS__};   \
        return names;                                               \
    }
