/*
 * Supplies the GLSL text for the lit scene, its shadow map, the sky and flat 2D drawing. The
 * caller builds a shader by joining the text of shaderHeader(), the variant defines and one source
 * string, in that order, because #version has to come before everything else. The defines must be
 * present as 0 or 1, since GLSL does not read an undefined name in #if as zero. A vertex and
 * fragment pair must be built with the same defines, or the outputs of one stage will not match
 * the inputs of the next.
 */
#include "engine/render/gl_shaders.h"

namespace eng::glsl {

// The header ends in a newline so that a define or source appended to it starts on its own line.
std::string shaderHeader(bool gles, bool fragment) {
    // Desktop GLSL needs no default precisions, so the stage makes no difference here.
    if (!gles) return "#version 330 core\n";
    // GLSL ES gives fragment shaders no default float precision, and ints there default to
    // mediump. Setting both to highp in both stages also keeps uniforms declared in vertex and
    // fragment alike, such as u_camPos, at equal precision, which linking requires.
    std::string h = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
    // In GLSL ES sampler2D defaults to lowp and sampler2DShadow has no default at all, so the
    // shadow sampler would not compile without this. Only the fragment sources declare samplers.
    if (fragment) h += "precision highp sampler2D;\nprecision highp sampler2DShadow;\n";
    return h;
}

// Defines set per variant (0 or 1): LIT, PER_PIXEL, CURVED, TEXTURED, SHADOWS, HDR,
// TRANSPARENT, VERTEX_SHADED. VERTEX_SHADED (only without TEXTURED, PER_PIXEL and SHADOWS, for
// meshes whose triangles each have one vertex colour) computes the whole colour, albedo times
// light, in the vertex stage: the product of a constant per triangle and the interpolated light
// is the interpolated product, so the pixels are those of the fragment-stage path, for a
// software rasteriser at a fraction of the cost of interpolating and multiplying per pixel.
const char* const kSceneVertex = R"(
uniform mat4 u_model;
uniform mat4 u_normalMatrix;
uniform mat4 u_viewProj;
uniform vec3 u_camPos;
uniform vec3 u_camRight;
uniform vec3 u_camUp;
uniform vec3 u_camFwd;
uniform float _CurvatureX;
uniform float _CurvatureY;
uniform float _Dist;
uniform vec4 _MainTex_ST;
uniform vec3 u_lightDir;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
uniform mat4 u_shadowMatrix;

layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;

#if VERTEX_SHADED
uniform vec4 _Color;
uniform vec4 _TintColor;
out vec4 v_shaded;
#else
out vec2 v_uv;
out vec4 v_color;
#endif
#if LIT && PER_PIXEL
out vec3 v_normal;
out vec3 v_worldPos;
#endif
#if LIT && !PER_PIXEL && !VERTEX_SHADED
out vec3 v_light;
#endif
#if SHADOWS
out vec4 v_shadowPos;
#endif

// Curved world: points bend sideways and up or down with the square of their distance along
// the camera's view; a distance or curvature of zero leaves them where they are.
vec3 bend(vec3 wp) {
#if CURVED
    float d = max(dot(wp - u_camPos, u_camFwd), 0.0);
    float k = d * d * _Dist;
    return wp + u_camRight * (_CurvatureX * k) + u_camUp * (_CurvatureY * k);
#else
    return wp;
#endif
}

void main() {
    vec3 wp = (u_model * vec4(a_position, 1.0)).xyz;
    vec3 n = normalize(mat3(u_normalMatrix) * a_normal);
    vec3 bent = bend(wp);
    gl_Position = u_viewProj * vec4(bent, 1.0);
#if VERTEX_SHADED
    vec4 albedo = _Color * _TintColor * a_color;
#if LIT
    v_shaded = vec4(albedo.rgb * (u_ambient + u_lightColor * max(dot(n, u_lightDir), 0.0)),
                    albedo.a);
#else
    v_shaded = albedo;
#endif
#else
    v_uv = a_uv * _MainTex_ST.xy + _MainTex_ST.zw;
    v_color = a_color;
#endif
#if LIT && PER_PIXEL
    v_normal = n;
    v_worldPos = bent;
#endif
#if LIT && !PER_PIXEL && !VERTEX_SHADED
    v_light = u_ambient + u_lightColor * max(dot(n, u_lightDir), 0.0);
#endif
#if SHADOWS
    // A small offset along the normal keeps surfaces from shadowing themselves.
    v_shadowPos = u_shadowMatrix * vec4(bent + n * 0.04, 1.0);
#endif
}
)";

