// The headless runner's script parser on arbitrary text: it either gives events or refuses the
// text with a message naming the file and line.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/script.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(tbfuzz::asText(data, size));
    std::string error;
    auto events = parseScript(text, "fuzz.txt", &error);
    if (!events && error.rfind("fuzz.txt:", 0) != 0) {
        std::fprintf(stderr, "refused without naming the file: '%s'\n", error.c_str());
        std::abort();
    }
    return 0;
}
