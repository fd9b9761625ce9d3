/*
 * Shifts a rider's drawn node sideways to fit the vehicle it is parented to. Each LateUpdate looks
 * for an enabled RideSurface on the parent, asks Target for the wanted offset in the parent's
 * frame, or zero without a surface, and eases the stored offset towards it. The result is
 * converted to the character's own frame and added to the visual's rest position, which is taken
 * once, before the first offset is written.
 */
#include "engine/anim/RiderFit.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"

namespace rc {

namespace {

// Calls both StaticType functions during static initialisation, before other code needs either
// type.
[[maybe_unused]] const TypeInfo* const kTypes[] = {&RideSurface::StaticType(),
                                                   &RiderFit::StaticType()};

}  // namespace

void RideSurface::DeclareFields(FieldList<RideSurface>& f) {
    f.Add("roofMin", &RideSurface::roofMin)
        .Add("roofMax", &RideSurface::roofMax)
        .Add("bodyMin", &RideSurface::bodyMin)
        .Add("bodyMax", &RideSurface::bodyMax);
}

void RiderFit::DeclareFields(FieldList<RiderFit>& f) {
    f.Add("visual", &RiderFit::visual)
        .Add("easeSpeed", &RiderFit::easeSpeed)
        .Add("climbReach", &RiderFit::climbReach)
        .Add("standTolerance", &RiderFit::standTolerance);
}

// Returns a shift, not a position, and leaves the height alone. With the default roof at y 2 and
// tolerance 0.15, a rider at y 1.85 or above stands; at x 1.5 it is then drawn 0.5 further in.
Vec3 RiderFit::Target(const RideSurface& s) const {
    const Vec3 p = node().localPosition();
    if (p.y >= s.roofMin.y - standTolerance) {
        return {std::clamp(p.x, s.roofMin.x, s.roofMax.x) - p.x, 0,
                std::clamp(p.z, s.roofMin.z, s.roofMax.z) - p.z};
    }
    // Climbing: from the nearest point of the body's outline, out to arm's length.
    const float qx = std::clamp(p.x, s.bodyMin.x, s.bodyMax.x);
    const float qz = std::clamp(p.z, s.bodyMin.z, s.bodyMax.z);
    float dx = p.x - qx, dz = p.z - qz;
    if (dx == 0 && dz == 0) {
        // Inside the outline: out through the nearest side.
        const float sides[4] = {p.x - s.bodyMin.x, s.bodyMax.x - p.x, p.z - s.bodyMin.z,
                                s.bodyMax.z - p.z};
        const int i = static_cast<int>(std::min_element(sides, sides + 4) - sides);
        dx = i == 0 ? -1.0f : i == 1 ? 1.0f : 0.0f;
        dz = i == 2 ? -1.0f : i == 3 ? 1.0f : 0.0f;
    }
    // Held against the side it is nearest to, square on.
    const bool alongX = std::abs(dx) >= std::abs(dz);
    const float tx = alongX ? qx + (dx > 0 ? climbReach : -climbReach) : qx;
    const float tz = alongX ? qz : qz + (dz > 0 ? climbReach : -climbReach);
    return {tx - p.x, 0, tz - p.z};
}

void RiderFit::LateUpdate() {
    Node* v = visual.get();
    if (!v) return;
    if (!restTaken_) {
        rest_ = v->localPosition();
        restTaken_ = true;
    }
    const Node* parent = node().parent();
    const RideSurface* surface = parent ? parent->GetComponent<RideSurface>() : nullptr;
    const Vec3 target = surface && surface->enabled() ? Target(*surface) : Vec3::zero();
    const float t = 1 - std::exp(-std::max(0.0f, easeSpeed) * Time::deltaTime());
    offset_ = Vec3::Lerp(offset_, target, easeSpeed > 0 ? t : 1.0f);
    // The offset is in the parent's frame; the visual hangs in the character's.
    const Vec3 s = node().localScale();
    // A child's position is scaled, then rotated by its parent, so the way back undoes the
    // rotation first and the scale second: at scale 2 an offset of 1 becomes 0.5. An axis with
    // scale 0 gets no offset instead of an infinite one.
    const Vec3 local = Quat::Inverse(node().localRotation()) * offset_;
    const auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    v->setLocalPosition(rest_ + Vec3{div(local.x, s.x), div(local.y, s.y), div(local.z, s.z)});
}

}  // namespace rc