// Points outside the shadow map's sides or beyond its far depth count as fully lit. Inside, four
// comparisons half a texel off centre are averaged: two lit of four at strength 0.6 give mix(1,
// 0.5, 0.6) = 0.7. Shadow never dims ambient light; without PER_PIXEL, mix(u_ambient, v_light,
// shadow) removes just the direct part, so ambient 0.2, light 0.9 and shadow 0.5 give 0.55.
// Glossiness 0, 0.5 and 1 give exponents 2, 64 and 2048, and also scales the highlight, so 0 has
// none. toneMap() turns 1.0 into about 0.93.
const char* const kSceneFragment = R"(
uniform vec4 _Color;
uniform vec4 _TintColor;
uniform float _Glossiness;
uniform vec3 u_camPos;
uniform vec3 u_lightDir;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
uniform float u_shadowStrength;
uniform vec2 u_shadowTexel;
#if TEXTURED
uniform sampler2D _MainTex;
#endif
#if SHADOWS
uniform sampler2DShadow u_shadowMap;
#endif

#if VERTEX_SHADED
in vec4 v_shaded;
#else
in vec2 v_uv;
in vec4 v_color;
#endif
#if LIT && PER_PIXEL
in vec3 v_normal;
in vec3 v_worldPos;
#endif
#if LIT && !PER_PIXEL && !VERTEX_SHADED
in vec3 v_light;
#endif
#if SHADOWS
in vec4 v_shadowPos;
#endif

layout(location = 0) out vec4 o_color;

#if SHADOWS
float shadowFactor() {
    vec3 p = v_shadowPos.xyz / v_shadowPos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float lit = 0.0;
    lit += texture(u_shadowMap, vec3(p.xy + vec2(-0.5, -0.5) * u_shadowTexel, p.z));
    lit += texture(u_shadowMap, vec3(p.xy + vec2(0.5, -0.5) * u_shadowTexel, p.z));
    lit += texture(u_shadowMap, vec3(p.xy + vec2(-0.5, 0.5) * u_shadowTexel, p.z));
    lit += texture(u_shadowMap, vec3(p.xy + vec2(0.5, 0.5) * u_shadowTexel, p.z));
    return mix(1.0, lit * 0.25, u_shadowStrength);
}
#endif

#if HDR
// Soft shoulder: colours up to 0.8 pass unchanged, brighter ones roll off towards 1.
vec3 toneMap(vec3 c) {
    vec3 over = max(c - 0.8, 0.0);
    return min(c, 0.8) + 0.2 * (1.0 - exp(-over / 0.2));
}
#endif

void main() {
#if VERTEX_SHADED
    vec4 albedo = v_shaded;
#else
    vec4 albedo = _Color * _TintColor * v_color;
#endif
#if TEXTURED
    albedo *= texture(_MainTex, v_uv);
#endif
#if TRANSPARENT
    if (albedo.a <= 0.0) discard;
#endif
    vec3 c = albedo.rgb;
#if LIT && !VERTEX_SHADED
    float shadow = 1.0;
#if SHADOWS
    shadow = shadowFactor();
#endif
#if PER_PIXEL
    vec3 n = normalize(v_normal);
    float diffuse = max(dot(n, u_lightDir), 0.0);
    vec3 h = normalize(u_lightDir + normalize(u_camPos - v_worldPos));
    float shininess = exp2(10.0 * clamp(_Glossiness, 0.0, 1.0) + 1.0);
    float spec = pow(max(dot(n, h), 0.0), shininess) * _Glossiness * step(0.0, dot(n, u_lightDir));
    c = c * (u_ambient + u_lightColor * diffuse * shadow) + u_lightColor * spec * shadow;
#else
    c = c * mix(u_ambient, v_light, shadow);
#endif
#endif
#if HDR
    c = toneMap(c);
#endif
#if TRANSPARENT
    o_color = vec4(clamp(c, 0.0, 1.0), albedo.a);
#else
    o_color = vec4(clamp(c, 0.0, 1.0), 1.0);
#endif
}
)";

