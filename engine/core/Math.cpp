/*
 * Does the vector, quaternion, matrix and colour arithmetic and reads and writes these values as
 * JSON. Rotations move between quaternions, 3x3 bases and Euler angles in degrees, with ToBasis
 * and FromBasis as the bridge. Most rotation formulas hold for unit quaternions only, so the
 * functions that build one from angles, axes or JSON return it normalized or of unit length by
 * construction. The JSON readers check the shape of a value before they take numbers from it, and
 * throw std::invalid_argument when it doesn't fit.
 */
#include "engine/core/Math.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace rc {

namespace {

float WrapDegrees(float a) {
    // fmod keeps the sign of its input, so -90 stays -90 here and becomes 270 on the next line.
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    // fmod of a tiny negative value plus 360 rounds up to exactly 360.
    if (a >= 360.0f) a -= 360.0f;
    return a;
}

// Rotation matrix rows of a unit quaternion.
struct Basis {
    float m[3][3];
};

// The columns are where the x, y and z axes land after the rotation. eulerAngles normalizes before
// calling, but Mat4::TRS passes its rotation as given, so that one must already have unit length.
Basis ToBasis(const Quat& q) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    return {{{1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)},
             {2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)},
             {2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)}}};
}

// Solves one component from the diagonal, then gets the others by dividing by s, which is four
// times that component. The branches pick a component that isn't small, so the division stays
// accurate. A half turn about y has the diagonal (-1, 1, -1) and w = 0: the trace is -1, the third
// branch is taken, s is 4 and y is 1.
Quat FromBasis(const Basis& b) {
    const auto& m = b.m;
    const float trace = m[0][0] + m[1][1] + m[2][2];
    Quat q;
    if (trace > 0) {
        const float s = std::sqrt(trace + 1.0f) * 2;
        q.w = 0.25f * s;
        q.x = (m[2][1] - m[1][2]) / s;
        q.y = (m[0][2] - m[2][0]) / s;
        q.z = (m[1][0] - m[0][1]) / s;
    } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
        const float s = std::sqrt(1.0f + m[0][0] - m[1][1] - m[2][2]) * 2;
        q.w = (m[2][1] - m[1][2]) / s;
        q.x = 0.25f * s;
        q.y = (m[0][1] + m[1][0]) / s;
        q.z = (m[0][2] + m[2][0]) / s;
    } else if (m[1][1] > m[2][2]) {
        const float s = std::sqrt(1.0f + m[1][1] - m[0][0] - m[2][2]) * 2;
        q.w = (m[0][2] - m[2][0]) / s;
        q.x = (m[0][1] + m[1][0]) / s;
        q.y = 0.25f * s;
        q.z = (m[1][2] + m[2][1]) / s;
    } else {
        const float s = std::sqrt(1.0f + m[2][2] - m[0][0] - m[1][1]) * 2;
        q.w = (m[1][0] - m[0][1]) / s;
        q.x = (m[0][2] + m[2][0]) / s;
        q.y = (m[1][2] + m[2][1]) / s;
        q.z = 0.25f * s;
    }
    return q.normalized();
}

}  // namespace

Vec2 Vec2::normalized() const {
    const float m = magnitude();
    return m > kEpsilon ? *this / m : Vec2{};
}

// A vector no longer than kEpsilon gives zero instead of a direction made of rounding noise.
// AngleAxis and LookRotation test for that zero.
Vec3 Vec3::normalized() const {
    const float m = magnitude();
    return m > kEpsilon ? *this / m : Vec3{};
}

Vec3 Vec3::Lerp(const Vec3& a, const Vec3& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vec3 Vec3::MoveTowards(const Vec3& current, const Vec3& target, float maxDistanceDelta) {
    const Vec3 delta = target - current;
    const float dist = delta.magnitude();
    // Returning the target itself makes the arrival exact. The second test matters for a negative
    // step, which would otherwise divide by zero at the target.
    if (dist <= maxDistanceDelta || dist == 0) return target;
    return current + delta / dist * maxDistanceDelta;
}

float Vec3::Angle(const Vec3& from, const Vec3& to) {
    const float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denom < 1e-15f) return 0;
    // Rounding can push the quotient just past 1 for parallel vectors, where acos would return
    // NaN.
    return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * kRad2Deg;
}

