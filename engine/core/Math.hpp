/*
 * Supplies the vector, quaternion, colour, rectangle and matrix values that transforms are
 * computed with, plus scalar helpers and JSON conversions. The types are plain copyable data with
 * public fields, so nothing here stops a caller from storing a quaternion that is not unit length;
 * code that composes rotations has to keep them normalised. Degrees go into a Quat through Euler
 * or AngleAxis, and operator* then turns vectors with it or chains it with other rotations. Short
 * arithmetic is inline, while longer routines are only declared.
 */
#pragma once

#include <cmath>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace rc {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
inline constexpr float kEpsilon = 1e-5f;

struct Vec2 {
    float x = 0, y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) { return *this = *this + o; }
    Vec2& operator-=(Vec2 o) { return *this = *this - o; }
    Vec2& operator*=(float s) { return *this = *this * s; }
    // Compares the floats exactly, with no tolerance: 0.0 equals -0.0, and a vector holding NaN is
    // not equal even to itself.
    constexpr bool operator==(const Vec2&) const = default;

    float magnitude() const { return std::sqrt(x * x + y * y); }
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    Vec2 normalized() const;

    static constexpr Vec2 zero() { return {0, 0}; }
    static constexpr Vec2 one() { return {1, 1}; }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).magnitude(); }
    static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    // t is not clamped, so values outside 0..1 run past the ends: from (0, 0) to (2, 0) with t =
    // 1.5 gives (3, 0).
    static constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
};
constexpr Vec2 operator*(float s, Vec2 v) {
    return v * s;
}

