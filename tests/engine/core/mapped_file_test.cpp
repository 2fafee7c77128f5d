// Files read whole and in place.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/core/mapped_file.h"

using namespace eng;

namespace {

// Writes one small binary file and one empty file under the build directory, opens both through
// the mapping class and compares size and bytes. A missing path and the directory itself must
// instead give a false result and an error text that contains the path.
std::string scratchDir() {
    std::string d = std::string(TB_BINARY_DIR) + "/test_output/mapped_file";
    std::filesystem::create_directories(d);
    return d;
}

TEST(MappedFile, GivesTheFileBytesOrSaysWhyNot) {
    std::string dir = scratchDir();
    // The explicit length keeps the zero byte: 4 + 1 + 6 + 1 = 12 bytes, where a plain literal
    // would end at "font".
    std::string bytes("font\0tables\xff", 12);
    {
        // Each stream is a temporary, closed at the end of its statement, so the bytes are on disk
        // before the file is opened below.
        std::ofstream(dir + "/data.bin", std::ios::binary) << bytes;
        std::ofstream(dir + "/empty.bin", std::ios::binary);
    }
    std::string error;
    auto f = MappedFile::open(dir + "/data.bin", &error);
    ASSERT_TRUE(f) << error;
    ASSERT_EQ(f->size(), bytes.size());
    EXPECT_EQ(0, std::memcmp(f->data(), bytes.data(), bytes.size()));
    EXPECT_TRUE(f->mapped());

    auto empty = MappedFile::open(dir + "/empty.bin", &error);
    ASSERT_TRUE(empty) << error;
    EXPECT_EQ(empty->size(), 0u);

    for (std::string bad : {dir + "/missing.bin", dir}) {
        error.clear();
        EXPECT_FALSE(MappedFile::open(bad, &error)) << bad;
        EXPECT_NE(error.find(bad), std::string::npos) << error;
    }
}

}  // namespace
