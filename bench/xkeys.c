/* Presses or releases keys on the X display named by DISPLAY through the XTest extension, for
 * driving a game that runs on a private Xvfb from a shell script:
 *
 *   xkeys down Up        holds the up arrow
 *   xkeys up Up          lets it go
 *   xkeys tap Escape     presses and releases
 *
 * Keys are X key symbol names (Up, Left, Return, Escape, space, ...). Exit status 2 for a bad
 * command line or an unknown key, 1 when the display or the extension is missing.
 * Built by bench/riding_fps.sh: cc -O2 bench/xkeys.c -o xkeys -lX11 -lXtst */
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <stdio.h>
#include <string.h>

int main(int argc, char** argv) {
    if (argc != 3 || (strcmp(argv[1], "down") && strcmp(argv[1], "up") && strcmp(argv[1], "tap"))) {
        fprintf(stderr, "usage: xkeys down|up|tap KEY\n");
        return 2;
    }
    KeySym sym = XStringToKeysym(argv[2]);
    if (sym == NoSymbol) {
        fprintf(stderr, "xkeys: unknown key %s\n", argv[2]);
        return 2;
    }
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "xkeys: cannot open the display\n");
        return 1;
    }
    int event, error, major, minor;
    if (!XTestQueryExtension(d, &event, &error, &major, &minor)) {
        fprintf(stderr, "xkeys: the display has no XTest extension\n");
        XCloseDisplay(d);
        return 1;
    }
    KeyCode code = XKeysymToKeycode(d, sym);
    if (!code) {
        fprintf(stderr, "xkeys: no key code for %s\n", argv[2]);
        XCloseDisplay(d);
        return 2;
    }
    if (strcmp(argv[1], "up")) XTestFakeKeyEvent(d, code, True, CurrentTime);
    if (strcmp(argv[1], "down")) XTestFakeKeyEvent(d, code, False, CurrentTime);
    XSync(d, False);
    XCloseDisplay(d);
    return 0;
}
