/* The least a windowed SDL2 + OpenGL 3.3 program does before its first frame is on screen:
 * opens the same window as the game (1280x720, resizable, double-buffered, 24-bit depth, no
 * stencil, a core 3.3 context, vsync asked for), clears it to a colour, swaps, and waits to be
 * killed. bench/first_frame.py times it beside the game to show what the display stack itself
 * costs. With FLOOR_TRACE set it prints its own phase times (from main) to stderr.
 *
 *   cc -O2 bench/first_frame_floor.c $(sdl2-config --cflags --libs) -o first_frame_floor
 */
#include <SDL.h>
#include <SDL_opengl.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

int main(int argc, char** argv) {
    (void)argc, (void)argv;
    const int trace = getenv("FLOOR_TRACE") != NULL;
    double t0 = now_ms();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        fprintf(stderr, "first_frame_floor: %s\n", SDL_GetError());
        return 2;
    }
    double tVideo = now_ms();
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_Window* w =
        SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                         SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w) {
        fprintf(stderr, "first_frame_floor: %s\n", SDL_GetError());
        return 2;
    }
    double tWindow = now_ms();
    SDL_GLContext ctx = SDL_GL_CreateContext(w);
    if (!ctx) {
        fprintf(stderr, "first_frame_floor: %s\n", SDL_GetError());
        return 2;
    }
    if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    double tContext = now_ms();
    typedef void (*ClearColorFn)(GLfloat, GLfloat, GLfloat, GLfloat);
    typedef void (*ClearFn)(GLbitfield);
    ClearColorFn clearColor = (ClearColorFn)SDL_GL_GetProcAddress("glClearColor");
    ClearFn clear = (ClearFn)SDL_GL_GetProcAddress("glClear");
    clearColor(0.35f, 0.6f, 0.85f, 1.0f);
    clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    double tDraw = now_ms();
    SDL_GL_SwapWindow(w);
    double tSwap = now_ms();
    if (trace)
        fprintf(stderr,
                "floor: video init %.1f, create window %.1f, GL context %.1f, clear %.1f, swap "
                "%.1f ms; %.1f ms from main\n",
                tVideo - t0, tWindow - tVideo, tContext - tWindow, tDraw - tContext, tSwap - tDraw,
                tSwap - t0);
    for (;;) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) return 0;
        SDL_Delay(10);
    }
}
