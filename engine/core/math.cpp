/*
 * Implements the rotation and scalar functions that are too long for the header. The quaternion
 * builders return rotations that the interpolators blend, and rotateTowards combines angle with
 * slerp. Inputs that leave a direction undefined, such as parallel or opposite vectors, have
 * branches of their own. The second half holds a damped follower, whose only memory is the
 * velocity its caller keeps, and a repeatable two-dimensional noise.
 */
#include "engine/core/math.h"

#include <cfenv>

namespace eng {

namespace {
// A turn about an axis of length one, which normalising would leave exactly as it is.
Quat turnAboutUnitAxis(float degrees, Vec3 n) {
    // A quaternion stores half the turn: 90 degrees about y gives (0, 0.7071, 0, 0.7071).
    float h = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}
}  // namespace

Quat Quat::angleAxis(float degrees, Vec3 axis) {
    return turnAboutUnitAxis(degrees, axis.normalized());
}

Quat Quat::euler(float xDeg, float yDeg, float zDeg) {
    // The rightmost factor acts first, so the order of this product is the z, x, y convention
    // itself. eulerAngles undoes exactly this order, and the two must change together.
    return turnAboutUnitAxis(yDeg, Vec3::up()) * turnAboutUnitAxis(xDeg, Vec3::right()) *
           turnAboutUnitAxis(zDeg, Vec3::forward());
}

namespace {
// fmod keeps the sign of its input, so -90 stays -90 and becomes 270 here. A tiny negative angle
// plus 360 can round to exactly 360, which the second test turns into 0.
float wrap360(float deg) {
    float r = std::fmod(deg, 360.f);
    if (r < 0) r += 360.f;
    if (r >= 360.f) r -= 360.f;
    return r == 0.f ? 0.f : r;  // no negative zero
}
}  // namespace

Vec3 Quat::eulerAngles() const {
    Quat q = normalized();
    // Rotation matrix entries needed for the y * x * z decomposition.
    float m02 = 2 * (q.x * q.z + q.w * q.y);
    // For this rotation order m12 is minus the sine of the x angle, which is why x is read from it
    // alone.
    float m12 = 2 * (q.y * q.z - q.w * q.x);
    float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
    float m10 = 2 * (q.x * q.y + q.w * q.z);
    float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
    float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
    float m20 = 2 * (q.x * q.z - q.w * q.y);
    // Rounding can push the sine slightly past 1, where asin would return NaN.
    float sx = std::clamp(-m12, -1.f, 1.f);
    float ex = std::asin(sx);
    float ey, ez;
    // Beyond about 89.7 degrees of x the cosine of x nears zero, and with it all four atan2
    // arguments below, so y and z can no longer be told apart.
    if (std::fabs(sx) < 0.99999f) {
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {  // gimbal lock: put the whole turn into y
        ey = std::atan2(-m20, m00);
        ez = 0;
    }
    return {wrap360(ex * kRad2Deg), wrap360(ey * kRad2Deg), wrap360(ez * kRad2Deg)};
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.normalized();
    // No direction to look in gives the identity.
    if (f.sqrMagnitude() < 1e-8f) return {};
    Vec3 r = Vec3::cross(up, f).normalized();
    // up is parallel to f or zero, so z stands in for it. Looking straight up gives r = (-1, 0,
    // 0). If f also lies along z, the x axis is used.
    if (r.sqrMagnitude() < 1e-8f) r = Vec3::cross(Vec3::forward(), f).normalized();
    if (r.sqrMagnitude() < 1e-8f) r = Vec3::right();
    Vec3 u = Vec3::cross(f, r);
    // Columns are r, u, f.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float tr = m00 + m11 + m22;
    Quat q;
    // Each branch divides by four times one quaternion component and picks one that is large
    // enough, so s stays well away from zero. Looking along +x gives a trace of 1, s = 2.828 and q
    // = (0, 0.7071, 0, 0.7071), a 90 degree turn about y.
    if (tr > 0) {
        float s = std::sqrt(tr + 1.f) * 2.f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.f + m00 - m11 - m22) * 2.f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.f + m11 - m00 - m22) * 2.f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.f + m22 - m00 - m11) * 2.f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Quat Quat::lerp(Quat a, Quat b, float t) {
    t = std::clamp(t, 0.f, 1.f);
    // q and -q are the same rotation; flipping b takes the shorter way round.
    if (dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                a.w + (b.w - a.w) * t}
        .normalized();
}

Quat Quat::slerp(Quat a, Quat b, float t) {
    t = std::clamp(t, 0.f, 1.f);
    float d = dot(a, b);
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // For nearly equal rotations sin(th) approaches zero and the division below loses its
    // precision, while a normalised straight blend is practically the same.
    if (d > 0.9995f) return lerp(a, b, t);
    float th = std::acos(d);
    float s = std::sin(th);
    // Halfway between the identity and a 90 degree turn, th is 45 degrees and both weights are
    // 0.5412.
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .normalized();
}

float Quat::angle(Quat a, Quat b) {
    // The absolute value treats q and -q as equal, so the result lies in 0 to 180. Angles under
    // about 0.16 degrees are reported as 0.
    float d = std::min(std::fabs(dot(a.normalized(), b.normalized())), 1.f);
    return d > 1.f - 1e-6f ? 0.f : std::acos(d) * 2.f * kRad2Deg;
}

Quat Quat::fromToRotation(Vec3 from, Vec3 to) {
    Vec3 f = from.normalized(), t = to.normalized();
    float d = Vec3::dot(f, t);
    if (d > 0.999999f) return {};
    // Opposite vectors have no unique axis: their cross product vanishes, so any axis
    // perpendicular to f serves for the half turn. The y axis steps in when f lies along x.
    if (d < -0.999999f) {
        Vec3 axis = Vec3::cross(Vec3::right(), f);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vec3::cross(Vec3::up(), f);
        return angleAxis(180.f, axis);
    }
    Vec3 c = Vec3::cross(f, t);
    // The cross product's length is the sine of the angle and d its cosine; sine over 1 + cosine
    // is the tangent of the half angle, so normalising gives the quaternion without trigonometry.
    return Quat{c.x, c.y, c.z, 1 + d}.normalized();
}

Quat Quat::rotateTowards(Quat from, Quat to, float maxDegrees) {
    float a = angle(from, to);
    if (a < 1e-4f) return to;
    // With 90 degrees to go and a limit of 30, t is 1/3. The min stops the turn at the target.
    return slerp(from, to, std::min(1.f, maxDegrees / a));
}

namespace mathf {

// Follows the target like a critically damped spring. The caller must pass the same velocity
// variable on each call, since the motion's state lives there. From 0 towards 10 at rest, with
// smoothTime 0.2 and deltaTime 0.02, omega is 10, e is about 0.819, the result about 0.17 and the
// velocity about 16.4.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.f / smoothTime;
    float x = omega * deltaTime;
    // Approximates exp(-x); for positive x it stays between 0 and 1, so a long frame cannot make
    // the spring diverge.
    float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float original = target;
    float maxChange = maxSpeed * smoothTime;
    change = clamp(change, -maxChange, maxChange);
    // The speed limit works by pulling the target closer, which is why the real one is kept in
    // original.
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // True when the step has reached or passed the real target from the side it started on; the
    // value then stops there.
    if ((original - current > 0.f) == (out > original)) {
        out = original;
        velocity = (out - original) / deltaTime;
    }
    return out;
}

namespace {
// Classic gradient noise on a fixed permutation, so results are the same on every run.
const uint8_t kPerm[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103,
    30,  69,  142, 8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,
    197, 62,  94,  252, 219, 203, 117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174,
    20,  125, 136, 171, 168, 68,  175, 74,  165, 71,  134, 139, 48,  27,  166, 77,  146, 158, 231,
    83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,  55,  46,  245, 40,  244, 102, 143,
    54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,  18,  169, 200, 196,
    135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250, 124,
    123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,
    182, 189, 28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101,
    155, 167, 43,  172, 9,   129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185,
    112, 104, 218, 246, 97,  228, 251, 34,  242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,
    51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,  181, 199, 106, 157, 184, 84,  204, 176,
    115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114, 67,  29,  24,  72,  243,
    141, 128, 195, 78,  66,  215, 61,  156, 180};
// Has zero slope at 0 and 1, so neighbouring cells join without a visible crease; fade(0.5) is
// 0.5.
float fade(float t) {
    return t * t * t * (t * (t * 6 - 15) + 10);
}
// The dot product of the offset (x, y) with one of eight directions, chosen by the low three bits
// of h.
float grad(int h, float x, float y) {
    switch (h & 7) {
        case 0:
            return x + y;
        case 1:
            return -x + y;
        case 2:
            return x - y;
        case 3:
            return -x - y;
        case 4:
            return x;
        case 5:
            return -x;
        case 6:
            return y;
        default:
            return -y;
    }
}
int perm(int i) {
    // The mask also brings negative cell numbers into 0 to 255, and makes the noise repeat every
    // 256 units.
    return kPerm[i & 255];
}
}  // namespace

float perlinNoise(float x, float y) {
    int xi = int(std::floor(x)), yi = int(std::floor(y));
    float xf = x - std::floor(x), yf = y - std::floor(y);
    float u = fade(xf), v = fade(yf);
    // Hashes the four corners of the cell. Neighbouring cells hash a shared corner to the same
    // value, which keeps the noise continuous.
    int aa = perm(perm(xi) + yi), ab = perm(perm(xi) + yi + 1);
    int ba = perm(perm(xi + 1) + yi), bb = perm(perm(xi + 1) + yi + 1);
    float x1 = lerpUnclamped(grad(aa, xf, yf), grad(ba, xf - 1, yf), u);
    float x2 = lerpUnclamped(grad(ab, xf, yf - 1), grad(bb, xf - 1, yf - 1), u);
    // Moves the blend from around zero to around 0.5. At whole-number coordinates every offset
    // that counts is zero, so the result there is exactly 0.5.
    return clamp01((lerpUnclamped(x1, x2, v) + 1.f) * 0.5f);
}

}  // namespace mathf
}  // namespace eng
