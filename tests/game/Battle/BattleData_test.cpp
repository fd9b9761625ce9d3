/*
 * Checks the plain battle records without starting the engine: their text forms, their default
 * values and the conversions between the stored vector and the engine's vectors. It also checks
 * how a map number becomes a prefab path.
 */
#include "game/Battle/BattleData.hpp"

#include <gtest/gtest.h>

#include <string>

#include "game/Battle/Battle3DScene.hpp"

namespace rc {
namespace {

TEST(BattleDataTest, TextFormsListThePlayers) {
    BattleData data;
    data.level = 3;
    data.mapId = 7;
    EXPECT_EQ(data.ToString(), "level:3  mapId:7  players:[]");
    // The second id is 2 to the power of 32, which a 32-bit field could not hold. The strings in
    // the middle do not appear in the text form.
    data.players = {{1, "", 1}, {4294967296LL, "x", 0}};
    EXPECT_EQ(data.players[0].ToString(), "Id:1  roleId:1");
    // A separator follows every player, the last one included, so the list closes with ", ]".
    EXPECT_EQ(data.ToString(),
              "level:3  mapId:7  players:[Id:1  roleId:1, Id:4294967296  roleId:0, ]");
}

TEST(BattleDataTest, ARecordDefaultsToAFirstEntryAndAnEmptyOutcome) {
    GameBattleData data;
    EXPECT_TRUE(data.firstTimeLevelGame);
    BattleResult result;
    EXPECT_EQ(result.me, nullptr);
    EXPECT_FALSE(result.win);
}

TEST(BattleDataTest, Vector3DataConvertsToAndFromVectors) {
    const Vector3Data fromPlane(Vec2{1.5f, -2});
    // Going from two components to three fills z with 0. The way back drops z, so (1, 2, 3)
    // becomes (1, 2).
    EXPECT_EQ(fromPlane.z, 0);
    const Vector3Data v(1, 2, 3);
    const Vec2 flat = static_cast<Vec2>(v);
    EXPECT_EQ(flat.x, 1);
    EXPECT_EQ(flat.y, 2);
    const Vec3 full = static_cast<Vec3>(Vector3Data(Vec3{4, 5, 6}));
    EXPECT_EQ(full.x, 4);
    EXPECT_EQ(full.y, 5);
    EXPECT_EQ(full.z, 6);
}

TEST(BattleDataTest, MapPathsHaveAtLeastTwoDigits) {
    // Numbers below ten get a leading zero, so 7 becomes "07". Longer ones are not cut, so 100
    // stays "100".
    const std::pair<int, const char*> cases[] = {{1, "01"},  {3, "03"},  {7, "07"},
                                                 {10, "10"}, {12, "12"}, {100, "100"}};
    for (const auto& [mapId, digits] : cases)
        EXPECT_EQ(Battle3DScene::GetMapPrefabPath(mapId),
                  std::string("Scene/Battle/场景/") + digits + ".prefab");
}

}  // namespace
}  // namespace rc
