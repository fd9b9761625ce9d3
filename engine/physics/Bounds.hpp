/*
 * Keeps a box as centre and half size and derives its corners on demand, for tests that count the
 * boundary as inside.
 */
#pragma once

#include "engine/core/Math.hpp"

namespace rc {

// An axis-aligned box in world space, as colliders report their extent.
struct Bounds {
    Vec3 center;
    Vec3 extents;  // half the size

    constexpr Bounds() = default;
    // Takes the full size, not the half: a size of (2, 4, 6) is stored as extents (1, 2, 3).
    constexpr Bounds(const Vec3& c, const Vec3& size) : center(c), extents(size * 0.5f) {}
    static constexpr Bounds FromMinMax(const Vec3& lo, const Vec3& hi) {
        return Bounds((lo + hi) * 0.5f, hi - lo);
    }

    constexpr Vec3 size() const { return extents * 2.0f; }
    constexpr Vec3 min() const { return center - extents; }
    constexpr Vec3 max() const { return center + extents; }
    constexpr bool Contains(const Vec3& p) const {
        const Vec3 lo = min(), hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z &&
               p.z <= hi.z;
    }
    // The ranges must meet on all three axes; boxes that only share a face, edge or corner count.
    constexpr bool Intersects(const Bounds& o) const {
        const Vec3 a = min(), b = max(), c = o.min(), d = o.max();
        return a.x <= d.x && b.x >= c.x && a.y <= d.y && b.y >= c.y && a.z <= d.z && b.z >= c.z;
    }
    constexpr bool operator==(const Bounds&) const = default;
};

}  // namespace rc
