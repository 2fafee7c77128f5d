#pragma once
// The argument an operation called by name may take: nothing, a bool, an int, a float or text.
#include <string>
#include <variant>

namespace eng {

using Value = std::variant<std::monostate, bool, int, float, std::string>;

enum class ArgType { None, Bool, Int, Float, String };

inline ArgType argTypeOf(const Value& v) {
    return static_cast<ArgType>(v.index());
}
const char* toString(ArgType t);

}  // namespace eng
