#pragma once
// Shared by the fuzz targets: a scratch folder for the files a target hands to a reader that
// only takes paths, removed when the fuzzer exits. It is made in memory (/dev/shm) where the
// machine has that: a run writes its input to a file thousands of times a second.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace tbfuzz {

class ScratchDir {
  public:
    ScratchDir() {
        std::error_code ec;
        std::filesystem::path base = "/dev/shm";
        if (!std::filesystem::is_directory(base, ec) || access(base.c_str(), W_OK) != 0)
            base = std::filesystem::temp_directory_path();
        std::string tmpl = (base / "tb-fuzz-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        path_ = tmpl;
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& str() const { return path_; }
    std::string file(const std::string& rel) const { return path_ + "/" + rel; }

    // Writes `bytes` to `rel` (parent folders made as needed) and returns the full path.
    std::string write(const std::string& rel, std::string_view bytes) const {
        std::string p = file(rel);
        std::filesystem::create_directories(std::filesystem::path(p).parent_path());
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        return p;
    }

  private:
    std::string path_;
};

inline std::string_view asText(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace tbfuzz
