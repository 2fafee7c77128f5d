/*
 * Opens a file either as a read-only mapping or, where that is not possible, as a copy held in a
 * vector. Both paths fill data_ and size_, so callers read the bytes the same way, and mapped_
 * tells the destructor whether there is a mapping to release.
 */
#include "engine/core/mapped_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#if !defined(__EMSCRIPTEN__) && __has_include(<sys/mman.h>)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#define TB_HAVE_MMAP 1
#endif

namespace eng {

std::unique_ptr<MappedFile> MappedFile::open(const std::string& path, std::string* error) {
    std::unique_ptr<MappedFile> f(new MappedFile());
#if defined(TB_HAVE_MMAP)
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = "cannot open " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    struct stat st {};
    // Opening a directory read-only can succeed, so the kind of file has to be checked on the
    // descriptor.
    bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (regular && st.st_size > 0) {
        void* p = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        // A mapping stays valid after its descriptor is closed. If mmap fails, the copying path
        // below still gets its turn.
        if (p != MAP_FAILED) {
            ::close(fd);
            f->data_ = static_cast<const unsigned char*>(p);
            f->size_ = static_cast<size_t>(st.st_size);
            f->mapped_ = true;
            return f;
        }
    }
    ::close(fd);
    if (!regular) {
        if (error) *error = "cannot read " + path + ": not a regular file";
        return nullptr;
    }
#endif
    // No mapping (an empty file, or a system without one): a copy.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open " + path;
        return nullptr;
    }
    f->copy_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        if (error) *error = "cannot read " + path;
        return nullptr;
    }
    // Taken only once copy_ is filled, because growing the vector moves its storage.
    f->data_ = f->copy_.data();
    f->size_ = f->copy_.size();
    return f;
}

MappedFile::~MappedFile() {
#if defined(TB_HAVE_MMAP)
    if (mapped_) munmap(const_cast<unsigned char*>(data_), size_);
#endif
}

}  // namespace eng
