/*
 * Keeps log lines in memory, where they can be searched, and echoes them to stderr unless that is
 * turned off. One mutex covers both the list and the echo flag, so lines written from several
 * threads do not mix.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <mutex>

namespace eng {

namespace {
bool gEcho = true;
// Lines may come from a loading thread while the main thread runs.
std::mutex gMutex;
constexpr std::size_t kMaxEntries = 100000;  // keeps a runaway logger from eating memory
}  // namespace

std::vector<LogEntry>& Log::storage() {
    // Built on first use, so logging works even during the initialisation of other static objects.
    static std::vector<LogEntry> entries;
    return entries;
}

void Log::write(LogLevel level, std::string_view text) {
    std::lock_guard lock(gMutex);
    auto& entries = storage();
    // Drops the oldest 10,000 entries in one go. Erasing at the front shifts all the rest, so
    // doing it for each new line would be slow.
    if (entries.size() >= kMaxEntries)
        entries.erase(entries.begin(), entries.begin() + kMaxEntries / 10);
    entries.push_back({level, std::string(text)});
    if (gEcho) std::fprintf(stderr, "[%s] %.*s\n", toString(level), int(text.size()), text.data());
}

const std::vector<LogEntry>& Log::entries() {
    return storage();
}

bool Log::contains(std::string_view fragment) {
    std::lock_guard lock(gMutex);
    for (const auto& e : storage())
        if (e.text.find(fragment) != std::string::npos) return true;
    return false;
}

void Log::clear() {
    std::lock_guard lock(gMutex);
    storage().clear();
}
void Log::setEcho(bool echo) {
    std::lock_guard lock(gMutex);
    gEcho = echo;
}

const char* toString(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

}  // namespace eng
