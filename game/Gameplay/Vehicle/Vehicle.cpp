#include "game/Gameplay/Vehicle/Vehicle.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.hpp"
#include "engine/core/Layers.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/platform/Random.hpp"
#include "framework/Anim/ZRoleAnim.hpp"
#include "framework/Anim/ZTransformAnim.hpp"
#include "framework/Anim/ZTranslateAnim.hpp"
#include "framework/Utils/GameDebug.hpp"
#include "game/Battle/MBattleDataConfig.hpp"
#include "game/Gameplay/Enemy/Enemy.hpp"
#include "game/Gameplay/MBattleController.hpp"
#include "game/Gameplay/Player/Player.hpp"
#include "game/Gameplay/Role/ColliderTrigger.hpp"
#include "game/Gameplay/Role/RagdollCtrl.hpp"
#include "game/Gameplay/Trigger/BattleResultChecker.hpp"
#include "game/Gameplay/Trigger/ResultChecker.hpp"
#include "game/Gameplay/Vehicle/ColliderOverlapChecker.hpp"
#include "game/Gameplay/Vehicle/Road.hpp"
#include "game/Gameplay/Vehicle/TrafficIndex.hpp"
#include "game/Gameplay/Vehicle/TrafficWatch.hpp"

namespace rc {

namespace {

// A new trigger box under the vehicle, placed once in world space; from then on it moves
// with the vehicle.
BoxCollider* AddCheckerBox(Node& vehicle, const char* name, const Vec3& worldPosition,
                           const Vec3& size, const Vec3& center) {
    Node* checker = Node::Create(name, &vehicle);
    // The checkers only need to meet vehicles and characters; on a layer of their own the
    // broad phase keeps them away from the ground, the markers and one another.
    if (const int layer = LayerMask::NameToLayer("VehicleChecker"); layer >= 0)
        checker->setLayer(layer);
    checker->setPosition(worldPosition);
    auto* box = checker->AddComponent<BoxCollider>();
    box->setIsTrigger(true);
    box->setSize(size);
    box->setCenter(center);
    return box;
}

}  // namespace

void Vehicle::DeclareFields(FieldList<Vehicle>& f) {
    f.Add("speed", &Vehicle::speed);
}

Vehicle::Vehicle() = default;
Vehicle::~Vehicle() = default;

MBattleController* Vehicle::mBattleController() {
    if (!m_BattleContorller)
        m_BattleContorller = node().GetComponentInParent<rc::MBattleController>(true);
    return m_BattleContorller.get();
}

Road* Vehicle::road() const {
    return m_Road.get();
}
Road* Vehicle::roadToChange() const {
    return m_RoadToChange.get();
}
ColliderOverlapChecker* Vehicle::leftChecker() const {
    return m_LeftChecker.get();
}
ColliderOverlapChecker* Vehicle::rightChecker() const {
    return m_RightChecker.get();
}

Node* Vehicle::beginPos() const {
    Road* r = m_Road.get();
    return r ? r->beginPos.get() : nullptr;
}

Node* Vehicle::endPos() const {
    Road* r = m_Road.get();
    return r ? r->endPos.get() : nullptr;
}

float Vehicle::topPosY() const {
    const BoxCollider* box = m_BoxCollider.get();
    return box ? box->bounds().max().y : node().position().y;
}

void Vehicle::Init(MBattleDataConfig* dataConfig) {
    if (dataConfig) speed *= dataConfig->vehicleSpeedFactor;
    m_InitSpeed = speed;
}

void Vehicle::Awake() {
    // Inactive ancestors count: a level's nodes are not yet marked active while it is
    // being created.
    m_Road = node().GetComponentInParent<Road>(true);
    m_BoxCollider = GetComponent<BoxCollider>();
}

void Vehicle::Start() {
    // The markers stay where the level put them while the vehicle moves away.
    if (Node* begin = beginPos()) begin->SetParent(node().parent(), true);
    if (Node* end = endPos()) end->SetParent(node().parent(), true);
    BuildCheckers();
}

void Vehicle::BuildCheckers() {
    const Vec3 pos = node().position();
    const BoxCollider* body = m_BoxCollider.get();
    // A vehicle without its body box gets checkers around a point, rather than none.
    const Bounds bounds = body ? body->bounds() : Bounds(pos, Vec3::zero());
    const Vec3 bodySize = body ? body->size() : Vec3::zero();
    const Vec3 bodyCenter = body ? body->center() : Vec3::zero();
    const float s = speed;

    BoxCollider* front =
        AddCheckerBox(node(), "FrontChecker", {pos.x, pos.y + 1, bounds.max().z + s * 0.5f},
                      {3, 1, s * 0.5f}, Vec3::zero());
    auto* frontTrigger = front->node().AddComponent<ColliderTrigger>();
    frontTrigger->onTriggerStay = [this](ColliderTrigger& checker, Collider& other) {
        OnFrontStay(checker, other);
    };
    // The vehicles it holds are told by the traffic's watch, the rest by the world.
    JoinTraffic();
    if (m_Traffic) m_Traffic->Watch(*this, *front, *frontTrigger);

    // The side checkers reach over the neighbouring lanes, where they would meet every
    // vehicle passing by, yet they are read only when a slower vehicle is ahead: they are
    // sampled then (LaneBusy) instead of following the traffic every step, their boxes and
    // bodies kept out of the physics world.
    const int carMask = rc::MBattleController::layerCarMask();
    const auto sideChecker = [&](const char* name, float dx) {
        BoxCollider* box = AddCheckerBox(node(), name, {pos.x + dx, pos.y + 1, pos.z + 5},
                                         {1, 1, 10}, Vec3::zero());
        box->setEnabled(false);
        auto* checker = box->node().AddComponent<ColliderOverlapChecker>();
        checker->checkLayerMask = carMask;
        if (auto* body = box->node().GetComponent<Rigidbody>()) body->setEnabled(false);
        return checker;
    };
    m_LeftChecker = sideChecker("LeftChecker", -5);
    m_RightChecker = sideChecker("RightChecker", 5);

    BoxCollider* land = AddCheckerBox(node(), "LandChecker", {pos.x, pos.y + 9, pos.z},
                                      {bodySize.x, bodySize.y * 2, bodySize.z}, bodyCenter);
    land->node().setLocalScale(Vec3::one());
    land->node().AddComponent<ColliderTrigger>()->onTriggerStay =
        [this](ColliderTrigger& checker, Collider& other) { OnLandStay(checker, other); };
}

void Vehicle::OnFrontStay(ColliderTrigger& /*checker*/, Collider& other) {
    if (m_RoadToChange) return;
    const int layer = other.node().layer();
    if (layer == rc::MBattleController::layerCar()) {
        const Vehicle* ahead = other.GetComponent<Vehicle>();
        const Road* current = m_Road.get();
        // Measured by the vehicle's own speed, not the current one: a vehicle that has slowed
        // behind another still wants to pass it and changes lane once a neighbour frees up.
        if (!ahead || !current || !(m_InitSpeed > ahead->speed)) return;
        const int id = current->roadId;
        // Lanes count from 1 and the far edge is the level's highest lane (lane 4 on a level of
        // fewer: a vehicle on lane 3 of three still draws lane 4, which is dropped). A lane id
        // missing inside that range (the maps leave one out across the rival's path) is an
        // edge too, or a vehicle beside it would keep choosing the missing lane and never slow.
        if (!m_Lanes)
            if (MBattleController* controller = mBattleController()) {
                LaneSet lanes;
                for (const Ref<Road>& r : controller->roads()) {
                    if (!r) continue;
                    lanes.farEdge = std::max(lanes.farEdge, r->roadId);
                    if (r->roadId >= 1 && r->roadId <= 63) lanes.ids |= uint64_t{1} << r->roadId;
                }
                m_Lanes = lanes;
            }
        const int farEdge = m_Lanes ? m_Lanes->farEdge : 4;
        const bool hasLeft = id - 1 >= 1 && (!m_Lanes || m_Lanes->Has(id - 1));
        const bool hasRight = !m_Lanes || id + 1 >= farEdge || m_Lanes->Has(id + 1);
        const bool nearEdge = id == 1 || !hasLeft;
        const bool farSide = id >= farEdge || !hasRight;
        // The outer lanes have one neighbour only; the other side is never looked at.
        const bool leftBusy = !nearEdge && LaneBusy(m_LeftChecker.get());
        const bool rightBusy = !farSide && LaneBusy(m_RightChecker.get());
        const auto slowDown = [&] { speed = ahead->speed; };
        if (nearEdge && farSide) {
            slowDown();
        } else if (nearEdge) {
            if (rightBusy)
                slowDown();
            else
                ChangeRoad(id + 1);
        } else if (farSide) {
            if (leftBusy)
                slowDown();
            else
                ChangeRoad(id - 1);
        } else if (!leftBusy && !rightBusy) {
            ChangeRoad(Random::Range(0.0f, 100.0f) > 50 ? id + 1 : id - 1);
        } else if (leftBusy && !rightBusy) {
            ChangeRoad(id + 1);
        } else if (!leftBusy && rightBusy) {
            ChangeRoad(id - 1);
        } else {
            slowDown();
        }
    } else if (layer == rc::MBattleController::layerPlayer()) {
        // After the level the traffic keeps going, except in front of the player.
        MBattleController* controller = mBattleController();
        if (other.GetComponent<Player>() && controller && controller->gameEnd()) m_Started = false;
    }
}

bool Vehicle::LaneBusy(ColliderOverlapChecker* checker) {
    if (!checker) return false;
    JoinTraffic();
    if (!m_Traffic) return false;
    return checker->Occupied(m_Traffic->traffic());
}

void Vehicle::JoinTraffic() {
    if (m_Traffic) return;
    // The traffic is what the level holds under its lanes' parent (levels make no vehicles
    // later on; one that comes later joins its lanes' traffic). The first vehicle to ask
    // makes it for all of them.
    const Road* road = m_Road.get();
    const Node* lanes = road && road->node().parent() ? road->node().parent() : node().parent();
    const std::vector<Vehicle*> vehicles =
        lanes ? lanes->GetComponentsInChildren<Vehicle>(true) : std::vector<Vehicle*>{};
    for (const Vehicle* v : vehicles)
        if (v->m_Traffic) {
            m_Traffic = v->m_Traffic;
            return;
        }
    m_Traffic = std::make_shared<TrafficWatch>(Engine::current(), lanes);
    for (Vehicle* v : vehicles)
        if (!v->m_Traffic) v->m_Traffic = m_Traffic;
}

void Vehicle::ChangeRoad(int road) {
    speed = m_InitSpeed;
    const Road* current = m_Road.get();
    GameDebug::LogShowy(fmt::format("{0} change from road {1} to {2}", node().name(),
                                    current ? current->roadId : 0, road));
    m_RoadToChange = nullptr;
    if (MBattleController* controller = mBattleController()) {
        for (const Ref<Road>& candidate : controller->roads()) {
            if (candidate && candidate->roadId == road) {
                m_RoadToChange = candidate;
                break;
            }
        }
    }
}

void Vehicle::Update() {
    Node* begin = beginPos();
    Node* end = endPos();
    if (!m_Started || !begin || !end) return;
    const Vec3 pos = node().position();
    const float step = speed * Time::deltaTime();
    if (Road* target = m_RoadToChange.get()) {
        const float dx = target->node().position().x - pos.x;
        if (std::abs(dx) <= 0.25f) {
            node().SetParent(&target->node(), true);
            m_Road = target;
            m_RoadToChange = nullptr;
            return;
        }
        // Drifting sideways while still going forward along the lane direction.
        const Vec3 drift = Vec3(dx > 0 ? 0.5f : -0.5f, 0, 1).normalized();
        node().setPosition(pos + drift * step);
        return;
    }
    const Vec3 d = end->position() - pos;
    if (Vec3(d.x, 0, d.z).magnitude() > 0.5f) {
        const Vec3 n = d.normalized();
        node().setPosition(pos + Vec3(n.x, 0, n.z) * step);
    } else {
        node().setPosition({begin->position().x, pos.y, begin->position().z});
    }
}

void Vehicle::OnLandStay(ColliderTrigger& /*checker*/, Collider& other) {
    GameRole* role = other.GetComponent<GameRole>();
    if (!role || role->curVehicle()) return;
    Node& character = role->node();
    if (!(character.position().y > topPosY())) return;
    GameDebug::LogError(character.name() + " on land");
    character.setPosition(Vec3::Lerp(character.position(), node().position(), 0.025f));
}

}  // namespace rc
