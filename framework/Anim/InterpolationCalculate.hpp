#pragma once

#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Math.hpp"
#include "framework/Anim/Curve.hpp"

namespace rc {

// Turns a handful of 2-D points into a function y(x) or into a Curve from the first point to
// the last. Everything is in 32-bit floats and angles are in radians.
//
// Invalid input ("点输入不合法！") is reported as std::invalid_argument, when the function or
// curve is built unless noted below. Other degenerate input is not guarded: a division by
// zero gives a non-finite value, as it does for a line through two points of equal x.
class InterpolationCalculate {
  public:
    using Function = std::function<float(float)>;
    // The point array that NewtonInterpolation and QuadraticCurveInterpolation keep. They
    // share ownership of it, so it lives as long as any function or curve built from it, and
    // they read it at every evaluation: whatever its owner later changes through a
    // non-const handle (points moved, added or removed) shows in the next evaluation.
    using PointArray = std::shared_ptr<const std::vector<Vec2>>;

    InterpolationCalculate() = delete;

    // The line through both points; equal x gives a non-finite slope and so non-finite values.
    static Function LineFunction(Vec2 p0, Vec2 p1);

    // The parabola through the three points. When two of the x values are equal it is the line
    // through p1 and p2 if p0 shares its x with either of them, else the line through p0 and
    // p1; three equal x are invalid.
    static Function QuadraticFunction(Vec2 p0, Vec2 p1, Vec2 p2);

    // Newton's interpolating polynomial through the points in their given order. Points that
    // share an x contribute a zero divided difference instead of dividing by zero. A missing
    // or empty array throws std::out_of_range, at evaluation.
    static Function NewtonInterpolation(PointArray points);

    // Through the points sorted by x (a private copy; points of equal x keep their given
    // order): inside each segment the value slides from the parabola centred on the segment's
    // left point to the one centred on its right point. One point gives y = x, two give their
    // line. Left of the first point the parabola through the last three points applies, right
    // of the last point too. An empty array is invalid; three successive points of equal x
    // make the evaluations that need their parabola throw the same invalid-input error.
    static Function QuadraticSplineInterpolation(std::span<const Vec2> points);

    // From p0 at t = 0 to p1 at t = 1, t clamped to [0, 1]. Two points of equal x (above
    // each other, or the same point) are joined by the straight segment between them.
    static Curve LineCurve(Vec2 p0, Vec2 p1);

    // From p0 at t = 0 through p1 to p2 at t = 1, a parabola in whatever orientation: the
    // frame is turned about p1 until the mean direction of the two arms points straight down,
    // and the parabola through the turned points is turned back. t is not clamped. Only this
    // form records beginPoint and endPoint. Three equal points are invalid; when p0 equals p1
    // the result is LineCurve(p0, p2), and when p0 equals p2 it is LineCurve(p0, p1).
    static Curve QuadraticCurve(Vec2 p0, Vec2 p1, Vec2 p2);

    // From the first point to the last along the points in their order. The parameter
    // measures horizontal travel, so x should move one way; three successive points of equal
    // x at either end leave no horizontal travel to spread a parameter over and give
    // non-finite points. Each segment blends the curve centred on its left point into the one
    // centred on its right point. One point gives that point for every t, two give their
    // LineCurve. A missing or empty array is invalid at the call; an array emptied later
    // throws std::out_of_range at evaluation, and three successive equal points make the
    // evaluations that need their QuadraticCurve throw the invalid-input error.
    static Curve QuadraticCurveInterpolation(PointArray points);

    // `src` turned about `origin` by `radian`, counter-clockwise for a positive angle. `axis`
    // is not used: the turn is always in the plane.
    static Vec2 RotatePoint(Vec2 src, Vec2 origin, Vec3 axis, float radian);

    // A curve whose every point is the point of `curve` turned about `origin` by `radian`.
    // It holds its own copy of `curve`, so later changes to `curve` do not reach it.
    // `axis` is not used.
    static Curve CurveRotate(const Curve& curve, Vec2 origin, Vec2 axis, float radian);

  private:
    // Newton's divided difference of all the points; 0 for no points and wherever the first
    // and the last x of a run are equal.
    static float DifferenceQuotient(std::span<const Vec2> points);
    // Sum of |x(i + 1) - x(i)| over consecutive points.
    static float CalculateLineXLength(std::span<const Vec2> points);
    // The same for the points fromIndex ... toIndex, both clamped into the array; 0 when
    // toIndex < fromIndex.
    static float CalculateSubLineXLength(std::span<const Vec2> points, int fromIndex, int toIndex);

    static Vec2 QuadraticCurveInterpolationPoint(std::span<const Vec2> points, float t);
};

}  // namespace rc