// Dividing by the squared length lets onNormal have any length: (3, 4, 0) on (2, 0, 0) is 6 / 4 =
// 1.5 times (2, 0, 0), which is (3, 0, 0).
Vec3 Vec3::Project(const Vec3& v, const Vec3& onNormal) {
    const float sqr = onNormal.sqrMagnitude();
    if (sqr < 1e-15f) return {};
    return onNormal * (Dot(v, onNormal) / sqr);
}

Vec3 Vec3::ProjectOnPlane(const Vec3& v, const Vec3& planeNormal) {
    // With a zero normal the projection is zero, so v comes back whole.
    return v - Project(v, planeNormal);
}

Vec3 Vec3::ClampMagnitude(const Vec3& v, float maxLength) {
    const float sqr = v.sqrMagnitude();
    if (sqr > maxLength * maxLength) return v / std::sqrt(sqr) * maxLength;
    return v;
}

Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
    const Quat qx = AngleAxis(xDeg, Vec3::right());
    const Quat qy = AngleAxis(yDeg, Vec3::up());
    const Quat qz = AngleAxis(zDeg, Vec3::forward());
    // The right-hand factor acts first: z, then x, then y. eulerAngles takes angles apart in this
    // same order, so the two must change together.
    return qy * qx * qz;
}

// The axis may have any length, and a zero axis gives no rotation. A turn of 90 degrees about (0,
// 1, 0) has a half angle of 45 and gives about (0, 0.707, 0, 0.707).
Quat Quat::AngleAxis(float angleDeg, const Vec3& axis) {
    const Vec3 n = axis.normalized();
    if (n.sqrMagnitude() == 0) return identity();
    const float half = angleDeg * kDeg2Rad * 0.5f;
    const float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::LookRotation(const Vec3& forward, const Vec3& up) {
    const Vec3 f = forward.normalized();
    if (f.sqrMagnitude() == 0) return identity();
    Vec3 r = Vec3::Cross(up, f).normalized();
    // A zero `up` lands here as well. The 0.9 test picks an axis well away from f, so the second
    // cross product doesn't vanish too.
    if (r.sqrMagnitude() == 0) {
        // Looking straight along `up`: any perpendicular right axis will do.
        r = Vec3::Cross(std::abs(f.x) < 0.9f ? Vec3::right() : Vec3::forward(), f).normalized();
    }
    // The given `up` is only a hint; this is the up axis square to both f and r. Those two are
    // perpendicular unit vectors, so it needs no normalizing.
    const Vec3 u = Vec3::Cross(f, r);
    return FromBasis({{{r.x, u.x, f.x}, {r.y, u.y, f.y}, {r.z, u.z, f.z}}});
}

Quat Quat::FromToRotation(const Vec3& from, const Vec3& to) {
    const Vec3 a = from.normalized(), b = to.normalized();
    const float d = Vec3::Dot(a, b);
    if (d > 1 - 1e-6f) return identity();
    // For opposite directions the cross product and 1 + d both vanish, leaving no axis to read. A
    // half turn about any perpendicular axis does the job, and the second cross product serves
    // when `from` lies along the first axis.
    if (d < -1 + 1e-6f) {
        Vec3 axis = Vec3::Cross(Vec3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vec3::Cross(Vec3::up(), a);
        return AngleAxis(180, axis);
    }
    const Vec3 c = Vec3::Cross(a, b);
    // The cross product has length 2 sin(h) cos(h) for half angle h, and 1 + d is 2 cos(h)
    // squared, so normalizing leaves sin(h) and cos(h) without calling them. A zero vector gives d
    // = 0 and c = 0, hence the identity.
    return Quat{c.x, c.y, c.z, 1 + d}.normalized();
}

Quat Quat::Slerp(const Quat& a, const Quat& bIn, float t) {
    t = Mathf::Clamp01(t);
    Quat b = bIn;
    float cosTheta = Dot(a, b);
    // q and -q are the same rotation, so flipping b when the dot product is negative takes the
    // shorter way round.
    if (cosTheta < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        cosTheta = -cosTheta;
    }
    // sin(theta) nears zero for close rotations and would spoil the division below. The limit is a
    // theta of about 1.8 degrees, a turn of about 3.6, where a straight blend is as good.
    if (cosTheta > 0.9995f) {
        return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                    a.w + (b.w - a.w) * t}
            .normalized();
    }
    const float theta = std::acos(cosTheta);
    // The weights are 1 and 0 at t = 0, equal at t = 0.5, and 0 and 1 at t = 1. The result has
    // unit length only if both inputs do.
    const float sa = std::sin((1 - t) * theta) / std::sin(theta);
    const float sb = std::sin(t * theta) / std::sin(theta);
    return {a.x * sa + b.x * sb, a.y * sa + b.y * sb, a.z * sa + b.z * sb, a.w * sa + b.w * sb};
}

Quat Quat::Lerp(const Quat& a, const Quat& bIn, float t) {
    t = Mathf::Clamp01(t);
    // Takes the shorter way round, as Slerp does. The blend is straight and then normalized, so
    // the turning speed varies a little with t.
    const float sign = Dot(a, bIn) < 0 ? -1.0f : 1.0f;
    const Quat b{bIn.x * sign, bIn.y * sign, bIn.z * sign, bIn.w * sign};
    return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                a.w + (b.w - a.w) * t}
        .normalized();
}

