#pragma once
// 4x4 matrix for the renderer, column-major as OpenGL expects. Views and projections are
// left-handed: a camera looks along +z in its own frame with +x on its right and +y up, and
// depth maps to OpenGL's -1..1 clip range.
#include "engine/core/math.h"

namespace eng {

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static constexpr Mat4 identity() { return Mat4{}; }
    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }

    Mat4 operator*(const Mat4& b) const;
    Vec3 transformPoint(Vec3 p) const;   // w = 1, with perspective divide
    Vec3 transformVector(Vec3 v) const;  // w = 0
    Mat4 inverse() const;                // general inverse; identity when singular
    Mat4 transposed() const;

    static Mat4 translation(Vec3 t);
    static Mat4 scaling(Vec3 s);
    static Mat4 rotation(Quat q);
    static Mat4 trs(Vec3 t, Quat r, Vec3 s);
    // World-to-view matrix of a camera at `position` with `rotation` (no scale).
    static Mat4 view(Vec3 position, Quat rotation);
    // Vertical field of view in degrees.
    static Mat4 perspective(float fovYDeg, float aspect, float zNear, float zFar);
    static Mat4 orthographic(float left, float right, float bottom, float top, float zNear,
                             float zFar);
};

// Axis-aligned box.
struct Bounds {
    Vec3 min{0, 0, 0};
    Vec3 max{0, 0, 0};
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 extents() const { return (max - min) * 0.5f; }
    void encapsulate(Vec3 p);
    // Box around this one after transforming by `m`.
    Bounds transformed(const Mat4& m) const;
};

}  // namespace eng
