/*
 * Small value types passed by copy, with their arithmetic inline, and scalar helpers in mathf.
 * Vectors carry positions and directions, and a Quat turns them through operator*. Rotations are
 * expected to have length one, so code that fills in components by hand should normalise before
 * using them. Interpolation clamps its parameter to 0 to 1 unless the name says unclamped.
 * Equality on these types is exact, component by component.
 */
#pragma once
// Vector, quaternion and colour types with the conventions the game's numbers assume:
// x right, y up, z forward, angles in degrees. A rotation from Euler angles (x, y, z) turns
// about z, then x, then y (q = qy * qx * qz); reading them back gives each in [0, 360).
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace eng {

constexpr float kPi = 3.14159265358979323846f;
// Multiply degrees by this before calling sin or cos; the public functions here take and return
// degrees.
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

// A pair of floats that starts at zero.
struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr bool operator==(const Vec2&) const = default;
    float magnitude() const { return std::sqrt(x * x + y * y); }
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    Vec2 normalized() const {
        float m = magnitude();
        // A vector of length 1e-5 or less becomes zero instead of being divided by almost nothing,
        // so callers can test the result for zero to detect a missing direction.
        return m > 1e-5f ? *this / m : Vec2{};
    }
    static float distance(Vec2 a, Vec2 b) { return (a - b).magnitude(); }
    static constexpr float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    static Vec2 lerp(Vec2 a, Vec2 b, float t) {
        // Values of t outside 0 to 1 stop at a or b.
        t = std::clamp(t, 0.f, 1.f);
        return a + (b - a) * t;
    }
};

