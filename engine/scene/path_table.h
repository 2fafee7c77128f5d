#pragma once
// The objects of a file being built, by path ("Canvas/Panel/Play"). Paths are kept end to end in
// a few large blocks and looked up in an open-addressed table, so a file of thousands of objects
// costs a handful of allocations. The first object entered under a path keeps it.
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace eng {

class Object;

class PathTable {
  public:
    // The path `parent/name` (`name` for a root), in text that lasts as long as the table.
    std::string_view join(std::string_view parent, std::string_view name);
    // Enters an object under a path made by join(); a path already entered keeps its object.
    void insert(std::string_view path, Object* object);
    Object* find(std::string_view path) const;
    size_t size() const { return count_; }

  private:
    struct Slot {
        size_t hash = 0;
        std::string_view path;
        Object* object = nullptr;
    };
    char* room(size_t n);
    void rehash(size_t slots);

    std::vector<Slot> slots_;  // a power of two in size, at most half full
    size_t count_ = 0;
    std::vector<std::unique_ptr<char[]>> blocks_;
    size_t used_ = 0, capacity_ = 0;
};

}  // namespace eng