struct Vec3 {
    float x = 0, y = 0, z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(const Vec3& o) { return *this = *this + o; }
    Vec3& operator-=(const Vec3& o) { return *this = *this - o; }
    Vec3& operator*=(float s) { return *this = *this * s; }
    Vec3& operator/=(float s) { return *this = *this / s; }
    constexpr bool operator==(const Vec3&) const = default;

    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    Vec3 normalized() const;

    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 down() { return {0, -1, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 back() { return {0, 0, -1}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
    static constexpr Vec3 left() { return {-1, 0, 0}; }

    static constexpr float Dot(const Vec3& a, const Vec3& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z;
    }
    // The order of the operands sets the sign: right x up is (0, 0, 1), which is forward(), while
    // up x right is back(). Parallel inputs give zero.
    static constexpr Vec3 Cross(const Vec3& a, const Vec3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vec3 Scale(const Vec3& a, const Vec3& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    static float Distance(const Vec3& a, const Vec3& b) { return (a - b).magnitude(); }
    static constexpr Vec3 LerpUnclamped(const Vec3& a, const Vec3& b, float t) {
        return a + (b - a) * t;
    }
    static Vec3 Lerp(const Vec3& a, const Vec3& b, float t);
    static Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistanceDelta);
    // Unsigned angle in degrees between two directions.
    static float Angle(const Vec3& from, const Vec3& to);
    static Vec3 Project(const Vec3& v, const Vec3& onNormal);
    static Vec3 ProjectOnPlane(const Vec3& v, const Vec3& planeNormal);
    static Vec3 ClampMagnitude(const Vec3& v, float maxLength);
};
constexpr Vec3 operator*(float s, const Vec3& v) {
    return v * s;
}

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr bool operator==(const Vec4&) const = default;
};

// w starts at 1, so a default Quat is the identity turn rather than an all-zero value, which would
// be no rotation.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quat identity() { return {}; }
    // Rotation by z, then x, then y degrees (the convention of the editor's inspector).
    static Quat Euler(float xDeg, float yDeg, float zDeg);
    static Quat Euler(const Vec3& deg) { return Euler(deg.x, deg.y, deg.z); }
    static Quat AngleAxis(float angleDeg, const Vec3& axis);
    // Rotation whose forward (+z) is `forward` and whose up is as close to `up` as possible.
    static Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3::up());
    static Quat FromToRotation(const Vec3& from, const Vec3& to);
    // Negating x, y and z gives the true inverse for unit quaternions alone, so the rotations
    // passed in must already be normalised.
    static Quat Inverse(const Quat& q) { return {-q.x, -q.y, -q.z, q.w}; }
    static Quat Slerp(const Quat& a, const Quat& b, float t);
    // Normalised linear interpolation along the shorter way; `t` clamped to [0, 1].
    static Quat Lerp(const Quat& a, const Quat& b, float t);
    static Quat RotateTowards(const Quat& from, const Quat& to, float maxDegreesDelta);
    // For unit quaternions this is the cosine of half the angle between them, up to sign, since q
    // and -q stand for the same rotation.
    static float Dot(const Quat& a, const Quat& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // Angle in degrees between two rotations.
    static float Angle(const Quat& a, const Quat& b);

    // Euler angles in degrees, each in [0, 360).
    Vec3 eulerAngles() const;
    Quat normalized() const;

    // The right operand acts first: parent * local turns by local, then by parent. Swapping the
    // two changes the result in general.
    Quat operator*(const Quat& o) const;
    Vec3 operator*(const Vec3& v) const;
    // Exact and sign-sensitive: (0, 0, 0, 1) and (0, 0, 0, -1) describe the same rotation yet
    // compare unequal.
    bool operator==(const Quat&) const = default;
};

struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static Color Lerp(const Color& a, const Color& b, float t);
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr bool operator==(const Rect&) const = default;
    // The low edges are inside and the high edges outside, so rectangles laid side by side do not
    // both claim a shared border: {0, 0, 10, 10} contains (0, 0) but not (10, 5). A zero or
    // negative width or height contains nothing.
    constexpr bool Contains(Vec2 p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
};

// Column-major 4x4 matrix, the layout OpenGL expects.
struct Mat4 {
    // Starts as the identity. Element (row, column) sits at m[column * 4 + row], so a translation
    // occupies m[12], m[13] and m[14].
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 TRS(const Vec3& t, const Quat& r, const Vec3& s);
    Mat4 operator*(const Mat4& o) const;
    Vec3 MultiplyPoint(const Vec3& p) const;
    Vec3 MultiplyVector(const Vec3& v) const;
    Mat4 inverse() const;
};

struct Mathf {
    // Expects lo <= hi. NaN fails both comparisons and comes back unchanged.
    static float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
    // Keep the arguments of one type: a call that mixes an int value with float bounds is
    // ambiguous between the two overloads.
    static int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
    // Clamps t, unlike Vec2::Lerp: Lerp(10, 20, 1.5) stops at 20.
    static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    static float InverseLerp(float a, float b, float v);
    static float MoveTowards(float current, float target, float maxDelta);
    static float Repeat(float t, float length);
    static float DeltaAngle(float current, float target);
    static float SmoothStep(float from, float to, float t);
    static bool Approximately(float a, float b);
    // Zero counts as positive, so the result is never 0.
    static float Sign(float v) { return v >= 0 ? 1.0f : -1.0f; }
};

std::string ToString(const Vec3& v);
std::string ToString(const Quat& q);

// JSON forms: vectors and quaternions as arrays [x, y, z(, w)], colours as [r, g, b(, a)]
// or a "#RRGGBB(AA)" text; Euler angles are accepted for rotations as {"euler": [x, y, z]}.
void to_json(nlohmann::json& j, const Vec2& v);
// The JSON library finds these pairs by argument-dependent lookup, so they must stay in the
// namespace of their types.
void from_json(const nlohmann::json& j, Vec2& v);
void to_json(nlohmann::json& j, const Vec3& v);
void from_json(const nlohmann::json& j, Vec3& v);
void to_json(nlohmann::json& j, const Quat& q);
void from_json(const nlohmann::json& j, Quat& q);
void to_json(nlohmann::json& j, const Color& c);
void from_json(const nlohmann::json& j, Color& c);
void to_json(nlohmann::json& j, const Rect& r);
void from_json(const nlohmann::json& j, Rect& r);

}  // namespace rc
