#pragma once

// The overlap test of two trigger boxes, for the physics sources only.

#include <btBulletDynamicsCommon.h>

namespace rc {

// Whether two boxes (centred on their transforms' origins, with these half extents) overlap.
// A trigger needs only this answer, not contact points.
//
// It is the separating-axis test over the 15 axes of two boxes, with the sums Bullet's
// box-box contact generator makes, and it has the same overlaps as that generator's points
// at a distance of 0 or less: boxes apart along a face normal, or along the cross product of
// an edge of each, do not overlap. Touching boxes (a gap of exactly zero) overlap when faces
// meet over an area; those meeting only along an edge or at a corner do not. Axes made of
// two nearly parallel edges get the same allowance as in Bullet (1e-5 of the box sizes), so
// that rounding never parts boxes that overlap.
bool BoxesOverlap(const btTransform& a, const btVector3& halfA, const btTransform& b,
                  const btVector3& halfB);

// Whether a basis is exactly the identity, as comparing it with btMatrix3x3::getIdentity()
// says, element by element without the comparison's call and its static.
inline bool IsIdentity(const btMatrix3x3& m) {
    const btVector3 &x = m[0], &y = m[1], &z = m[2];
    return x.x() == 1 && y.y() == 1 && z.z() == 1 && x.y() == 0 && x.z() == 0 && y.x() == 0 &&
           y.z() == 0 && z.x() == 0 && z.y() == 0;
}

}  // namespace rc
