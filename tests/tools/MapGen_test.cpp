/*
 * Feeds the map generator small descriptions and reads the resulting node tree. A valid four-lane
 * description is the common base; the tests use it as it is, give it every kind of prop, or spoil
 * one member at a time to see the error. The last test writes the map out as text and parses it
 * again.
 */
#include "tools/maps/MapGen.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

namespace rc::maps::map_gen_test {
namespace {

using json = nlohmann::json;
using ojson = nlohmann::ordered_json;

// The smallest map worth the name: two lanes either side of the path, one gantry row.
json Description() {
    return json::parse(R"({
      "id": 7, "pathAfter": 2, "goal": 100, "backWall": -8, "roadBegin": -25, "roadEnd": 230,
      "lanes": [[["car", 0, 4, "#E2A13B"]], [["truck", 10, 3]], [["car", 20, 5]], []],
      "gantries": [40], "winSteps": [86, 2.5, 3], "props": [], "scenery": {"style": "city"}
    })");
}

const ojson* Child(const ojson& node, const std::string& name) {
    if (!node.contains("children")) return nullptr;
    for (const ojson& c : node["children"])
        if (c.value("name", "") == name) return &c;
    return nullptr;
}

// Collects from the whole subtree in document order, a node's own components before those of its
// children; the lane test indexes its markers by this order. The pointers lead into `node`, which
// must outlive them.
std::vector<const ojson*> Components(const ojson& node, const std::string& type) {
    std::vector<const ojson*> out;
    if (node.contains("components"))
        for (const ojson& c : node["components"])
            if (c["type"] == type) out.push_back(&c);
    if (node.contains("children"))
        for (const ojson& child : node["children"])
            for (const ojson* c : Components(child, type)) out.push_back(c);
    return out;
}

TEST(MapGen, LanesAroundThePathWithTheirMarkersAndTrafficByKind) {
    const ojson map = GenerateMap(Description());
    EXPECT_EQ(map["components"][0]["m_MapId"], 7);
    const ojson* logic = Child(map, "LogicObjects");
    ASSERT_NE(logic, nullptr);
    // Two lanes on each side; ids skip one across the path so no lane change crosses it.
    const std::vector<std::pair<double, int>> lanes = {{-7.5, 1}, {-2.5, 2}, {2.5, 4}, {7.5, 5}};
    // With lanes 5 wide and the path after the second, the centres lie at -7.5 and -2.5 on one
    // side and at 2.5 and 7.5 on the other. Road names count on without a gap, while ids jump from
    // 2 to 4.
    for (size_t i = 0; i < lanes.size(); ++i) {
        const ojson* road = Child(*logic, "Road" + std::to_string(i + 1));
        ASSERT_NE(road, nullptr);
        EXPECT_EQ((*road)["position"][0], lanes[i].first);
        EXPECT_EQ((*road)["components"][0]["roadId"], lanes[i].second);
        EXPECT_EQ((*Child(*road, "End"))["position"][2], 230);
    }
    const ojson* truck = Child(*Child(*logic, "Road2"), "Truck2A");
    ASSERT_NE(truck, nullptr);
    EXPECT_EQ((*truck)["prefab"], PrefabTable::Vehicle("truck"));
    EXPECT_EQ((*truck)["overrides"][0]["speed"], 3);

    // A gantry over each lane, throwing riders toward the path.
    const auto markers = Components(*Child(*logic, "JumpOutMarkers"), "JumpOutCarTrigger");
    ASSERT_EQ(markers.size(), 4u);
    // The markers come lane by lane, so the first is over the leftmost lane and points to positive
    // x, and the fourth is over the rightmost and points back.
    EXPECT_EQ((*markers[0])["dir"][0], 1);
    EXPECT_EQ((*markers[3])["dir"][0], -1);
    EXPECT_EQ(Components(*logic, "WinStepTrigger").size(), 3u);
    EXPECT_EQ(Components(map, "ResultChecker").size(), 1u);
}

TEST(MapGen, EveryPropKindPlacesItsComponent) {
    json d = Description();
    d["props"] = json::parse(R"([
      {"helicopter": [0, 110]}, {"hold": [-12, 20]}, {"water": [12, 30]}, {"portals": [0, 50]},
      {"spinner": [14, 60]}, {"path": [[-14, 10], [-14, 40]]}, {"obstacle": [-12, 70]},
      {"carry": [13, 80], "slots": 2}
    ])");
    // Copied on purpose: the generated map is a temporary that is gone after this statement, and a
    // reference into it would dangle.
    const ojson props = *Child(GenerateMap(d), "Props");
    for (const char* type : {"Helicopter", "Motor", "Water", "DoublePortal", "Portal", "Rotate",
                             "MovePathObj", "Obstacle", "CarryPoses"})
        EXPECT_FALSE(Components(props, type).empty()) << type;
}

TEST(MapGen, ABadDescriptionNamesWhatIsWrong) {
    struct Case {
        const char* member;
        json value;
        const char* says;
    };
    // Each case replaces one member of a valid description, so the message can only be about that
    // member. A pathAfter of 4 is as large as the number of lanes and leaves none beyond the path.
    const std::vector<Case> cases = {
        {"pathAfter", 4, "pathAfter"},
        {"lanes", json::parse(R"([[["tram", 0, 4]], [], [], []])"), "tram"},
        {"goal", "far", "goal"},
        {"props", json::parse(R"([{"volcano": [0, 0]}])"), "unknown prop"},
        {"scenery", json::parse(R"({"style": "moon"})"), "moon"},
    };
    for (const Case& c : cases) {
        json d = Description();
        d[c.member] = c.value;
        try {
            GenerateMap(d);
            ADD_FAILURE() << c.member << " accepted";
        } catch (const std::invalid_argument& e) {
            // The message has to name the culprit; another exception type is not caught here and
            // fails the test.
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

TEST(MapGen, TheWrittenPrefabReadsBackAsGenerated) {
    const ojson map = GenerateMap(Description());
    const std::string text = WritePrefab(map);
    EXPECT_EQ(ojson::parse(text), map);
    EXPECT_EQ(text.back(), '\n');
    // Looks for a digit followed by .0 right before a comma or a closing bracket: "[40.0, 2]"
    // would match, "[2.5, 3]" does not.
    EXPECT_FALSE(std::regex_search(text, std::regex(R"(\d\.0[,\]])")))
        << "whole numbers are written whole";
}

}  // namespace
}  // namespace rc::maps::map_gen_test
