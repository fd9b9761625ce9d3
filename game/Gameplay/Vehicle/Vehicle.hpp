#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/core/Node.hpp"
#include "engine/physics/Collider.hpp"
#include "game/Gameplay/Vehicle/ColliderOverlapChecker.hpp"
#include "game/Gameplay/Vehicle/Road.hpp"

namespace rc {

class ColliderTrigger;
class TrafficWatch;
class MBattleController;
class MBattleDataConfig;

// A vehicle of the traffic: drives its lane from the begin marker to the end marker and
// starts over, overtakes a slower vehicle ahead by changing to a free neighbouring lane or
// else slows to its speed, and draws characters that fall onto it toward its roof.
class Vehicle final : public Component {
    RC_COMPONENT(Vehicle, Component)

  public:
    static void DeclareFields(FieldList<Vehicle>& f);

    Vehicle();
    ~Vehicle() override;

    rc::MBattleController* mBattleController();
    Road* road() const;
    // The current lane's markers.
    Node* beginPos() const;
    Node* endPos() const;
    // World height of the top of the vehicle's body; riders climb up to it.
    float topPosY() const;
    bool started() const { return m_Started; }
    Road* roadToChange() const;
    ColliderOverlapChecker* leftChecker() const;
    ColliderOverlapChecker* rightChecker() const;

    // Applies the level's speed factor; the result is the speed every lane change restores.
    void Init(MBattleDataConfig* dataConfig);
    void OnGameStart() { m_Started = true; }
    // Drops back to the vehicle's own speed and heads for the lane with that id; a lane the
    // level does not have is not driven to.
    void ChangeRoad(int road);

    void Awake() override;
    // Leaves the lane markers behind and builds the four checkers.
    void Start() override;
    void Update() override;

    // Units per second; the level asset may override it.
    float speed = 4;

  private:
    void BuildCheckers();
    void OnFrontStay(ColliderTrigger& checker, Collider& other);
    void OnLandStay(ColliderTrigger& checker, Collider& other);
    // Whether the lane on that side holds anything on the checker's layers, now.
    bool LaneBusy(ColliderOverlapChecker* checker);
    // Shares the traffic of the vehicles under the same lanes, made by the first to ask.
    void JoinTraffic();

    Ref<rc::MBattleController> m_BattleContorller;
    Ref<Road> m_Road;
    float m_InitSpeed = 0;
    Ref<Road> m_RoadToChange;
    Ref<BoxCollider> m_BoxCollider;
    Ref<ColliderOverlapChecker> m_LeftChecker;
    Ref<ColliderOverlapChecker> m_RightChecker;
    bool m_Started = false;
    // The level's traffic, shared by its vehicles: what the side checkers are sampled
    // against, and the watch over the front checkers.
    std::shared_ptr<TrafficWatch> m_Traffic;
    // The level's lane ids (bit n for lane n) and its far edge, gathered on first use: a
    // level's lanes stay as they are while it plays.
    struct LaneSet {
        uint64_t ids = 0;
        int farEdge = 4;
        bool Has(int id) const { return id < 1 || id > 63 || (ids >> id & 1u) != 0; }
    };
    std::optional<LaneSet> m_Lanes;
};

}  // namespace rc
