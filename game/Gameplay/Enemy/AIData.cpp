/*
 * Converts the rival's recordings between structs and JSON text. Writing goes through
 * ordered_json, which keeps insertion order, while reading goes through plain json and looks
 * members up by name. The library finds the to_json and from_json overloads by argument type, so
 * converting the file converts its recordings and their operations in turn.
 */
#include "game/Gameplay/Enemy/AIData.hpp"

#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <type_traits>

namespace rc {

namespace {
// Serves members that are not plain numbers, here the vectors. A number matches both templates,
// and the constraint on the second makes it the preferred one.
template <class T>
void ReadMember(const nlohmann::json& j, const char* name, T& out) {
    if (auto it = j.find(name); it != j.end()) it->get_to(out);
}

// Numbers outside what the member can hold make the file unreadable rather than wrap or
// overflow (a float beyond its range would even be written back as null).
template <class T>
requires std::is_arithmetic_v<T>
void ReadMember(const nlohmann::json& j, const char* name, T& out) {
    auto it = j.find(name);
    if (it == j.end()) return;
    if (!it->is_number()) throw std::invalid_argument(std::string(name) + " is not a number");
    // A double holds every 32-bit int and every float exactly, so the bounds below are compared
    // without rounding.
    const double v = it->get<double>();
    if (!(v >= static_cast<double>(std::numeric_limits<T>::lowest()) &&
          v <= static_cast<double>(std::numeric_limits<T>::max())))
        throw std::out_of_range(std::string(name) + " is out of range");
    // For an int member the fraction is cut off: 2.7 becomes 2.
    out = static_cast<T>(v);
}
}  // namespace

void to_json(nlohmann::ordered_json& j, const EnemyAIOpt& opt) {
    j = nlohmann::ordered_json{{"frame", opt.frame},
                               {"optType", opt.optType},
                               {"moveOptX", opt.moveOptX},
                               {"moveOptY", opt.moveOptY},
                               {"moveOptZ", opt.moveOptZ}};
}

void to_json(nlohmann::ordered_json& j, const EnemyAIData& data) {
    j = nlohmann::ordered_json::object();
    j["mapId"] = data.mapId;
    j["id"] = data.id;
    j["opts"] = data.opts;
}

void to_json(nlohmann::ordered_json& j, const AIDataFile& file) {
    j = nlohmann::ordered_json::object();
    j["datas"] = file.datas;
    // Taken from the vector's size at the time of writing, so it cannot disagree with the
    // recordings beside it.
    j["dataCount"] = file.dataCount();
}

void from_json(const nlohmann::json& j, EnemyAIOpt& opt) {
    ReadMember(j, "frame", opt.frame);
    ReadMember(j, "optType", opt.optType);
    ReadMember(j, "moveOptX", opt.moveOptX);
    ReadMember(j, "moveOptY", opt.moveOptY);
    ReadMember(j, "moveOptZ", opt.moveOptZ);
}

void from_json(const nlohmann::json& j, EnemyAIData& data) {
    ReadMember(j, "mapId", data.mapId);
    ReadMember(j, "id", data.id);
    ReadMember(j, "opts", data.opts);
}

void from_json(const nlohmann::json& j, AIDataFile& file) {
    ReadMember(j, "datas", file.datas);
}

std::string SerializeAIDataFile(const AIDataFile& file) {
    return nlohmann::ordered_json(file).dump();
}

AIDataFile ParseAIDataFile(const std::string& text) {
    // The result starts as a default-constructed file, which is why members absent from the text
    // end up with their defaults.
    return nlohmann::json::parse(text).get<AIDataFile>();
}

}  // namespace rc
