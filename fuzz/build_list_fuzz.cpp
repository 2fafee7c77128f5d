// The build list (content/build.json) on arbitrary bytes: it is read or refused with a message,
// and a list that was read holds only plain scene names.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/log.h"
#include "engine/scene/scene_manager.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::Log::setEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static tbfuzz::ScratchDir dir;
    dir.write("build.json", tbfuzz::asText(data, size));
    eng::Log::clear();
    eng::SceneManager scenes(dir.str());
    std::string error;
    if (scenes.loadBuildList(&error)) {
        for (const std::string& name : scenes.buildList()) {
            if (name.empty() || name.find('/') != std::string::npos) {
                std::fprintf(stderr, "accepted a scene name that is not a plain name: '%s'\n",
                             name.c_str());
                std::abort();
            }
        }
    } else if (error.empty()) {
        std::fprintf(stderr, "refused the build list without a message\n");
        std::abort();
    }
    return 0;
}