float Quat::Angle(const Quat& a, const Quat& b) {
    const float d = std::min(std::abs(Dot(a, b)), 1.0f);
    // The dot product is the cosine of half the angle between the rotations, hence the doubling.
    // Rotations closer than about 0.16 degrees read as 0, which makes RotateTowards return its
    // target.
    return d > 1 - 1e-6f ? 0.0f : std::acos(d) * 2 * kRad2Deg;
}

Quat Quat::RotateTowards(const Quat& from, const Quat& to, float maxDegreesDelta) {
    const float angle = Angle(from, to);
    if (angle == 0) return to;
    // Turns the step into a fraction of the way: 30 degrees out of 90 is a t of 1/3. A negative
    // step is clamped to 0 by Slerp and leaves `from` in place.
    return Slerp(from, to, std::min(1.0f, maxDegreesDelta / angle));
}

Vec3 Quat::eulerAngles() const {
    const Basis b = ToBasis(normalized());
    const auto& m = b.m;
    const float sx = Mathf::Clamp(-m[1][2], -1.0f, 1.0f);
    float ex, ey, ez;
    // Reads the angles back from the y * x * z order of Euler. Both atan2 arguments carry a factor
    // cos(x), which fades to nothing within about a quarter degree of plus or minus 90. As asin
    // yields only -90 to 90, other angles for the same rotation may come back: (100, 0, 0) returns
    // as (80, 180, 180).
    if (std::abs(sx) < 0.99999f) {
        ex = std::asin(sx);
        ey = std::atan2(m[0][2], m[2][2]);
        ez = std::atan2(m[1][0], m[1][1]);
    } else {
        // Gimbal lock: only y ± z is defined, so z is taken as 0.
        ex = sx > 0 ? kPi / 2 : -kPi / 2;
        ey = std::atan2(-m[2][0], m[0][0]);
        ez = 0;
    }
    return {WrapDegrees(ex * kRad2Deg), WrapDegrees(ey * kRad2Deg), WrapDegrees(ez * kRad2Deg)};
}

Quat Quat::normalized() const {
    const float n = std::sqrt(x * x + y * y + z * z + w * w);
    // Too short to hold a direction, so it counts as no rotation; four zeros in JSON load as the
    // identity this way.
    if (n < 1e-12f) return identity();
    return {x / n, y / n, z / n, w / n};
}

