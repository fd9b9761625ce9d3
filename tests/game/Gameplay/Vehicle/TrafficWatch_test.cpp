#include "game/Gameplay/Vehicle/TrafficWatch.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Node.hpp"
#include "engine/host/HeadlessHost.hpp"
#include "engine/physics/Collider.hpp"
#include "game/Battle/Battle3DScene.hpp"
#include "game/Gameplay/Harness/HeadlessLevel.hpp"
#include "game/Gameplay/MBattleController.hpp"
#include "game/Gameplay/Role/ColliderTrigger.hpp"
#include "game/Gameplay/Vehicle/Vehicle.hpp"

namespace rc {
namespace {

// Map 1 with its traffic made `total` vehicles: copies of the shipped ones on their lanes,
// squeezed into the first 150 units of road, so that most of them queue behind one another,
// change lanes and draw lanes at random. A collider on the car layer is added far off the
// road: a box, which the watch takes as traffic, or a ball, which it cannot stand in for.
void DenseTraffic(MBattle3DScene& map, int total, bool ballOffRoad) {
    Node* logic = map.logicItemsParent();
    ASSERT_NE(logic, nullptr);
    const std::vector<Vehicle*> shipped = logic->GetComponentsInChildren<Vehicle>(true);
    ASSERT_FALSE(shipped.empty());
    const int n = static_cast<int>(shipped.size());
    for (int i = 0; i < total - n; ++i) {
        Vehicle* vehicle = shipped[static_cast<size_t>(i % n)];
        Node* copy = Instantiate(vehicle->node(), vehicle->node().parent(), true);
        Vec3 p = copy->position();
        p.z = -25 + std::fmod(p.z + 25 + 17.0f * static_cast<float>(1 + i / n), 150.0f);
        copy->setPosition(p);
    }
    Node* far = Node::Create("FarOff", logic);
    far->setLayer(MBattleController::layerCar());
    far->setPosition({1000, 0, 0});
    if (ballOffRoad)
        far->AddComponent<SphereCollider>();
    else
        far->AddComponent<BoxCollider>();
}

struct Played {
    std::vector<std::string> told;  // "<frame> <call-in> <checker's vehicle> <other>"
    uint64_t digest = 0;
    int watched = 0;  // front checkers kept out of the world by the watch
};

// Plays the level for `frames` frames and writes down what every front checker is told about
// vehicles.
Played Play(bool ballOffRoad, int frames) {
    HeadlessLevel level(11);
    LevelHarness::Options options;
    options.prepareMap = [&](MBattle3DScene& map) { DenseTraffic(map, 60, ballOffRoad); };
    EXPECT_TRUE(level.Load(options));
    Played played;
    int frame = 0;
    level.Frame();  // the vehicles build their checkers at their start
    for (Vehicle* v : level.controller()->node().GetComponentsInChildren<Vehicle>()) {
        Node* front = v->node().Find("FrontChecker");
        EXPECT_NE(front, nullptr);
        if (!front) continue;
        if (!front->GetComponent<BoxCollider>()->enabled()) ++played.watched;
        auto* trigger = front->GetComponent<ColliderTrigger>();
        const auto note = [&played, &frame, name = v->node().name()](const char* what,
                                                                     Collider& other) {
            if (other.node().layer() == MBattleController::layerCar())
                played.told.push_back(std::to_string(frame) + " " + what + " " + name + " " +
                                      other.node().name());
        };
        trigger->onTriggerEnter = [note](ColliderTrigger&, Collider& o) { note("enter", o); };
        trigger->onTriggerExit = [note](ColliderTrigger&, Collider& o) { note("exit", o); };
        trigger->onTriggerStay = [note, react = trigger->onTriggerStay](ColliderTrigger& t,
                                                                        Collider& o) {
            note("stay", o);
            react(t, o);
        };
    }
    for (frame = 1; frame < frames; ++frame) level.Frame();
    played.digest = SceneDigest(level.engine());
    return played;
}

// The watch tells the front checkers what the physics world told them when it held their
// pairs: the same enters, stays and exits, each at the same step and in the same order, so
// the traffic ends where it would. Copies of the shipped vehicles have the same names, so a
// difference in which copy is met shows in the state of the traffic at the end.
TEST(TrafficWatch, TellsTheFrontCheckersWhatTheWorldWould) {
    const Played world = Play(true, 900);
    const Played watched = Play(false, 900);
    EXPECT_EQ(world.watched, 0);
    EXPECT_EQ(watched.watched, 60);
    // Enough happens to tell the two apart.
    const auto count = [](const Played& p, const char* what) {
        return std::count_if(p.told.begin(), p.told.end(), [&](const std::string& s) {
            return s.find(what) != std::string::npos;
        });
    };
    EXPECT_GT(count(world, " stay "), 2000);
    EXPECT_GT(count(world, " enter "), 30);
    EXPECT_GT(count(world, " exit "), 30);
    for (size_t i = 0; i < std::min(world.told.size(), watched.told.size()); ++i)
        ASSERT_EQ(world.told[i], watched.told[i]) << "at entry " << i;
    EXPECT_EQ(world.told.size(), watched.told.size());
    EXPECT_EQ(world.digest, watched.digest);
}

}  // namespace
}  // namespace rc
