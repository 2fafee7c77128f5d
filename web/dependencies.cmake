# Libraries of the browser build, under the names the desktop build finds them by. Bullet and
# SQLite are Debian's sources built with emcc, and the header-only libraries (nlohmann-json,
# RapidJSON, stb) copies of Debian's headers, all made by scripts/web.sh in TB_WEB_DEPS.
set(TB_WEB_DEPS "${PROJECT_SOURCE_DIR}/build/web-deps" CACHE PATH "scripts/web.sh's build of the browser build's libraries")
if(NOT EXISTS "${TB_WEB_DEPS}/bullet/lib/libBulletDynamics.a" OR NOT EXISTS "${TB_WEB_DEPS}/sqlite/lib/libsqlite3.a")
  message(FATAL_ERROR "${TB_WEB_DEPS} lacks Bullet or SQLite built for the browser: run ./scripts/web.sh")
endif()

add_library(SQLite::SQLite3 STATIC IMPORTED GLOBAL)
set_target_properties(SQLite::SQLite3 PROPERTIES
  IMPORTED_LOCATION "${TB_WEB_DEPS}/sqlite/lib/libsqlite3.a"
  INTERFACE_INCLUDE_DIRECTORIES "${TB_WEB_DEPS}/sqlite/include")

add_library(PkgConfig::BULLET INTERFACE IMPORTED GLOBAL)
set_target_properties(PkgConfig::BULLET PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${TB_WEB_DEPS}/bullet/include/bullet"
  INTERFACE_LINK_LIBRARIES "${TB_WEB_DEPS}/bullet/lib/libBulletDynamics.a;${TB_WEB_DEPS}/bullet/lib/libBulletCollision.a;${TB_WEB_DEPS}/bullet/lib/libLinearMath.a")

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${TB_WEB_DEPS}/headers")
add_library(RapidJSON::RapidJSON INTERFACE IMPORTED GLOBAL)
set_target_properties(RapidJSON::RapidJSON PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${TB_WEB_DEPS}/headers")
# stb's headers are included as <stb/...> from the same folder.
include_directories(SYSTEM "${TB_WEB_DEPS}/headers")

# One thread: the mixer already runs on the main thread, and the browser calls back on it.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
set(TB_PLATFORM_LIBS "")

# The game catches exceptions (bad content files are reported, not fatal): the browsers'
# own WebAssembly exceptions keep that cheap. The web preset also puts the flag in
# CMAKE_CXX_FLAGS, so that CMake's compiler checks link the same system libraries as the game
# and emscripten builds one set of them, not two.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
