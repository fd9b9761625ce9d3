#include "framework/Anim/InterpolationCalculate.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace rc {

namespace {

const char* const kInvalidPoints = "点输入不合法！";

// Trigonometry in double, rounded once to float, so results do not depend on the float
// variants of the maths library.
float Atan2(float y, float x) {
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}
float Cos(float a) {
    return static_cast<float>(std::cos(static_cast<double>(a)));
}
float Sin(float a) {
    return static_cast<float>(std::sin(static_cast<double>(a)));
}

// 3π/2 as a float: the direction straight down.
constexpr float kThreeHalfPi = 4.712389f;

// The parabola through three points of pairwise different x, in Newton's form. Solving for
// the coefficients of a·x² + b·x + c instead divides by x² of single points and by
// differences of squares, which blows up when a point lies at or near x = 0 or two points
// mirror each other about it, as turned points often do.
InterpolationCalculate::Function Parabola(Vec2 p0, Vec2 p1, Vec2 p2) {
    const float slope01 = (p1.y - p0.y) / (p1.x - p0.x);
    const float slope12 = (p2.y - p1.y) / (p2.x - p1.x);
    const float curvature = (slope12 - slope01) / (p2.x - p0.x);
    return [p0, x1 = p1.x, slope01, curvature](float x) {
        return p0.y + (x - p0.x) * (slope01 + (x - x1) * curvature);
    };
}

}  // namespace

InterpolationCalculate::Function InterpolationCalculate::LineFunction(Vec2 p0, Vec2 p1) {
    const float k = (p1.y - p0.y) / (p1.x - p0.x);
    return [p0, k](float x) { return p0.y - p0.x * k + k * x; };
}

InterpolationCalculate::Function InterpolationCalculate::QuadraticFunction(Vec2 p0, Vec2 p1,
                                                                           Vec2 p2) {
    if (p0.x == p1.x && p1.x == p2.x) throw std::invalid_argument(kInvalidPoints);
    if (p0.x == p1.x || p0.x == p2.x) return LineFunction(p1, p2);
    if (p1.x == p2.x) return LineFunction(p0, p1);
    return Parabola(p0, p1, p2);
}

float InterpolationCalculate::DifferenceQuotient(std::span<const Vec2> points) {
    const size_t n = points.size();
    if (n == 0) return 0;
    // Built up by run length: after the pass for length m + 1, q[i] is the quotient of the
    // points i ... i + m, from the quotients of i ... i + m - 1 and i + 1 ... i + m.
    std::vector<float> q(n);
    for (size_t i = 0; i < n; ++i) q[i] = points[i].y;
    for (size_t m = 1; m < n; ++m) {
        for (size_t i = 0; i + m < n; ++i) {
            const float first = points[i].x, last = points[i + m].x;
            q[i] = first == last ? 0.0f : (q[i] - q[i + 1]) / (first - last);
        }
    }
    return q[0];
}

InterpolationCalculate::Function InterpolationCalculate::NewtonInterpolation(PointArray points) {
    return [points = std::move(points)](float x) {
        if (!points || points->empty()) {
            throw std::out_of_range("NewtonInterpolation: no points to interpolate");
        }
        const std::span<const Vec2> pts(*points);
        float y = pts[0].y;
        float product = 1;
        for (size_t i = 1; i < pts.size(); ++i) {
            product *= x - pts[i - 1].x;
            y += DifferenceQuotient(pts.first(i + 1)) * product;
        }
        return y;
    };
}

InterpolationCalculate::Function InterpolationCalculate::QuadraticSplineInterpolation(
    std::span<const Vec2> points) {
    if (points.empty()) throw std::invalid_argument(kInvalidPoints);
    auto sorted = std::make_shared<std::vector<Vec2>>(points.begin(), points.end());
    std::stable_sort(sorted->begin(), sorted->end(),
                     [](const Vec2& a, const Vec2& b) { return a.x < b.x; });
    if (sorted->size() == 1) return [](float x) { return x; };
    if (sorted->size() == 2) return LineFunction((*sorted)[0], (*sorted)[1]);

    return [pts = std::shared_ptr<const std::vector<Vec2>>(std::move(sorted))](float x) {
        const std::vector<Vec2>& p = *pts;
        const size_t n = p.size();
        // The segment starts at the last point at or left of x; left of every point it is
        // the last one, so the end parabola applies there as well.
        size_t a = n - 1;
        for (size_t i = n; i-- > 0;) {
            if (p[i].x <= x) {
                a = i;
                break;
            }
        }

        const size_t centre = a < 1 ? 1 : (a + 1 < n ? a : n - 2);
        const float primary = QuadraticFunction(p[centre - 1], p[centre], p[centre + 1])(x);
        if (a + 2 >= n) return primary;
        const float secondary = QuadraticFunction(p[a], p[a + 1], p[a + 2])(x);
        return Mathf::Lerp(primary, secondary, (x - p[a].x) / (p[a + 1].x - p[a].x));
    };
}

