#pragma once
// GLSL sources of the built-in shaders. They are written in the common subset of GLSL 3.30
// core and GLSL ES 3.00: only the version header differs, chosen by shaderHeader().
#include <string>

namespace eng::glsl {

std::string shaderHeader(bool gles, bool fragment);
extern const char* const kSceneVertex;
extern const char* const kSceneFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const k2dVertex;
extern const char* const k2dFragment;

}  // namespace eng::glsl
