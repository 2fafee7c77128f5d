/*
 * Builds and combines the renderer's matrices and boxes by writing straight into the column-major
 * array: m[0..2], m[4..6] and m[8..10] hold the transformed x, y and z axes, m[12..14] the
 * translation. The builders start from a default Mat4, the identity, and overwrite only what
 * differs. Vectors multiply from the right, so in a product the rightmost matrix acts first.
 */
#include "engine/render/mat4.h"

#include <cmath>

namespace eng {

Mat4 Mat4::operator*(const Mat4& b) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += at(row, k) * b.at(k, c);
            r.at(row, c) = s;
        }
    }
    return r;
}

Vec3 Mat4::transformPoint(Vec3 p) const {
    float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    float z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
    float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    // Affine matrices give w = 1 and skip the division; w = 0 has no finite point, so the
    // undivided values are returned.
    if (w != 0.f && w != 1.f) return {x / w, y / w, z / w};
    return {x, y, z};
}

Vec3 Mat4::transformVector(Vec3 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Mat4 Mat4::transposed() const {
    Mat4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.at(i, j) = at(j, i);
    return r;
}

// Cramer's rule: inv is filled with the adjugate (signed 3x3 minors, already transposed), then
// divided by the determinant. Nothing is assumed about the matrix, so projections can be inverted
// as well.
Mat4 Mat4::inverse() const {
    const float* a = m;
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] +
             a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] -
             a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] +
             a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] -
              a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] -
             a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] +
             a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] -
             a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] +
              a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] -
             a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] +
              a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] -
              a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] -
             a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Mat4 r;
    // The limit is absolute: a uniform scale of 1e-6 has determinant 1e-18 and is inverted, one of
    // 1e-7 has 1e-21 and counts as singular.
    if (std::fabs(det) < 1e-20f) return r;
    float id = 1.0f / det;
    for (int i = 0; i < 16; ++i) r.m[i] = inv[i] * id;
    return r;
}

Mat4 Mat4::translation(Vec3 t) {
    Mat4 r;
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    return r;
}

Mat4 Mat4::scaling(Vec3 s) {
    Mat4 r;
    r.m[0] = s.x;
    r.m[5] = s.y;
    r.m[10] = s.z;
    return r;
}

Mat4 Mat4::rotation(Quat q) {
    Vec3 x = q * Vec3{1, 0, 0}, y = q * Vec3{0, 1, 0}, z = q * Vec3{0, 0, 1};
    Mat4 r;
    r.m[0] = x.x, r.m[1] = x.y, r.m[2] = x.z;
    r.m[4] = y.x, r.m[5] = y.y, r.m[6] = y.z;
    r.m[8] = z.x, r.m[9] = z.y, r.m[10] = z.z;
    return r;
}

// Equals translation * rotation * scaling without the two products: each rotated axis becomes a
// column, stretched by its own factor. With s = (2, 2, 2), no rotation and t = (5, 0, 0), the
// point (1, 0, 0) lands at (7, 0, 0).
Mat4 Mat4::trs(Vec3 t, Quat q, Vec3 s) {
    Vec3 x = q * Vec3{1, 0, 0} * s.x, y = q * Vec3{0, 1, 0} * s.y, z = q * Vec3{0, 0, 1} * s.z;
    Mat4 r;
    r.m[0] = x.x, r.m[1] = x.y, r.m[2] = x.z;
    r.m[4] = y.x, r.m[5] = y.y, r.m[6] = y.z;
    r.m[8] = z.x, r.m[9] = z.y, r.m[10] = z.z;
    r.m[12] = t.x, r.m[13] = t.y, r.m[14] = t.z;
    return r;
}

Mat4 Mat4::view(Vec3 position, Quat rotation) {
    // Inverse of the camera's rigid transform: rows are the camera axes.
    Vec3 x = rotation * Vec3{1, 0, 0}, y = rotation * Vec3{0, 1, 0}, z = rotation * Vec3{0, 0, 1};
    Mat4 r;
    r.at(0, 0) = x.x, r.at(0, 1) = x.y, r.at(0, 2) = x.z;
    r.at(1, 0) = y.x, r.at(1, 1) = y.y, r.at(1, 2) = y.z;
    r.at(2, 0) = z.x, r.at(2, 1) = z.y, r.at(2, 2) = z.z;
    // Subtracts the camera position, measured along the camera's own axes. An unrotated camera at
    // (0, 0, -10) gets +10 in z, so the world origin lies 10 in front of it.
    r.at(0, 3) = -Vec3::dot(x, position);
    r.at(1, 3) = -Vec3::dot(y, position);
    r.at(2, 3) = -Vec3::dot(z, position);
    return r;
}

// With zNear 1 and zFar 3, m[10] is 2 and m[14] is -3: z = 1 gives -1 / 1 = -1, z = 3 gives 3 / 3
// = 1, and z = 2 already gives 0.5, so depth is finer near the camera.
Mat4 Mat4::perspective(float fovYDeg, float aspect, float zNear, float zFar) {
    float f = 1.0f / std::tan(fovYDeg * kDeg2Rad * 0.5f);
    Mat4 r;
    r.m[0] = f / aspect;
    r.m[5] = f;
    // Left-handed: w = +z, depth -1 at zNear and +1 at zFar.
    r.m[10] = (zFar + zNear) / (zFar - zNear);
    r.m[11] = 1.0f;
    r.m[14] = -2.0f * zFar * zNear / (zFar - zNear);
    r.m[15] = 0.0f;
    return r;
}

// Here w stays 1, so depth is linear: for n = 0 and f = 10, z = 5 maps to 0. Each pair of limits
// must differ.
Mat4 Mat4::orthographic(float l, float r_, float b, float t, float n, float f) {
    Mat4 r;
    r.m[0] = 2.0f / (r_ - l);
    r.m[5] = 2.0f / (t - b);
    r.m[10] = 2.0f / (f - n);
    r.m[12] = -(r_ + l) / (r_ - l);
    r.m[13] = -(t + b) / (t - b);
    r.m[14] = -(f + n) / (f - n);
    return r;
}

// Grows the present box, so seed it with a first point: a default Bounds would keep the origin
// inside.
void Bounds::encapsulate(Vec3 p) {
    min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
}

// Absolute values add up the farthest reach on each axis without visiting all eight corners. A box
// with extents (1, 1, 1) turned 45 degrees about z gets 0.707 + 0.707 = 1.414 in x. This fits
// affine matrices only, as the extents get no perspective divide.
Bounds Bounds::transformed(const Mat4& mt) const {
    Vec3 c = mt.transformPoint(center());
    Vec3 e = extents();
    Vec3 r;
    for (int i = 0; i < 3; ++i) {
        r[i] = std::fabs(mt.at(i, 0)) * e.x + std::fabs(mt.at(i, 1)) * e.y +
               std::fabs(mt.at(i, 2)) * e.z;
    }
    return {c - r, c + r};
}

}  // namespace eng