Curve InterpolationCalculate::LineCurve(Vec2 p0, Vec2 p1) {
    if (p0.x == p1.x) {
        // No y(x) describes a vertical segment or a single point: travel it directly.
        return Curve([p0, p1](float t) { return Vec2(p0.x, Mathf::Lerp(p0.y, p1.y, t)); });
    }
    return Curve([p0, p1, line = LineFunction(p0, p1)](float t) {
        const float x = Mathf::Lerp(p0.x, p1.x, t);
        return Vec2(x, line(x));
    });
}

Curve InterpolationCalculate::QuadraticCurve(Vec2 p0, Vec2 p1, Vec2 p2) {
    if (p0 == p1 && p0 == p2) throw std::invalid_argument(kInvalidPoints);
    if (p0 == p1) return LineCurve(p0, p2);
    if (p0 == p2) return LineCurve(p0, p1);

    const Vec2 arm0 = p0 - p1, arm2 = p2 - p1;
    const float mean = (Atan2(arm0.y, arm0.x) + Atan2(arm2.y, arm2.x)) * 0.5f;
    const float turn = kThreeHalfPi - mean;
    const Vec2 turned0 = RotatePoint(p0, p1, Vec3::zero(), turn);
    const Vec2 turned2 = RotatePoint(p2, p1, Vec3::zero(), turn);
    const Curve inner([turned0, turned2, q = QuadraticFunction(turned0, p1, turned2)](float t) {
        const float x = turned0.x + (turned2.x - turned0.x) * t;
        return Vec2(x, q(x));
    });
    Curve result = CurveRotate(inner, p1, Vec2::zero(), -turn);
    result.beginPoint = p0;
    result.endPoint = p2;
    return result;
}

float InterpolationCalculate::CalculateLineXLength(std::span<const Vec2> points) {
    float length = 0;
    for (size_t i = 1; i < points.size(); ++i) length += std::abs(points[i].x - points[i - 1].x);
    return length;
}

float InterpolationCalculate::CalculateSubLineXLength(std::span<const Vec2> points, int fromIndex,
                                                      int toIndex) {
    if (toIndex < fromIndex) return 0;
    const int last = static_cast<int>(points.size()) - 1;
    fromIndex = std::max(fromIndex, 0);
    toIndex = std::min(toIndex, last);
    if (toIndex <= fromIndex) return 0;
    return CalculateLineXLength(points.subspan(static_cast<size_t>(fromIndex),
                                               static_cast<size_t>(toIndex - fromIndex + 1)));
}

Vec2 InterpolationCalculate::QuadraticCurveInterpolationPoint(std::span<const Vec2> points,
                                                              float t) {
    const int n = static_cast<int>(points.size());
    if (n == 0) {
        throw std::out_of_range("QuadraticCurveInterpolation: the point array has been emptied");
    }
    if (n == 1) return points[0];
    if (n == 2) return LineCurve(points[0], points[1]).GetPoint(t);

    const float travel = CalculateLineXLength(points) * t;
    const auto lengthTo = [points](int index) { return CalculateSubLineXLength(points, 0, index); };

    int k = n - 1;
    for (int j = 0; j < n; ++j) {
        if (lengthTo(j) > travel) {
            k = std::max(j - 1, 0);
            break;
        }
    }

    int from, to;
    if (k < 1) {
        from = 0;
        to = 2;
    } else if (k + 1 < n) {
        from = k - 1;
        to = k + 1;
    } else {
        from = n - 3;
        to = n - 1;
    }
    const Curve primary = QuadraticCurve(points[from], points[from + 1], points[to]);
    const Vec2 p1 =
        primary.GetPoint((travel - lengthTo(from)) / CalculateSubLineXLength(points, from, to));
    if (k < 1 || k + 2 >= n) return p1;

    const Curve secondary = QuadraticCurve(points[k], points[k + 1], points[k + 2]);
    const float intoSegment = travel - lengthTo(k);
    const Vec2 p2 = secondary.GetPoint(intoSegment / CalculateSubLineXLength(points, k, k + 2));
    const float w = intoSegment / (lengthTo(k + 1) - lengthTo(k));
    return p1 + (p2 - p1) * w;
}

Curve InterpolationCalculate::QuadraticCurveInterpolation(PointArray points) {
    if (!points || points->empty()) throw std::invalid_argument(kInvalidPoints);
    return Curve([points = std::move(points)](float t) {
        return QuadraticCurveInterpolationPoint(*points, t);
    });
}

Vec2 InterpolationCalculate::RotatePoint(Vec2 src, Vec2 origin, Vec3 /*axis*/, float radian) {
    const Vec2 v = src - origin;
    const float r = v.magnitude();
    const float angle = Atan2(v.y, v.x) + radian;
    return origin + Vec2(r * Cos(angle), r * Sin(angle));
}

Curve InterpolationCalculate::CurveRotate(const Curve& curve, Vec2 origin, Vec2 /*axis*/,
                                          float radian) {
    return Curve([curve, origin, radian](float t) {
        return RotatePoint(curve.GetPoint(t), origin, Vec3::zero(), radian);
    });
}

}  // namespace rc
