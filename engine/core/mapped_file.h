#pragma once
// A file's bytes, read-only, for readers that keep a whole file at hand (fonts). Where the
// system can, the file is mapped rather than copied: its pages are the page cache's, shared with
// every other reader and dropped under memory pressure, not the process's own memory.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class MappedFile {
  public:
    // Null, with the reason in `error`, when the file cannot be opened or read.
    static std::unique_ptr<MappedFile> open(const std::string& path, std::string* error = nullptr);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    const unsigned char* data() const { return data_; }
    size_t size() const { return size_; }
    // Whether the bytes are a mapping (false: a copy in memory).
    bool mapped() const { return mapped_; }

  private:
    MappedFile() = default;
    const unsigned char* data_ = nullptr;
    size_t size_ = 0;
    bool mapped_ = false;
    std::vector<unsigned char> copy_;
};

}  // namespace eng