// The product applies `o` first and this rotation second, so swapping the factors changes the
// result.
Quat Quat::operator*(const Quat& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
            w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
}

// Rotates without building a matrix, for a unit quaternion. A quarter turn about y on (0, 0, 1)
// has t = (1.414, 0, 0); t * w adds (1, 0, 0) and the last cross product adds (0, 0, -1), giving
// (1, 0, 0).
Vec3 Quat::operator*(const Vec3& v) const {
    const Vec3 u{x, y, z};
    const Vec3 t = Vec3::Cross(u, v) * 2.0f;
    return v + t * w + Vec3::Cross(u, t);
}

Color Color::Lerp(const Color& a, const Color& b, float t) {
    t = Mathf::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// Stores columns one after another, so element (row, col) is at col * 4 + row and the translation
// is at 12 to 14. Scaling whole columns means a point is scaled first, then rotated, then moved.
Mat4 Mat4::TRS(const Vec3& t, const Quat& r, const Vec3& s) {
    const Basis b = ToBasis(r);
    Mat4 out;
    for (int col = 0; col < 3; ++col) {
        const float sc = col == 0 ? s.x : (col == 1 ? s.y : s.z);
        for (int row = 0; row < 3; ++row) out.m[col * 4 + row] = b.m[row][col] * sc;
        out.m[col * 4 + 3] = 0;
    }
    out.m[12] = t.x;
    out.m[13] = t.y;
    out.m[14] = t.z;
    out.m[15] = 1;
    return out;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            // Row of the left matrix times column of `o`, so the product applies `o` first.
            for (int k = 0; k < 4; ++k) sum += m[k * 4 + row] * o.m[col * 4 + k];
            r.m[col * 4 + row] = sum;
        }
    return r;
}

Vec3 Mat4::MultiplyPoint(const Vec3& p) const {
    const float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    const float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    const float z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
    const float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    // TRS matrices have w = 1 and skip the division; only a projective matrix needs it. A w of 0
    // has no finite point, so the undivided values are returned.
    return w != 0 && w != 1 ? Vec3{x / w, y / w, z / w} : Vec3{x, y, z};
}

