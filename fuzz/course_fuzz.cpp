// The course descriptions that `make-levels` reads (content/levels/courses.json and
// content/levels/pieces.json) on arbitrary bytes, each read both ways: every level and every
// course piece accepted is built, or refused with a message. (Writing the built level
// out is left to the level tests: it depends only on what the builder made, and it is most of
// the time a run takes.)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/level_gen.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static tbfuzz::ScratchDir dir;
    std::string path = dir.write("courses.json", tbfuzz::asText(data, size));
    std::vector<levels::LevelDesc> descs;
    std::string error;
    if (!levels::readCourses(path, &descs, &error) && error.empty()) {
        std::fprintf(stderr, "refused the description without a message\n");
        std::abort();
    }
    for (const levels::LevelDesc& desc : descs) {
        levels::OJson level;
        levels::CourseInfo info;
        std::string levelError;
        if (levels::buildLevel(desc, &level, &info, &levelError)) {
            (void)info.groundY(info.finishX);
        } else if (levelError.empty()) {
            std::fprintf(stderr, "refused level %d without a message\n", desc.number);
            std::abort();
        }
    }
    std::vector<levels::PieceDesc> pieces;
    error.clear();
    if (!levels::readPieces(path, &pieces, &error)) {
        if (error.empty()) {
            std::fprintf(stderr, "refused the pieces without a message\n");
            std::abort();
        }
        return 0;
    }
    for (const levels::PieceDesc& desc : pieces) {
        levels::OJson piece;
        levels::CourseInfo info;
        std::string pieceError;
        if (levels::buildPiece(desc, &piece, &info, &pieceError)) {
            (void)info.groundY(info.finishX);
        } else if (pieceError.empty()) {
            std::fprintf(stderr, "refused piece %s without a message\n", desc.name.c_str());
            std::abort();
        }
    }
    return 0;
}
