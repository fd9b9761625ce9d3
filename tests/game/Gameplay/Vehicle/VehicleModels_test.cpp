// The vehicle and character models against the gameplay they dress: riders stand on the
// roofs the models draw, and wheels turn with the road covered.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/anim/RiderFit.hpp"
#include "engine/anim/WheelSpin.hpp"
#include "engine/assets/Prefab.hpp"
#include "engine/assets/Resources.hpp"
#include "engine/assets/TextAsset.hpp"
#include "engine/core/Layers.hpp"
#include "engine/core/Node.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/ModelRenderer.hpp"
#include "engine/render/Renderer.hpp"
#include "game/GameTypes.hpp"
#include "game/Gameplay/FSM/ActionStateType.hpp"
#include "game/Gameplay/FSM/ActionStates.hpp"
#include "game/Gameplay/Harness/ChaseBot.hpp"
#include "game/Gameplay/Harness/HeadlessLevel.hpp"
#include "game/Gameplay/MBattleController.hpp"
#include "game/Gameplay/Player/Player.hpp"
#include "game/Gameplay/Role/GameRole.hpp"
#include "game/Gameplay/Vehicle/Vehicle.hpp"
#include "support/EngineTest.hpp"

namespace rc {
namespace {

constexpr const char* kVehicles[] = {"Car", "Taxi", "Van", "Pickup", "Truck", "Bus"};
constexpr float kNone = -std::numeric_limits<float>::infinity();

bool UnderRole(const Node& n) {
    for (const Node* p = &n; p; p = p->parent())
        if (p->GetComponent<GameRole>()) return true;
    return false;
}

// The highest triangle the vehicle's model draws straight under the world point (x, z);
// riders on it are not part of it.
float RoofAt(const Node& vehicle, float x, float z) {
    float best = kNone;
    for (const MeshRenderer* r : vehicle.GetComponentsInChildren<MeshRenderer>()) {
        if (UnderRole(r->node()) || r->node().name() == "BlobShadow") continue;
        DrawItem item;
        if (!r->Describe(item)) continue;
        const auto& v = item.mesh->vertices();
        const auto& t = item.mesh->triangles();
        for (size_t i = 0; i + 2 < t.size(); i += 3) {
            const Vec3 a = item.model.MultiplyPoint(v[t[i]]);
            const Vec3 b = item.model.MultiplyPoint(v[t[i + 1]]);
            const Vec3 c = item.model.MultiplyPoint(v[t[i + 2]]);
            const float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
            if (std::abs(d) < 1e-9f) continue;  // seen edge-on from above
            const float u = ((b.z - c.z) * (x - c.x) + (c.x - b.x) * (z - c.z)) / d;
            const float w = ((c.z - a.z) * (x - c.x) + (a.x - c.x) * (z - c.z)) / d;
            if (u < 0 || w < 0 || u + w > 1) continue;
            best = std::max(best, u * a.y + w * b.y + (1 - u - w) * c.y);
        }
    }
    return best;
}

// The lowest point a character's meshes reach in the world, as it is posed now.
float LowestPoint(const Node& role) {
    float low = std::numeric_limits<float>::infinity();
    for (const MeshRenderer* r : role.GetComponentsInChildren<MeshRenderer>()) {
        if (r->node().name() == "BlobShadow") continue;
        DrawItem item;
        if (!r->Describe(item)) continue;
        for (const Vec3& p : item.mesh->vertices())
            low = std::min(low, item.model.MultiplyPoint(p).y);
    }
    return low;
}

// Where a character is drawn: its figure's node, which the rider fit may have moved.
Vec3 DrawnAt(const Node& role) {
    const RiderFit* fit = role.GetComponent<RiderFit>();
    const Node* visual = fit ? fit->visual.get() : nullptr;
    return visual ? visual->position() : role.position();
}

// How far a point is outside a vehicle body's outline (its footprint), in metres.
float OutsideBody(const Node& vehicle, const Vec3& world) {
    const RideSurface* s = vehicle.GetComponent<RideSurface>();
    const Vec3 p = vehicle.InverseTransformPoint(world);
    const float dx = std::max({s->bodyMin.x - p.x, 0.0f, p.x - s->bodyMax.x});
    const float dz = std::max({s->bodyMin.z - p.z, 0.0f, p.z - s->bodyMax.z});
    return std::sqrt(dx * dx + dz * dz);
}

// Map 1 ridden by the chase bot. Gameplay keeps the rider where it touched the vehicle's
// box (beside the body, or past its bumper); the figure is drawn on the roof, its feet
// against the roof under them, and a climber against the body's side. And how far below
// the vehicle's collider top the gameplay holds a standing rider, which every vehicle
// type's roof must match.
TEST(VehicleModels, RidersStandOnTheRoofOfEveryVehicleType) {
    HeadlessLevel level(7);
    ASSERT_TRUE(level.Load({}, std::make_shared<ChaseBot>()));
    MBattleController* c = level.controller();
    float lowestAboveRoof = std::numeric_limits<float>::infinity();
    float highestAboveRoof = -std::numeric_limits<float>::infinity();
    float standBelowTop = std::numeric_limits<float>::infinity();
    float climberNearest = std::numeric_limits<float>::infinity();
    float climberFarthest = 0;
    int standing = 0, climbing = 0, settled = 0;
    bool wasClimbing = false;
    for (int f = 0; f < 60 * 90 && !level.harness()->result(); ++f) {
        level.Frame();
        Player* me = c->me();
        Vehicle* ride = me->curVehicle();
        if (!ride) {
            settled = 0;
            continue;
        }
        const Vec3 p = me->node().position();
        const Vec3 drawn = DrawnAt(me->node());
        // The figure eases to its place over a few frames after boarding and after
        // reaching the top.
        const bool climbingNow = p.y < ride->topPosY() - 0.1f;
        if (climbingNow != wasClimbing) settled = 0;
        wasClimbing = climbingNow;
        if (++settled < 20) continue;
        if (climbingNow) {
            // Near the top the figure steps over the edge onto the roof.
            if (p.y > ride->topPosY() - 0.5f) continue;
            ++climbing;
            const float out = OutsideBody(ride->node(), drawn);
            climberNearest = std::min(climberNearest, out);
            climberFarthest = std::max(climberFarthest, out);
            continue;
        }
        const ActionState* action = me->curAction();
        if (action && action->stateId() == MActionStateType::jump) continue;
        const float roof = RoofAt(ride->node(), drawn.x, drawn.z);
        ASSERT_NE(roof, kNone) << "frame " << f << ": the rider is drawn off the roof";
        ++standing;
        const float gap = LowestPoint(me->node()) - roof;
        lowestAboveRoof = std::min(lowestAboveRoof, gap);
        highestAboveRoof = std::max(highestAboveRoof, gap);
        standBelowTop = std::min(standBelowTop, ride->topPosY() - p.y);
    }
    ASSERT_GT(standing, 30) << "the bot should ride a while";
    ASSERT_GT(climbing, 10) << "and climb first";
    // At its lowest (a foot planted, the stride's bob at the bottom) the rider touches the
    // roof; the stride lifts it no more than the rig's bob.
    EXPECT_NEAR(lowestAboveRoof, 0, 0.02f);
    EXPECT_LT(highestAboveRoof, 0.02f + 0.05f);
    // A climber's centre is a torso's depth out from the side it climbs.
    EXPECT_GT(climberNearest, 0.2f);
    EXPECT_LT(climberFarthest, 0.4f);

    // Each type parked well away from the level's traffic.
    const Vec3 parking{1000, 0, 0};
    for (const char* type : kVehicles) {
        auto prefab = Resources::Load<Prefab>(std::string("Scene/Battle/Vehicles/") + type);
        ASSERT_TRUE(prefab) << type;
        Node* v = Instantiate(*prefab, parking, Quat::identity());
        ASSERT_TRUE(v) << type;
        const auto* box = v->GetComponent<BoxCollider>();
        ASSERT_TRUE(box) << type;
        const float top = box->bounds().max().y;
        // The middle of the top a rider walks along: the centre line, a metre back to half a
        // metre forward (the taxi's sign stands further forward).
        for (float z : {-1.0f, 0.0f, 0.5f})
            EXPECT_NEAR(RoofAt(*v, parking.x, z), top - standBelowTop, 0.02f)
                << type << " at z " << z;
    }
}

// Vehicles on their own, with the game's types and the project's layers.
class VehicleModelTest : public test::EngineTest {
  protected:
    VehicleModelTest() {
        RegisterGameTypes();
        auto layers = Resources::Load<TextAsset>("Settings/Layers");
        EXPECT_TRUE(layers && LayerMask::Load(nlohmann::json::parse(layers->text())));
    }
};

TEST_F(VehicleModelTest, PaintTintsOnlyThePaintOfItsOwnInstance) {
    auto car = Resources::Load<Prefab>("Scene/Battle/Vehicles/Car");
    ASSERT_TRUE(car);
    Node* a = Instantiate(car);
    Node* b = Instantiate(*a);
    auto* ra = a->GetComponent<ModelRenderer>();
    auto* rb = b->GetComponent<ModelRenderer>();
    ASSERT_TRUE(ra && rb && ra->FindPart("Paint") && rb->FindPart("Paint"));
    ra->setPaint({1, 0, 0, 1});
    rb->setPaint({0, 0, 1, 1});
    auto colour = [](ModelRenderer* r, const char* part) {
        return r->FindPart(part)->GetComponent<MeshRenderer>()->sharedMaterial()->color();
    };
    EXPECT_EQ(colour(ra, "Paint"), Color(1, 0, 0, 1));
    EXPECT_EQ(colour(rb, "Paint"), Color(0, 0, 1, 1));
    EXPECT_EQ(colour(ra, "Windows"), Color::white()) << "vertex colours carry the rest";
}

TEST_F(VehicleModelTest, WheelsRollForwardWithTheVehicleAndBackWhenItBacks) {
    for (const char* type : kVehicles) {
        Node* v =
            Instantiate(Resources::Load<Prefab>(std::string("Scene/Battle/Vehicles/") + type));
        ASSERT_TRUE(v) << type;
        auto* spin = v->GetComponent<WheelSpin>();
        ASSERT_TRUE(spin) << type;
        Frames(1);
        ASSERT_GE(spin->wheelCount(), 4u) << type;
        Node* wheel = v->GetComponent<ModelRenderer>()->FindPart("WheelL1");
        ASSERT_TRUE(wheel) << type;
        // A quarter turn forward: the top of the wheel has gone forward.
        v->setPosition(v->position() + Vec3::forward() * (spin->radius * kPi / 2));
        Frames(1);
        EXPECT_NEAR(spin->angle(), 90, 0.01f) << type;
        const Vec3 top = wheel->rotation() * Vec3::up();
        EXPECT_NEAR(top.z, 1, 1e-3f) << type;
        v->setPosition(v->position() - Vec3::forward() * (spin->radius * kPi / 2));
        Frames(1);
        EXPECT_NEAR(spin->angle(), 0, 0.01f) << type;
        Destroy(v);
        Frames(1);
    }
}

TEST_F(VehicleModelTest, ARiderIsDrawnOnTheRoofAndAClimberAtTheSideWithoutMovingEither) {
    Node* car = Instantiate(Resources::Load<Prefab>("Scene/Battle/Vehicles/Car"));
    ASSERT_TRUE(car);
    Node* rider = Node::Create("Rider");
    Node* figure = Node::Create("Figure", rider);
    rider->AddComponent<RiderFit>()->visual = Ref<Node>(figure);
    // Boarded past the front bumper, off to the right, as gameplay leaves a rider.
    rider->SetParent(car, false);
    rider->setLocalPosition({1.35f, 0.5f, 2.7f});
    Frames(60);
    EXPECT_EQ(rider->localPosition(), Vec3(1.35f, 0.5f, 2.7f)) << "gameplay's place is kept";
    Vec3 at = car->InverseTransformPoint(figure->position());
    EXPECT_NEAR(at.x, 1.2f, 0.01f) << "against the front, in line with the corner";
    EXPECT_NEAR(at.z, 2.45f + 0.3f, 0.01f);
    rider->setLocalPosition({1.35f, 1.91f, 2.7f});
    Frames(60);
    at = car->InverseTransformPoint(figure->position());
    EXPECT_NEAR(at.x, 0.9f, 0.01f) << "on the roof";
    EXPECT_NEAR(at.z, 0.95f, 0.01f);
    rider->SetParent(nullptr, true);
    Frames(60);
    EXPECT_LT((figure->position() - rider->position()).magnitude(), 0.01f)
        << "back in place off the car";
}

}  // namespace
}  // namespace rc
