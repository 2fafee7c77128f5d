/*
 * Joined paths are copied into character blocks, and the slots keep views of that text with its
 * hash. insert and find start at the slot the hash picks and step onward, wrapping round, until
 * they meet an equal path or an empty slot. Entries are never removed, so an empty slot proves a
 * path absent.
 */
#include "engine/scene/path_table.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>

namespace eng {

char* PathTable::room(size_t n) {
    // The rest of a block too short for n is abandoned; older blocks stay put, so earlier views
    // remain valid.
    if (capacity_ - used_ < n) {
        const size_t size = std::max<size_t>(n, size_t(64) << 10);
        blocks_.emplace_back(new char[size]);
        used_ = 0;
        capacity_ = size;
    }
    char* out = blocks_.back().get() + used_;
    used_ += n;
    return out;
}

std::string_view PathTable::join(std::string_view parent, std::string_view name) {
    if (parent.empty()) {
        char* at = room(name.size());
        std::memcpy(at, name.data(), name.size());
        return {at, name.size()};
    }
    const size_t n = parent.size() + 1 + name.size();
    char* at = room(n);
    std::memcpy(at, parent.data(), parent.size());
    at[parent.size()] = '/';
    std::memcpy(at + parent.size() + 1, name.data(), name.size());
    return {at, n};
}

void PathTable::rehash(size_t slots) {
    std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(slots));
    for (const Slot& s : old) {
        if (!s.object) continue;
        // The mask works only for a power of two.
        size_t i = s.hash & (slots - 1);
        while (slots_[i].object) i = (i + 1) & (slots - 1);
        slots_[i] = s;
    }
}

void PathTable::insert(std::string_view path, Object* object) {
    if (!object) return;
    // Growing first keeps an empty slot to end every probe: a 33rd object in 64 slots gives 66 >
    // 64, so 128.
    if (2 * (count_ + 1) > slots_.size()) rehash(std::max<size_t>(64, 2 * slots_.size()));
    const size_t hash = std::hash<std::string_view>()(path);
    const size_t mask = slots_.size() - 1;
    size_t i = hash & mask;
    for (; slots_[i].object; i = (i + 1) & mask)
        if (slots_[i].hash == hash && slots_[i].path == path) return;
    slots_[i] = {hash, path, object};
    ++count_;
}

Object* PathTable::find(std::string_view path) const {
    // With no slots, the mask would wrap round to all ones.
    if (slots_.empty()) return nullptr;
    const size_t hash = std::hash<std::string_view>()(path);
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask; slots_[i].object; i = (i + 1) & mask)
        if (slots_[i].hash == hash && slots_[i].path == path) return slots_[i].object;
    return nullptr;
}

}  // namespace eng
