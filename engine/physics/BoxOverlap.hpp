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

}  // namespace rc
