/*
 * Holds one pointer per entry of the header's list, null until load() fills them in list order,
 * stopping at the first name not found; loaded() is true only after a complete run.
 */
#include "engine/render/gl_api.h"

namespace eng::gl {

#define TB_GL_DEFINE(type, name) type name = nullptr;
TB_GL_FUNCTIONS(TB_GL_DEFINE)
#undef TB_GL_DEFINE

namespace {
bool g_loaded = false;
}

bool load(ProcLoader loader, std::string* missing) {
    g_loaded = false;
#define TB_GL_LOAD(type, name)                         \
    name = reinterpret_cast<type>(loader("gl" #name)); \
    if (!name) {                                       \
        if (missing) *missing = "gl" #name;            \
        return false;                                  \
    }
    TB_GL_FUNCTIONS(TB_GL_LOAD)
#undef TB_GL_LOAD
    g_loaded = true;
    return true;
}

bool loaded() {
    return g_loaded;
}

}  // namespace eng::gl
