#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace rc {

// One recorded operation of the rival, applied on exactly the level frame it was made on.
struct EnemyAIOpt {
    static constexpr int OptType_Move = 0;
    static constexpr int OptType_Stop = 1;

    EnemyAIOpt() = default;
    EnemyAIOpt(int frame, int optType, float moveOptX, float moveOptY, float moveOptZ)
        : frame(frame),
          optType(optType),
          moveOptX(moveOptX),
          moveOptY(moveOptY),
          moveOptZ(moveOptZ) {}

    int frame = 0;
    int optType = OptType_Move;
    float moveOptX = 0;
    float moveOptY = 0;
    float moveOptZ = 0;
};

// One run of the rival on one map.
struct EnemyAIData {
    int mapId = 0;
    // How many recordings the file already had when this one was made.
    int id = 0;
    std::vector<EnemyAIOpt> opts;
};

// Every recording of every map, as stored in "Data/AIDataFile".
struct AIDataFile {
    std::vector<EnemyAIData> datas;
    int dataCount() const { return static_cast<int>(datas.size()); }
};

// Members are written in their declared order; `dataCount` is written and never read.
void to_json(nlohmann::ordered_json& j, const EnemyAIOpt& opt);
void to_json(nlohmann::ordered_json& j, const EnemyAIData& data);
void to_json(nlohmann::ordered_json& j, const AIDataFile& file);
// Missing members keep their defaults; a member of the wrong type, or a number the member
// cannot hold, throws, like any text that is not a recordings file.
void from_json(const nlohmann::json& j, EnemyAIOpt& opt);
void from_json(const nlohmann::json& j, EnemyAIData& data);
void from_json(const nlohmann::json& j, AIDataFile& file);

// Compact JSON text of the whole file.
std::string SerializeAIDataFile(const AIDataFile& file);
// Throws on text that is not JSON or not a recordings file.
AIDataFile ParseAIDataFile(const std::string& text);

}  // namespace rc
