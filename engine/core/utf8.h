#pragma once
// A UTF-8 check for text that comes from outside (scripts) before it is used where only
// well-formed text is allowed.
#include <string_view>

namespace eng {

// True when text is well-formed UTF-8: no stray or missing continuation bytes, no overlong
// forms, no surrogates and nothing past U+10FFFF.
bool isValidUtf8(std::string_view text);

}  // namespace eng