// Three floats that start at zero, used for points, directions and Euler angles alike.
struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3& operator+=(Vec3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vec3& operator-=(Vec3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vec3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr bool operator==(const Vec3&) const = default;
    // Index 0 is x and 1 is y; any other index gives z, with no range check.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    // Avoids the square root, which is enough for comparing lengths against a squared limit.
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    Vec3 normalized() const {
        float m = magnitude();
        // Same rule as Vec2: very short vectors give zero. Quat::lookRotation relies on this to
        // notice a direction it cannot use.
        return m > 1e-5f ? *this / m : Vec3{};
    }

    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 down() { return {0, -1, 0}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
    static constexpr Vec3 left() { return {-1, 0, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 back() { return {0, 0, -1}; }
    static constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Order matters, as swapping a and b flips the result. With these axes right cross up is
    // forward, and up cross forward is right.
    static constexpr Vec3 cross(Vec3 a, Vec3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    // Multiplies component by component, unlike the dot product.
    static constexpr Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float distance(Vec3 a, Vec3 b) { return (a - b).magnitude(); }
    static Vec3 lerp(Vec3 a, Vec3 b, float t) {
        t = std::clamp(t, 0.f, 1.f);
        return a + (b - a) * t;
    }
    // t beyond 0 to 1 carries on along the line past a or b.
    static constexpr Vec3 lerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
    static Vec3 moveTowards(Vec3 from, Vec3 to, float maxDelta) {
        Vec3 d = to - from;
        float m = d.magnitude();
        // Returns the target itself once it is within reach, so repeated calls arrive exactly
        // instead of hovering around it. The second test keeps the division below away from a zero
        // length.
        if (m <= maxDelta || m < 1e-6f) return to;
        return from + d / m * maxDelta;
    }
};
constexpr Vec3 operator*(float s, Vec3 v) {
    return v * s;
}

// A rotation as a quaternion, with w the scalar part. The default is the identity, which turns
// nothing.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Quat identity() { return {}; }
    constexpr bool operator==(const Quat&) const = default;

    // Composes two rotations: a * b applies b first and then a. Swapping them generally gives a
    // different rotation.
    constexpr Quat operator*(const Quat& b) const {
        return {w * b.x + x * b.w + y * b.z - z * b.y, w * b.y - x * b.z + y * b.w + z * b.x,
                w * b.z + x * b.y - y * b.x + z * b.w, w * b.w - x * b.x - y * b.y - z * b.z};
    }
    // Turns a vector without building a matrix; this holds only for a unit quaternion. For 90
    // degrees about y and v = (0, 0, 1), t is (1.414, 0, 0), t * w is (1, 0, 0) and the last cross
    // product is (0, 0, -1), which sum to (1, 0, 0): forward becomes right.
    Vec3 operator*(Vec3 v) const {
        Vec3 u{x, y, z};
        Vec3 t = Vec3::cross(u, v) * 2.0f;
        return v + t * w + Vec3::cross(u, t);
    }
    constexpr Quat inverse() const { return {-x, -y, -z, w}; }  // unit quaternions only
    Quat normalized() const {
        float m = std::sqrt(x * x + y * y + z * z + w * w);
        // A quaternion of almost no length has no usable direction and becomes the identity.
        return m > 1e-8f ? Quat{x / m, y / m, z / m, w / m} : Quat{};
    }

    static Quat angleAxis(float degrees, Vec3 axis);
    static Quat euler(float xDeg, float yDeg, float zDeg);
    static Quat euler(Vec3 e) { return euler(e.x, e.y, e.z); }
    // Euler angles in degrees, each in [0, 360); x is kept within [-90, 90] before wrapping.
    Vec3 eulerAngles() const;
    static Quat lookRotation(Vec3 forward, Vec3 up = Vec3::up());
    static Quat slerp(Quat a, Quat b, float t);
    static Quat lerp(Quat a, Quat b, float t);
    // For unit quaternions this is the cosine of half the angle between them. A negative value
    // means one should be negated to blend along the shorter way, as lerp and slerp do.
    static float dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static float angle(Quat a, Quat b);
    static Quat fromToRotation(Vec3 from, Vec3 to);
    static Quat rotateTowards(Quat from, Quat to, float maxDegrees);
};

// Colour as four floats, opaque white by default. Arithmetic does not clamp, so components may go
// above 1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    // Scales alpha together with the colour channels, so halving a colour also halves its opacity.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    static Color lerp(Color a, Color b, float t) {
        t = std::clamp(t, 0.f, 1.f);
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                a.a + (b.a - a.a) * t};
    }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    // Takes 0xRRGGBB: 0xFF8000 gives (1, 0.502, 0). Bits above the lowest 24 are ignored, and
    // alpha comes from its own argument.
    static Color hex(uint32_t rgb, float a = 1) {
        return {((rgb >> 16) & 255) / 255.f, ((rgb >> 8) & 255) / 255.f, (rgb & 255) / 255.f, a};
    }
};

// Scalar helpers with the usual game-engine semantics.
namespace mathf {
inline float clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline int clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline float clamp01(float v) {
    return clamp(v, 0.f, 1.f);
}
inline float lerp(float a, float b, float t) {
    return a + (b - a) * clamp01(t);
}
inline float lerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
// Where v lies between a and b as a fraction: 15 between 10 and 20 gives 0.5. Equal ends give 0
// instead of dividing by zero, and a may be larger than b.
inline float inverseLerp(float a, float b, float v) {
    return a != b ? clamp01((v - a) / (b - a)) : 0.f;
}
inline float sign(float v) {
    return v >= 0.f ? 1.f : -1.f;
}  // 0 counts as positive
// Floor rather than fmod makes negative input wrap upwards: repeat(-30, 360) is 330. The clamp
// absorbs rounding at the edges, so the result can occasionally equal length. length must be
// positive.
inline float repeat(float t, float length) {
    return clamp(t - std::floor(t / length) * length, 0.f, length);
}
// Rises to length and falls back over a period of twice that: with length 3, t = 4 gives 2.
inline float pingPong(float t, float length) {
    t = repeat(t, length * 2.f);
    return length - std::fabs(t - length);
}
// The shortest signed turn, from above -180 up to 180. From 350 to 10 it is 20, and from 10 to 350
// it is -20.
inline float deltaAngle(float current, float target) {
    float d = repeat(target - current, 360.f);
    return d > 180.f ? d - 360.f : d;
}
// Goes the short way round and does not wrap the result: halfway from 350 to 10 is 360, not 0.
inline float lerpAngle(float a, float b, float t) {
    return a + deltaAngle(a, b) * clamp01(t);
}
inline float moveTowards(float current, float target, float maxDelta) {
    // Landing exactly on the target prevents stepping back and forth across it.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + sign(target - current) * maxDelta;
}
// The tolerance grows with the values but never drops below 8e-6, so that floor decides while both
// are smaller than 8.
inline bool approximately(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f * 8.f);
}
// Nearest whole number, a half going to the even neighbour.
inline int roundToInt(float v) {
    // Follows the current rounding mode; under the default one 2.5 gives 2 and 3.5 gives 4.
    return static_cast<int>(std::nearbyint(v));
}
inline float round(float v) {
    return std::nearbyint(v);
}
// velocity is both read and written, so keep one variable per smoothed value between calls.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = 1e30f);
float perlinNoise(float x, float y);
}  // namespace mathf

}  // namespace eng