const char* const kShadowVertex = R"(
uniform mat4 u_model;
uniform mat4 u_lightViewProj;
uniform vec3 u_camPos;
uniform vec3 u_camRight;
uniform vec3 u_camUp;
uniform vec3 u_camFwd;
uniform float _CurvatureX;
uniform float _CurvatureY;
uniform float _Dist;
layout(location = 0) in vec3 a_position;

void main() {
    vec3 wp = (u_model * vec4(a_position, 1.0)).xyz;
#if CURVED
    float d = max(dot(wp - u_camPos, u_camFwd), 0.0);
    float k = d * d * _Dist;
    wp += u_camRight * (_CurvatureX * k) + u_camUp * (_CurvatureY * k);
#endif
    gl_Position = u_lightViewProj * vec4(wp, 1.0);
}
)";

// No colour is written; the depth comes from the rasterised position. Nothing is discarded by
// alpha, so a triangle casts the shadow of its whole area.
const char* const kShadowFragment = R"(
void main() {}
)";

// A full-screen triangle behind everything; the view ray of each pixel picks the sky colour.
const char* const kSkyVertex = R"(
uniform mat4 u_invViewProj;
out vec3 v_dir;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    gl_Position = vec4(p, 0.999999, 1.0);
    vec4 nearP = u_invViewProj * vec4(p, -1.0, 1.0);
    vec4 farP = u_invViewProj * vec4(p, 1.0, 1.0);
    v_dir = farP.xyz / farP.w - nearP.xyz / nearP.w;
}
)";

const char* const kSkyFragment = R"(
uniform vec4 _SkyColor;
uniform vec4 _HorizonColor;
uniform vec4 _GroundColor;
uniform vec4 _TintColor;
uniform float _Rotation;
#if TEXTURED
uniform sampler2D _MainTex;
#endif
in vec3 v_dir;
layout(location = 0) out vec4 o_color;
void main() {
    // This runs for every pixel the scene leaves open, so it is kept to one reciprocal square
    // root, one or two square roots and one blend: above the horizon the sky colour by the
    // square root of the height of the view ray, below it the ground colour by the fourth root.
    float rlen = inversesqrt(dot(v_dir, v_dir));
    float y = v_dir.y * rlen;
    float t = sqrt(abs(y));
    bool above = y >= 0.0;
    vec3 c = mix(_HorizonColor.rgb, above ? _SkyColor.rgb : _GroundColor.rgb,
                 above ? t : sqrt(t));
#if TEXTURED
    vec3 d = v_dir * rlen;
    float u = atan(d.x, d.z) / 6.28318531 + 0.5 + _Rotation / 360.0;
    float v = asin(clamp(d.y, -1.0, 1.0)) / 3.14159265 + 0.5;
    vec4 t = texture(_MainTex, vec2(u, v));
    c = mix(c, t.rgb, t.a);
#endif
    o_color = vec4(c * _TintColor.rgb, 1.0);
}
)";

// Attribute locations differ from those of kSceneVertex: location 1 holds the texture coordinate
// here and the normal there, so the vertex layouts cannot be swapped. z is fixed at 0, so vertices
// carry no depth of their own.
const char* const k2dVertex = R"(
uniform mat4 u_proj;
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
out vec2 v_uv;
out vec4 v_color;
void main() {
    gl_Position = u_proj * vec4(a_position, 0.0, 1.0);
    v_uv = a_uv;
    v_color = a_color;
}
)";

// The texture is sampled in every case, so plain coloured shapes need a white texel bound. Alphas
// multiply, 0.5 by 0.5 giving 0.25, and the colour is not scaled by alpha here, which the blend
// mode has to take into account.
const char* const k2dFragment = R"(
uniform sampler2D u_texture;
in vec2 v_uv;
in vec4 v_color;
layout(location = 0) out vec4 o_color;
void main() {
    o_color = texture(u_texture, v_uv) * v_color;
}
)";

}  // namespace eng::glsl
