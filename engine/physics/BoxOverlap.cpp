#include "engine/physics/BoxOverlap.hpp"

namespace rc {

namespace {

// Added to the turned extents on the edge axes: two nearly parallel edges make an axis of
// almost no length, on which rounding alone could open a gap.
constexpr btScalar kParallelAllowance = 1e-5f;

}  // namespace

bool BoxesOverlap(const btTransform& a, const btVector3& halfA, const btTransform& b,
                  const btVector3& halfB) {
    const btMatrix3x3& ba = a.getBasis();
    const btMatrix3x3& bb = b.getBasis();
    const btVector3 d = b.getOrigin() - a.getOrigin();
    if (IsIdentity(ba) && IsIdentity(bb)) {
        // Neither box is turned: the sums below come to these, and no edge axis can part
        // boxes that no world axis parts (its reach is a face's and a little more).
        int touching = 0;
        for (int i = 0; i < 3; ++i) {
            const btScalar reach = halfA[i] + halfB[i];
            const btScalar distance = btFabs(d[i]);
            if (distance > reach) return false;
            touching += distance == reach;
        }
        return touching <= 1;
    }
    // Everything in a's frame: the centre offset, and r[i][j], a's axis i dotted with b's j.
    const btScalar t[3] = {ba.tdotx(d), ba.tdoty(d), ba.tdotz(d)};
    btScalar r[3][3], q[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = ba[0][i] * bb[0][j] + ba[1][i] * bb[1][j] + ba[2][i] * bb[2][j];
            q[i][j] = btFabs(r[i][j]);
        }

    // The face normals of a, then of b: a positive gap along one parts the boxes. A gap of
    // exactly zero is a touch; touching along two of a box's normals at once, the boxes meet
    // only along an edge or at a corner.
    int touchingA = 0, touchingB = 0;
    for (int i = 0; i < 3; ++i) {
        const btScalar reach =
            halfA[i] + halfB[0] * q[i][0] + halfB[1] * q[i][1] + halfB[2] * q[i][2];
        const btScalar distance = btFabs(t[i]);
        if (distance > reach) return false;
        touchingA += distance == reach;
    }
    const btScalar u[3] = {bb.tdotx(d), bb.tdoty(d), bb.tdotz(d)};
    for (int j = 0; j < 3; ++j) {
        const btScalar reach =
            halfA[0] * q[0][j] + halfA[1] * q[1][j] + halfA[2] * q[2][j] + halfB[j];
        const btScalar distance = btFabs(u[j]);
        if (distance > reach) return false;
        touchingB += distance == reach;
    }
    if (touchingA > 1 || touchingB > 1) return false;

    // An edge of each: the axis a_i x b_j, not normalised. On an axis of almost no length (two
    // nearly parallel edges) only a gap above rounding counts.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) q[i][j] += kParallelAllowance;
    for (int i = 0; i < 3; ++i) {
        const int i1 = i == 0 ? 1 : 0, i2 = i == 2 ? 1 : 2;  // the other two, in order
        for (int j = 0; j < 3; ++j) {
            const int j1 = j == 0 ? 1 : 0, j2 = j == 2 ? 1 : 2;
            const btScalar reach = halfA[i1] * q[i2][j] + halfA[i2] * q[i1][j] +
                                   halfB[j1] * q[i][j2] + halfB[j2] * q[i][j1];
            const btScalar gap = btFabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) - reach;
            if (gap > SIMD_EPSILON) return false;
            if (gap > 0 && btSqrt(r[i2][j] * r[i2][j] + r[i1][j] * r[i1][j]) > SIMD_EPSILON)
                return false;
        }
    }
    return true;
}

}  // namespace rc
