#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/assets/Resources.hpp"
#include "engine/assets/TextAsset.hpp"
#include "engine/core/Layers.hpp"
#include "engine/core/Node.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Random.hpp"
#include "framework/Anim/ZRoleAnim.hpp"
#include "framework/Anim/ZTransformAnim.hpp"
#include "framework/Anim/ZTranslateAnim.hpp"
#include "framework/Utils/GameDebug.hpp"
#include "game/Battle/BattleData.hpp"
#include "game/Battle/MBattle3DScene.hpp"
#include "game/Battle/MBattleDataConfig.hpp"
#include "game/Gameplay/Enemy/Enemy.hpp"
#include "game/Gameplay/FSM/ActionState.hpp"
#include "game/Gameplay/FSM/PlayerActionFSM.hpp"
#include "game/Gameplay/MBattleController.hpp"
#include "game/Gameplay/Player/Player.hpp"
#include "game/Gameplay/Role/RagdollCtrl.hpp"
#include "game/Gameplay/Trigger/BattleResultChecker.hpp"
#include "game/Gameplay/Trigger/ResultChecker.hpp"
#include "game/Gameplay/Vehicle/Road.hpp"
#include "game/Gameplay/Vehicle/Vehicle.hpp"
#include "support/EngineTest.hpp"

namespace rc::test {

// A level as the battle scene builds it: the controller's node, the map under it, and the
// map's logic-items node holding whatever a test adds. Layers come from the project's
// table; the process-wide settings a level changes are put back afterwards.
class TestLevel : public EngineTest {
  protected:
    static constexpr Vec3 kCarSize{2, 1, 4};
    static constexpr Vec3 kCarCenter{0, 0.5f, 0};

    TestLevel() : devLog_(GameDebug::developmentLog()) {
        auto layers = Resources::Load<TextAsset>("Settings/Layers");
        EXPECT_TRUE(layers);
        if (layers) {
            EXPECT_TRUE(LayerMask::Load(nlohmann::json::parse(layers->text())));
        }
        GameDebug::setDevelopmentLog(true);

        controllerNode = Node::Create("BattleController");
        Node* map = Node::Create("Map", controllerNode);
        logic = Node::Create("LogicObjects", map);
        scene3D = map->AddComponent<MBattle3DScene>();
        controller = controllerNode->AddComponent<MBattleController>();
        config = Node::Create("Config")->AddComponent<MBattleDataConfig>();
        config->vehicleSpeedFactor = 1;
    }

    ~TestLevel() override {
        GameDebug::setDevelopmentLog(devLog_);
        Physics::ResetSettings();
    }

    // A lane along +z at world x, with its begin and end markers at the given z unless
    // `withMarkers` is false.
    Road* AddRoad(int id, float x, float beginZ = -100, float endZ = 100, bool withMarkers = true) {
        Node* n = Node::Create("Road" + std::to_string(id), logic);
        n->setPosition({x, 0, 0});
        auto* road = n->AddComponent<Road>();
        road->roadId = id;
        if (withMarkers) {
            road->beginPos = Node::Create("Begin", n);
            road->beginPos->setPosition({x, 0, beginZ});
            road->endPos = Node::Create("End", n);
            road->endPos->setPosition({x, 0, endZ});
        }
        return road;
    }

    // A vehicle on `road` at world `pos`, with its body box on the node and a kinematic
    // body, as vehicle assets have them.
    Vehicle* AddVehicle(Road* road, const std::string& name, const Vec3& pos, float speed,
                        const Vec3& size = kCarSize, const Vec3& center = kCarCenter) {
        Node* n = Node::Create(name, &road->node());
        n->setLayer(MBattleController::layerCar());
        n->setPosition(pos);
        n->AddComponent<Rigidbody>()->setIsKinematic(true);
        auto* box = n->AddComponent<BoxCollider>();
        box->setSize(size);
        box->setCenter(center);
        auto* vehicle = n->AddComponent<Vehicle>();
        vehicle->speed = speed;
        return vehicle;
    }

    // Something on the "Car" layer that is not a vehicle: enough to fill a lane.
    Node* AddCarBlock(const std::string& name, const Vec3& pos) {
        Node* n = Node::Create(name, logic);
        n->setLayer(MBattleController::layerCar());
        n->setPosition(pos);
        auto* box = n->AddComponent<BoxCollider>();
        box->setSize(kCarSize);
        box->setCenter(kCarCenter);
        return n;
    }

    // A character body as the character assets have it: a capsule and a kinematic body on
    // the node, so it stays where a test puts it.
    template <class T>
    T* AddRole(const std::string& name, const Vec3& pos, const std::string& layer) {
        Node* n = Node::Create(name, logic);
        n->setLayer(LayerMask::NameToLayer(layer));
        n->setPosition(pos);
        n->AddComponent<Rigidbody>()->setIsKinematic(true);
        n->AddComponent<CapsuleCollider>();
        return n->AddComponent<T>();
    }

    void InitLevel(int level = 1, int mapId = 1) {
        auto record = std::make_shared<GameBattleData>();
        record->level = level;
        record->mapId = mapId;
        controller->InitBattle(record, 1, scene3D, config);
    }

    // The number of captured lines that contain `text`.
    int CountLog(const std::string& text) const {
        int n = 0;
        for (const LogRecord& r : log.records())
            if (r.message.find(text) != std::string::npos) ++n;
        return n;
    }

    // Runs single frames until a line containing `text` has been logged; false after
    // `maxFrames` frames without one.
    bool FramesUntilLogged(const std::string& text, int maxFrames = 10) {
        for (int i = 0; i < maxFrames; ++i) {
            Frames(1);
            if (CountLog(text) > 0) return true;
        }
        return false;
    }

    LogCapture log;
    Node* controllerNode = nullptr;
    Node* logic = nullptr;
    MBattle3DScene* scene3D = nullptr;
    MBattleController* controller = nullptr;
    MBattleDataConfig* config = nullptr;

  private:
    bool devLog_;
};

// The first seed whose first draw of the lane choice goes right (`right`) or left.
inline std::uint32_t SeedForLaneChoice(bool right) {
    for (std::uint32_t seed = 1;; ++seed) {
        RandomGenerator g(seed);
        if ((g.Range(0.0f, 100.0f) > 50) == right) return seed;
    }
}

}  // namespace rc::test