// Leaves out elements 12 to 14, so a direction is turned and scaled but not moved.
Vec3 Mat4::MultiplyVector(const Vec3& v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Mat4 Mat4::inverse() const {
    // Cofactor expansion; a singular matrix yields the identity rather than NaNs.
    const float* a = m;
    // Holds the cofactors already transposed; dividing them by the determinant gives the inverse.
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
    // Expands along the first column with cofactors computed above, so no further products of
    // minors are needed.
    const float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Mat4 r;
    // The limit is absolute: a uniform scale of 1e-7 has a determinant of 1e-21 and counts as
    // singular, while 1e-6 gives 1e-18 and is inverted.
    if (std::abs(det) < 1e-20f) return r;
    for (int i = 0; i < 16; ++i) r.m[i] = inv[i] / det;
    return r;
}

float Mathf::InverseLerp(float a, float b, float v) {
    // An empty range would divide by zero. A reversed one works: 7.5 between 10 and 0 is -2.5 /
    // -10 = 0.25.
    if (a == b) return 0;
    return Clamp01((v - a) / (b - a));
}

float Mathf::MoveTowards(float current, float target, float maxDelta) {
    // A step that would reach or pass the target ends on it exactly.
    if (std::abs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float Mathf::Repeat(float t, float length) {
    // floor rounds down, so negative values wrap upwards: -30 with length 360 is -30 + 360 = 330.
    // The clamp catches rounding at the ends. `length` must not be zero.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

// Gives the shorter signed turn, above -180 and up to 180: from 350 to 10 is 20, and from 10 to
// 350 is 340 - 360 = -20.
float Mathf::DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float Mathf::SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    // The curve 3t² - 2t³ starts and ends with no slope; t = 0.25 becomes 0.1875 - 0.03125 =
    // 0.15625.
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

// The tolerance grows with the larger value, about 0.001 at 1000, and has a floor of about 9.5e-7
// so that values near zero can still match.
bool Mathf::Approximately(float a, float b) {
    return std::abs(b - a) <
           std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 1.1920929e-7f * 8);
}

std::string ToString(const Vec3& v) {
    return fmt::format("({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z);
}

std::string ToString(const Quat& q) {
    return fmt::format("({:.5f}, {:.5f}, {:.5f}, {:.5f})", q.x, q.y, q.z, q.w);
}

namespace {

// Runs before the readers index the array, so they never meet a missing or non-numeric element.
// `what` names the value in the message.
void ExpectNumbers(const nlohmann::json& j, size_t minCount, size_t maxCount, const char* what) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount)
        throw std::invalid_argument(
            fmt::format("expected {} as an array of {} to {} numbers", what, minCount, maxCount));
    for (const auto& e : j)
        if (!e.is_number())
            throw std::invalid_argument(fmt::format("expected numbers in {}", what));
}

// Reads the digits at `at` and `at` + 1, so the caller checks the length first. "80" is 8 * 16 + 0
// = 128, or about 0.502.
float HexByte(const std::string& s, size_t at) {
    const auto digit = [&](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        throw std::invalid_argument("bad hexadecimal digit in colour " + s);
    };
    return static_cast<float>(digit(s[at]) * 16 + digit(s[at + 1])) / 255.0f;
}

}  // namespace

void to_json(nlohmann::json& j, const Vec2& v) {
    j = nlohmann::json::array({v.x, v.y});
}

void from_json(const nlohmann::json& j, Vec2& v) {
    ExpectNumbers(j, 2, 2, "a 2D vector");
    v = {j[0].get<float>(), j[1].get<float>()};
}

void to_json(nlohmann::json& j, const Vec3& v) {
    j = nlohmann::json::array({v.x, v.y, v.z});
}

void from_json(const nlohmann::json& j, Vec3& v) {
    ExpectNumbers(j, 3, 3, "a 3D vector");
    v = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

void to_json(nlohmann::json& j, const Quat& q) {
    j = nlohmann::json::array({q.x, q.y, q.z, q.w});
}

void from_json(const nlohmann::json& j, Quat& q) {
    // An object may give the angles in degrees instead. They are stored as a quaternion, so
    // writing the value out again gives four numbers.
    if (j.is_object() && j.contains("euler")) {
        Vec3 e;
        from_json(j.at("euler"), e);
        q = Quat::Euler(e);
        return;
    }
    ExpectNumbers(j, 4, 4, "a quaternion");
    // Hand-written or rounded numbers are rarely of exact unit length, which the rotation formulas
    // rely on.
    q = Quat{j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()}
            .normalized();
}

void to_json(nlohmann::json& j, const Color& c) {
    j = nlohmann::json::array({c.r, c.g, c.b, c.a});
}

void from_json(const nlohmann::json& j, Color& c) {
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        // The length is tested first, so s[0] and each HexByte pair lie inside the string.
        // "#FF8000" gives (1, 0.502, 0) with alpha 1.
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
            throw std::invalid_argument("expected a colour as #RRGGBB or #RRGGBBAA, got " + s);
        c = {HexByte(s, 1), HexByte(s, 3), HexByte(s, 5), s.size() == 9 ? HexByte(s, 7) : 1.0f};
        return;
    }
    ExpectNumbers(j, 3, 4, "a colour");
    // Array channels are taken as they stand, with no division by 255 and no clamping; a missing
    // alpha means opaque.
    c = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(),
         j.size() == 4 ? j[3].get<float>() : 1.0f};
}

void to_json(nlohmann::json& j, const Rect& r) {
    j = nlohmann::json::array({r.x, r.y, r.width, r.height});
}

void from_json(const nlohmann::json& j, Rect& r) {
    ExpectNumbers(j, 4, 4, "a rectangle");
    r = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
}

}  // namespace rc
