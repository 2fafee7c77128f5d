/*
 * Reads or changes the stored settings for one command and reports the result as text and an exit
 * status. The words are first parsed into a Request, with no store touched until they are known to
 * be well formed. Then the folder is checked, the store is opened if needed, and the verb is
 * carried out. Reading verbs return early; the changing verbs share one path that ends in a flush,
 * and success is printed only after it.
 */
#include "app/prefs_command.h"

#include <charconv>
#include <filesystem>
#include <iostream>
#include <optional>
#include <ostream>

#include "engine/store/data_dir.h"
#include "engine/store/settings_store.h"

namespace {

constexpr const char* kUsage =
    "usage: trialbike prefs list\n"
    "       trialbike prefs get KEY\n"
    "       trialbike prefs set KEY --int N\n"
    "       trialbike prefs set KEY --string TEXT\n"
    "       trialbike prefs delete KEY\n"
    "       trialbike prefs reset\n"
    "options (anywhere):\n"
    "       --data-dir DIR   settings folder (default: $XDG_DATA_HOME/trialbike,\n"
    "                        else $HOME/.local/share/trialbike)\n"
    "Keys are case-sensitive. Change settings while the game is not running: the game\n"
    "writes its own values back when it saves.\n";

// The optionals tell "not given" from a given value, so "--int 0" and an empty --string text both
// count as values.
struct Request {
    std::string verb;
    std::vector<std::string> words;  // words after the verb
    std::optional<std::string> dataDir;
    std::optional<int> intValue;
    std::optional<std::string> stringValue;
};

std::optional<int> parseInt(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars takes no leading blanks and no plus sign. "12x" fails because ptr stops before
    // end, and 2147483648 fails through ec as out of range.
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// Tab-separated output stays one line per key even for values holding tabs or line breaks.
std::string escaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out;
}

int usage(std::ostream& err, const std::string& problem) {
    err << "trialbike prefs: " << problem << "\n" << kUsage;
    return 2;
}

// Options are taken in order, so an option's value is never mistaken for an option itself
// (`set name --string --data-dir` stores the text "--data-dir").
std::optional<std::string> parse(const std::vector<std::string>& args, Request& req) {
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i onto the value, so the loop does not look at that word again. Returns nothing at
        // the end of the line.
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size()) return std::nullopt;
            return args[++i];
        };
        if (a == "--data-dir") {
            if (req.dataDir) return std::string("--data-dir given twice");
            auto v = value();
            if (!v || v->empty()) return std::string("--data-dir needs a folder");
            req.dataDir = *v;
        } else if (a == "--int") {
            // Refuses a second --int as well as a mix of --int and --string, so at most one of the
            // two fields is ever set.
            if (req.intValue || req.stringValue) return std::string("give one value only");
            auto v = value();
            if (!v) return std::string("--int needs a number");
            req.intValue = parseInt(*v);
            if (!req.intValue)
                return "--int needs a whole number from -2147483648 to 2147483647, not \"" + *v +
                       "\"";
        } else if (a == "--string") {
            if (req.intValue || req.stringValue) return std::string("give one value only");
            auto v = value();
            if (!v) return std::string("--string needs a text");
            req.stringValue = *v;
        } else if (a.size() > 1 && a[0] == '-' && a != "-") {
            return "unknown option \"" + a + "\"";
        } else {
            // A lone "-" and an empty word also land here, as neither counts as an option.
            positional.push_back(a);
        }
    }
    if (positional.empty()) return std::string("missing command");
    // The verb is the first word that is no option, so "--data-dir D get K" and "get K --data-dir
    // D" mean the same.
    req.verb = positional.front();
    req.words.assign(positional.begin() + 1, positional.end());

    const bool hasValue = req.intValue || req.stringValue;
    // Checks the count of words after the verb. For "get a b" n is 1, so the message names
    // words[1], the surplus "b".
    auto expectWords = [&](std::size_t n) -> std::optional<std::string> {
        if (req.words.size() < n) return "\"" + req.verb + "\" needs a key";
        if (req.words.size() > n) return "unexpected \"" + req.words[n] + "\"";
        return std::nullopt;
    };
    if (req.verb == "list" || req.verb == "reset") {
        if (auto p = expectWords(0)) return p;
    } else if (req.verb == "get" || req.verb == "delete") {
        if (auto p = expectWords(1)) return p;
    } else if (req.verb == "set") {
        if (auto p = expectWords(1)) return p;
        if (!hasValue) return std::string("\"set\" needs --int N or --string TEXT");
        // Leaves before the check below, which refuses a value for each of the other verbs.
        return std::nullopt;
    } else {
        return "unknown command \"" + req.verb + "\"";
    }
    if (hasValue) return "\"" + req.verb + "\" takes no value";
    return std::nullopt;
}

