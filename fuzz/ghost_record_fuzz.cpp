// The stored best run of a template level read back from the settings store, where anything may
// have been written: decode must refuse what is not a whole record with a reason and never
// crash, and a record it accepts must encode to a text that decodes to the same record.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "session/ghost_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string why;
    auto record = game::GhostRecord::decode(text, &why);
    if (!record) {
        if (why.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    const std::string again = record->encode();
    auto back = game::GhostRecord::decode(again, &why);
    if (!back || back->input != record->input || back->track.size() != record->track.size() ||
        back->encode() != again)
        std::abort();
    return 0;
}
