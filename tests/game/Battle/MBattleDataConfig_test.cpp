/*
 * Checks the level table component: looking up entries by position, the defaults of its tuning
 * values, and reading the table from JSON through the type's field description.
 */
#include "game/Battle/MBattleDataConfig.hpp"

#include <gtest/gtest.h>

#include "engine/platform/Log.hpp"
#include "support/EngineTest.hpp"

namespace rc {
namespace {

using MBattleDataConfigTest = test::EngineTest;

TEST_F(MBattleDataConfigTest, LevelsAreFoundByPositionAndOutsideTheTableLogged) {
    auto* config = Node::Create("Game")->AddComponent<MBattleDataConfig>();
    // The second entry carries level 7 on purpose. Positions count from 1, so GetLevel(2) returns
    // this entry, and a lookup that compared the level field would find nothing.
    config->levels = {{1, 60}, {7, 70}, {3, 80}};
    ASSERT_NE(config->GetLevel(2), nullptr);
    EXPECT_EQ(config->GetLevel(2)->limitTime, 70) << "the entry's own level is not compared";
    EXPECT_EQ(config->GetLevel(3)->level, 3);
    LogCapture log;
    EXPECT_EQ(config->GetLevel(4), nullptr);
    EXPECT_EQ(config->GetLevel(0), nullptr);
    // Both ends of the range are covered. Each failed lookup logs the requested number and the
    // table's length, in call order.
    EXPECT_EQ(log.errors(),
              (std::vector<std::string>{"id:4   arr length:3", "id:0   arr length:3"}));
    config->levels.clear();
    EXPECT_EQ(config->GetLevel(1), nullptr);
    EXPECT_EQ(config->loopMaxLevel, 4);
    EXPECT_FLOAT_EQ(config->feverTime, 10);
    EXPECT_FLOAT_EQ(config->vehicleSpeedFactor, 2);
}

TEST_F(MBattleDataConfigTest, TheTableReadsFromTheSceneAsset) {
    auto tmpl = Node::CreateDetached("Game");
    auto* config = tmpl->AddComponent<MBattleDataConfig>();
    // The resolver answers null to every reference, which is enough because the table holds plain
    // numbers.
    const LoadContext ctx(tmpl.get(), [](std::string_view, std::type_index) { return nullptr; });
    MBattleDataConfig::StaticType().FindField("levels")->read(
        *config, nlohmann::json::parse(R"([{"level": 1, "limitTime": 45}, {"level": 2}])"), ctx);
    ASSERT_EQ(config->levels.size(), 2u);
    EXPECT_EQ(config->levels[0].limitTime, 45);
    // A missing key is accepted and leaves 0, whereas a value of the wrong type, as below, throws.
    EXPECT_EQ(config->levels[1].limitTime, 0);
    EXPECT_THROW(MBattleDataConfig::StaticType().FindField("levels")->read(
                     *config, nlohmann::json::parse(R"([{"level": "x"}])"), ctx),
                 std::exception);
}

}  // namespace
}  // namespace rc
