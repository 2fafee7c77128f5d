#pragma once
// The engine's log: every line is kept in memory (tests and the state dump read it) and
// echoed to standard error unless echo is switched off.
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
};

class Log {
  public:
    static void info(std::string_view text) { write(LogLevel::Info, text); }
    static void warning(std::string_view text) { write(LogLevel::Warning, text); }
    static void error(std::string_view text) { write(LogLevel::Error, text); }
    static void write(LogLevel level, std::string_view text);

    static const std::vector<LogEntry>& entries();
    static bool contains(std::string_view fragment);
    static void clear();
    static void setEcho(bool echo);

  private:
    static std::vector<LogEntry>& storage();
};

const char* toString(LogLevel level);

}  // namespace eng
