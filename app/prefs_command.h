#pragma once
// `trialbike prefs ...`: lists, reads and changes the stored settings from the command line.
#include <iosfwd>
#include <string>
#include <vector>

// `args` are the words after `trialbike prefs`. Returns the exit status: 0 done, 1 the key is
// missing or the store could not be read or saved, 2 bad arguments (usage printed on `err`).
int runPrefsCommand(const std::vector<std::string>& args);
int runPrefsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
