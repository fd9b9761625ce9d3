#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"

namespace rc {

// One player taking part in a level; the game always has exactly one, the local player.
struct BattlePlayerData {
    int64_t playerId = 0;  // the profile id, widened
    std::string name;
    int roleId = 0;  // the character role chosen in the profile

    // "Id:{0}  roleId:{1}"
    std::string ToString() const;
};
std::string ToString(const BattlePlayerData& player);

// The level record the game shell builds and the level display consumes.
class BattleData {
  public:
    virtual ~BattleData() = default;

    // "level:{0}  mapId:{1}  players:{2}"
    virtual std::string ToString() const;

    int level = 0;
    // Selects the map asset (Battle3DScene::GetMapPrefabPath).
    int mapId = 0;
    std::vector<BattlePlayerData> players;
};

class GameBattleData : public BattleData {
  public:
    // The level is entered for the first time.
    bool firstTimeLevelGame = true;
};

// The local player's part of an outcome; no part of the game fills one.
struct BattleResultUser {
    int64_t userId = 0;
    std::string name;
    int roleId = 0;
    int skinIndex = 0;
    int lv = 0;
    int getCoin = 0;
    int getDiamond = 0;
};

// The outcome the level controller hands to its listener and to the result screen.
struct BattleResult {
    int level = 0;
    int mapId = 0;
    // Also the coin reward of a win.
    float score = 0;
    bool win = false;
    int star = 0;
    std::shared_ptr<BattleResultUser> me;
};

// A map description; no part of the game fills one.
class BattleMapData {
  public:
    int mapId() const { return m_MapId; }
    void setMapId(int value) { m_MapId = value; }
    int targetScore() const { return m_TargetScore; }
    void setTargetScore(int value) { m_TargetScore = value; }
    int limitTime() const { return m_LimitTime; }
    void setLimitTime(int value) { m_LimitTime = value; }
    float minX() const { return m_MinX; }
    void setMinX(float value) { m_MinX = value; }
    float maxX() const { return m_MaxX; }
    void setMaxX(float value) { m_MaxX = value; }
    float minZ() const { return m_MinZ; }
    void setMinZ(float value) { m_MinZ = value; }
    float maxZ() const { return m_MaxZ; }
    void setMaxZ(float value) { m_MaxZ = value; }
    float noBugAreaMinX() const { return m_NoBugAreaMinX; }
    void setNoBugAreaMinX(float value) { m_NoBugAreaMinX = value; }
    float noBugAreaMaxX() const { return m_NoBugAreaMaxX; }
    void setNoBugAreaMaxX(float value) { m_NoBugAreaMaxX = value; }
    float noBugAreaMinZ() const { return m_NoBugAreaMinZ; }
    void setNoBugAreaMinZ(float value) { m_NoBugAreaMinZ = value; }
    float noBugAreaMaxZ() const { return m_NoBugAreaMaxZ; }
    void setNoBugAreaMaxZ(float value) { m_NoBugAreaMaxZ = value; }

  private:
    int m_MapId = 0;
    int m_TargetScore = 0;
    int m_LimitTime = 0;
    float m_MinX = 0, m_MaxX = 0, m_MinZ = 0, m_MaxZ = 0;
    float m_NoBugAreaMinX = 0, m_NoBugAreaMaxX = 0, m_NoBugAreaMinZ = 0, m_NoBugAreaMaxZ = 0;
};

// A serialisable vector.
struct Vector3Data {
    Vector3Data() = default;
    Vector3Data(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    // z = 0.
    explicit Vector3Data(const Vec2& v) : x(v.x), y(v.y), z(0) {}
    explicit Vector3Data(const Vec3& v) : x(v.x), y(v.y), z(v.z) {}
    // z is dropped.
    explicit operator Vec2() const { return {x, y}; }
    explicit operator Vec3() const { return {x, y, z}; }

    float x = 0;
    float y = 0;
    float z = 0;
};

}  // namespace rc
