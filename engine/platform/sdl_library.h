#pragma once
// SDL2, loaded when the first window, audio device or game controller is opened rather than at
// start: the library and the display, sound and input libraries it links cost a runner that
// never opens any of them several MiB of resident pages. The desktop build takes only the types
// and constants from SDL's headers; every SDL function the engine calls goes through this table.

#include <SDL.h>

#include <string>

namespace eng {

// Every SDL function the engine and its tests call. A header macro that expands to a function
// (SDL_GetEventState, SDL_LoadBMP, ...) must be written out as the function it stands for.
#define TB_SDL_FUNCTIONS(X)           \
    X(InitSubSystem)                  \
    X(QuitSubSystem)                  \
    X(GetError)                       \
    X(SetHint)                        \
    X(getenv)                         \
    X(GetCurrentVideoDriver)          \
    X(CreateWindow)                   \
    X(DestroyWindow)                  \
    X(GetWindowID)                    \
    X(GetWindowSize)                  \
    X(SetWindowSize)                  \
    X(SetWindowTitle)                 \
    X(SetWindowFullscreen)            \
    X(SetWindowIcon)                  \
    X(CreateRGBSurfaceWithFormatFrom) \
    X(FreeSurface)                    \
    X(GL_SetAttribute)                \
    X(GL_CreateContext)               \
    X(GL_DeleteContext)               \
    X(GL_MakeCurrent)                 \
    X(GL_GetCurrentWindow)            \
    X(GL_GetDrawableSize)             \
    X(GL_GetProcAddress)              \
    X(GL_SetSwapInterval)             \
    X(GL_SwapWindow)                  \
    X(PollEvent)                      \
    X(WaitEventTimeout)               \
    X(PushEvent)                      \
    X(NumJoysticks)                   \
    X(IsGameController)               \
    X(JoystickGetDeviceInstanceID)    \
    X(JoystickInstanceID)             \
    X(GameControllerOpen)             \
    X(GameControllerClose)            \
    X(GameControllerGetAttached)      \
    X(GameControllerGetJoystick)      \
    X(GameControllerUpdate)           \
    X(GameControllerRumble)           \
    X(OpenAudioDevice)                \
    X(CloseAudioDevice)               \
    X(PauseAudioDevice)

// The loaded functions, named as in SDL without the "SDL_" prefix: `sdl().CreateWindow(...)`.
struct SdlLibrary {
#define TB_SDL_SLOT(name) decltype(&::SDL_##name) name = nullptr;
    TB_SDL_FUNCTIONS(TB_SDL_SLOT)
#undef TB_SDL_SLOT
};

// Loads SDL on the first call and returns its functions, or null with the reason in `error`
// ("SDL2 could not be loaded (libSDL2-2.0.so.0: ...)"). A failed load is tried again on the
// next call. Safe to call from any thread.
const SdlLibrary* loadSdl(std::string& error);

// The functions of the loaded library; only after loadSdl has succeeded.
const SdlLibrary& sdl();

// SDL keeps its subsystems' reference counts without a lock, and the audio device may be opened
// on a thread of its own: every start and stop of a subsystem goes through these, one at a time.
// Only after loadSdl has succeeded.
int initSdlSubsystem(Uint32 flags);
void quitSdlSubsystem(Uint32 flags);

// Tests: the file name the next load opens. False when SDL is already loaded, which stays.
bool setSdlLibraryName(const std::string& fileName);

}  // namespace eng