bool isHelp(const std::vector<std::string>& args) {
    // Help has to be the only word. With more words, "help" is read as an unknown command and
    // "--help" as an unknown option.
    return args.size() == 1 && (args[0] == "help" || args[0] == "--help" || args[0] == "-h");
}

}  // namespace

int runPrefsCommand(const std::vector<std::string>& args) {
    return runPrefsCommand(args, std::cout, std::cerr);
}

// The streams are parameters, so a caller can collect the output; the other overload passes the
// standard ones.
int runPrefsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (isHelp(args)) {
        out << kUsage;
        return 0;
    }
    Request req;
    // parse returns the problem, so an empty result means success.
    if (auto problem = parse(args, req)) return usage(err, *problem);

    const std::string dir = req.dataDir ? *req.dataDir : eng::defaultDataDir();
    const bool readOnly = req.verb == "list" || req.verb == "get";
    eng::SettingsStore store;
    std::error_code ec;
    // A file in the folder's place holds no settings: saying "none" would hide the mistake.
    const bool dirExists = std::filesystem::exists(dir, ec);
    // A folder that is merely absent does not set ec and goes on as "not there".
    if (ec) {  // a name too long, a folder on the way that is a file: nothing can be read there
        err << "trialbike prefs: cannot read the settings in " << dir << ": " << ec.message()
            << "\n";
        return 1;
    }
    if (dirExists && !std::filesystem::is_directory(dir, ec)) {
        err << "trialbike prefs: " << dir << " is not a folder\n";
        return 1;
    }
    // Looking at the settings must not create a data folder for a game never run here.
    const bool fileExists =
        std::filesystem::exists(std::filesystem::path(dir) / eng::SettingsStore::kFileName, ec);
    // list and get skip the open when there is no settings file and go on with the store as
    // constructed. The changing verbs open it in any case.
    if (!readOnly || fileExists) {
        if (!store.open(dir)) {
            err << "trialbike prefs: cannot open the settings in " << dir << "\n";
            return 1;
        }
    }

    if (req.verb == "list") {
        for (const auto& e : store.entries()) {
            // Key and value are both escaped, so a value made of a, tab, b is printed as a\tb and
            // the line keeps its three columns.
            out << escaped(e.key) << '\t' << (e.isInt ? "int" : "string") << '\t'
                << (e.isInt ? std::to_string(e.intValue) : escaped(e.stringValue)) << '\n';
        }
        return 0;
    }

    // Only reset arrives here without a word, and it does not use the key. The expression yields a
    // temporary string, which the const reference keeps alive to the end of the function.
    const std::string& key = req.words.empty() ? std::string() : req.words[0];
    if (req.verb == "get") {
        if (!store.hasKey(key)) {
            err << "trialbike prefs: no setting \"" << key << "\"\n";
            return 1;
        }
        const auto e = store.entry(key);
        // Prints the value as stored, without the escapes that list adds, so a text with line
        // breaks takes several lines.
        out << (e->isInt ? std::to_string(e->intValue) : e->stringValue) << '\n';
        return 0;
    }

    // open can succeed on a store that cannot be written, so this is asked before any change is
    // made.
    if (!readOnly && store.isReadOnly()) {
        err << "trialbike prefs: the settings in " << store.path()
            << " cannot be written (read-only, or in use by another program); nothing changed\n";
        return 1;
    }
    if (req.verb == "set") {
        if (req.intValue)
            store.setInt(key, *req.intValue);
        else
            store.setString(key, *req.stringValue);
    } else if (req.verb == "delete") {
        // Deleting an absent key is an error with status 1, and nothing is flushed.
        if (!store.hasKey(key)) {
            err << "trialbike prefs: no setting \"" << key << "\"\n";
            return 1;
        }
        store.deleteKey(key);
    }
    // Counted before deleteAll, because the closing message tells how many settings were removed.
    const std::size_t before = store.size();
    if (req.verb == "reset") store.deleteAll();
    // Set, delete and reset all pass through this one save; if it fails, no success line is
    // printed.
    if (!store.flush()) {
        err << "trialbike prefs: could not save the settings in " << store.path() << "\n";
        return 1;
    }
    if (req.verb == "set")
        out << key << " = "
            << (req.intValue ? std::to_string(*req.intValue) : escaped(*req.stringValue))
            << (req.intValue ? " (int)\n" : " (string)\n");
    else if (req.verb == "delete")
        out << "deleted " << key << "\n";
    else
        out << "deleted all " << before << " settings in " << store.path() << "\n";
    return 0;
}
