// The prefs command is compiled into the trialbike executable, not into a library that tests
// link; build it into this test program too.
#include "app/prefs_command.cpp"
