#include "engine/platform/sdl_library.h"

#include <dlfcn.h>

#include <atomic>
#include <cassert>
#include <mutex>

namespace eng {

namespace {

std::mutex loadMutex;
std::string libraryName = "libSDL2-2.0.so.0";
SdlLibrary library;
std::atomic<bool> loaded = false;  // set once, after `library` is filled

std::string loadFailure(const std::string& why) {
    return "SDL2 could not be loaded (" + libraryName + ": " + why + ")";
}

}  // namespace

const SdlLibrary* loadSdl(std::string& error) {
    std::lock_guard lock(loadMutex);
    if (loaded) return &library;
    // Local: nothing else in the process resolves symbols against SDL. The library stays loaded
    // for the life of the process (its threads and atexit handlers may still run).
    void* handle = dlopen(libraryName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        error = loadFailure(why ? why : "not found");
        return nullptr;
    }
    SdlLibrary table;
    const char* missing = nullptr;
#define TB_SDL_RESOLVE(name)                                                          \
    table.name = reinterpret_cast<decltype(table.name)>(dlsym(handle, "SDL_" #name)); \
    if (!table.name && !missing) missing = "SDL_" #name;
    TB_SDL_FUNCTIONS(TB_SDL_RESOLVE)
#undef TB_SDL_RESOLVE
    if (missing) {
        error = loadFailure(std::string("it has no ") + missing);
        dlclose(handle);
        return nullptr;
    }
    library = table;
    loaded = true;
    return &library;
}

const SdlLibrary& sdl() {
    assert(loaded && "loadSdl must succeed before SDL is used");
    return library;
}

namespace {
std::mutex subsystemMutex;
}

int initSdlSubsystem(Uint32 flags) {
    std::lock_guard lock(subsystemMutex);
    return sdl().InitSubSystem(flags);
}

void quitSdlSubsystem(Uint32 flags) {
    std::lock_guard lock(subsystemMutex);
    sdl().QuitSubSystem(flags);
}

bool setSdlLibraryName(const std::string& fileName) {
    std::lock_guard lock(loadMutex);
    if (loaded) return false;
    libraryName = fileName;
    return true;
}

}  // namespace eng
