/*
 * Generates every map description of the source tree and checks that its decoration stays
 * decoration. One test builds each map with and without dressing, strips both down to what plays
 * and compares the rest. Another measures the dressed road against the lanes and the ground, and
 * checks the models on the gantries, the goal gate and the win steps. The last builds a small map
 * of its own with six kinds of vehicle and looks at their prefabs and paint.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "tools/maps/MapGen.hpp"

namespace rc::maps::dressing_test {
namespace {

using json = nlohmann::json;
using ojson = nlohmann::ordered_json;
namespace fs = std::filesystem;

// Reads the descriptions from the source tree itself, so a new map is tested as soon as its file
// is there. A directory is listed in no fixed order; sorting the paths makes failures come in the
// same order on every run.
std::vector<json> Descriptions() {
    std::vector<json> out;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(fs::path(ROADCHASE_SOURCE_DIR) / "tools/maps"))
        if (e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
        std::ifstream in(f);
        out.push_back(json::parse(in));
    }
    return out;
}

// Looks at direct children only and returns the first of that name, or null. The pointer leads
// into `node`, so the map must outlive it.
const ojson* Child(const ojson& node, const std::string& name) {
    if (!node.contains("children")) return nullptr;
    for (const ojson& c : node["children"])
        if (c.value("name", "") == name) return &c;
    return nullptr;
}

// What plays: every node with a component that is not only drawn, or a prefab, with its
// place; nodes that only draw are left out.
ojson Skeleton(const ojson& node) {
    static const std::set<std::string> kDrawn = {"MeshFilter", "MeshRenderer", "ModelRenderer",
                                                 "SkyDome", "Rotate"};
    ojson out = ojson::object();
    ojson components = ojson::array();
    if (node.contains("components"))
        for (const ojson& c : node["components"])
            if (!kDrawn.count(c.value("type", ""))) components.push_back(c);
    ojson children = ojson::array();
    if (node.contains("children"))
        for (const ojson& c : node["children"]) {
            ojson s = Skeleton(c);
            if (!s.is_null()) children.push_back(std::move(s));
        }
    // The children have been reduced by now, so a whole branch that only draws collapses from its
    // leaves upward: each level returns null and its parent leaves it out.
    if (components.empty() && children.empty() && !node.contains("prefab")) return nullptr;
    for (const char* key :
         {"name", "prefab", "layer", "active", "position", "rotation", "overrides"})
        if (node.contains(key)) out[key] = node[key];
    // Scale counts only where a playing component remains on the node itself; a node kept for its
    // prefab or its children may differ in scale between the two maps.
    if (!components.empty() && node.contains("scale")) out["scale"] = node["scale"];
    out["components"] = std::move(components);
    out["children"] = std::move(children);
    return out;
}

TEST(Dressing, EveryMapPlaysAsItsBareBones) {
    const std::vector<json> maps = Descriptions();
    ASSERT_GE(maps.size(), 20u);
    // Taken by value, because the loop switches the dressing off in its own copy.
    for (json desc : maps) {
        const ojson dressed = GenerateMap(desc);
        desc["dress"] = false;
        const ojson bare = GenerateMap(desc);
        // Without this, a generator that ignored `dress` would pass the comparison below with two
        // equal maps.
        EXPECT_NE(dressed, bare);
        EXPECT_EQ(Skeleton(dressed), Skeleton(bare)) << "map " << desc["id"];
    }
}

TEST(Dressing, TheRoadCoversTheGroundAndTheModelsSitOnTheirMarkers) {
    for (const json& desc : Descriptions()) {
        SCOPED_TRACE("map " + desc["id"].dump());
        const ojson map = GenerateMap(desc);
        const int lanes = static_cast<int>(desc["lanes"].size());
        const double width = desc.value("laneWidth", 5.0);
        const int pathAfter = desc["pathAfter"];
        // This comes to -pathAfter * width, as x 0 is the middle of the path. With four lanes of 5
        // and the path after the second, the asphalt runs from -10 to 10.
        const double left = (1 - pathAfter - 1.0) * width;
        const double right = left + lanes * width;

        // The sky is drawn around the camera, out to the clip plane the validator reads.
        const ojson& camera = (*Child(*Child(map, "CameraRig"), "Main Camera"))["components"];
        EXPECT_EQ(camera[1]["type"], "SkyDome");

        const ojson& ground = *Child(map, "Ground");
        const double length = ground["components"][0]["size"][2];
        const ojson* road = Child(ground, "Road");
        ASSERT_NE(road, nullptr);
        // Pieces of asphalt: the model's 20 m segments or the boxes of the generator's road.
        std::vector<std::pair<double, double>> spans;
        for (const ojson& piece : (*road)["children"]) {
            const std::string name = piece["name"];
            const double x = piece["position"][0], z = piece["position"][2];
            double w = 0, d = 0;
            if (piece["components"][0]["mesh"] == "Models/Road/Road#Surface") {
                w = 20, d = 20;
            } else if (name.rfind("Asphalt", 0) == 0) {
                w = piece["scale"][0], d = piece["scale"][2];
            } else {
                // Other children of the road are not asphalt and take no part in the measuring.
                continue;
            }
            EXPECT_DOUBLE_EQ(x - w / 2, left) << name;
            EXPECT_DOUBLE_EQ(x + w / 2, right) << name;
            spans.push_back({z - d / 2, z + d / 2});
        }
        // The road model fits one layout only, four lanes of 5 with the path after the second; any
        // other must be built from boxes. The comparison goes both ways, and it needs a piece of
        // asphalt as the road's first child.
        EXPECT_EQ(lanes == 4 && width == 5 && pathAfter == 2,
                  (*road)["children"][0]["components"][0]["mesh"] == "Models/Road/Road#Surface");
        // The pieces may be listed in any order; sorted by their near edge, each must begin
        // exactly where the one before it ends, and together they must span the ground from
        // -length / 2 to length / 2.
        std::sort(spans.begin(), spans.end());
        ASSERT_FALSE(spans.empty());
        EXPECT_LE(spans.front().first, -length / 2);
        for (size_t i = 1; i < spans.size(); ++i)
            EXPECT_DOUBLE_EQ(spans[i].first, spans[i - 1].second) << "no gap, no overlap";
        EXPECT_GE(spans.back().second, length / 2);

        const ojson& logic = *Child(map, "LogicObjects");
        for (const ojson& marker : (*Child(logic, "JumpOutMarkers"))["children"]) {
            const double dir = marker["components"][1]["dir"][0];
            ASSERT_EQ(marker["children"].size(), 1u) << marker["name"];
            const ojson& gantry = marker["children"][0];
            EXPECT_EQ(gantry["components"][0]["model"], "Models/Props/Gantry");
            // A gantry for direction -1 is the same model mirrored by a scale, so having a scale
            // at all stands for the mirrored case here.
            EXPECT_EQ(gantry.contains("scale") ? -1.0 : 1.0, dir) << "the arrow points the way";
        }
        const ojson& gate = *Child(*Child(logic, "Goal"), "Gate");
        EXPECT_DOUBLE_EQ(gate["position"][0].get<double>(), (left + right) / 2);
        int step = 0;
        for (const ojson& s : (*Child(logic, "WinSteps"))["children"]) {
            // Only the first five steps are compared with a numbered mesh; further ones are not
            // looked at.
            if (++step > 5) break;
            EXPECT_EQ((*Child(s, "Plate"))["components"][0]["mesh"],
                      "Models/Props/WinSteps#Step" + std::to_string(step));
        }
    }
}

// A vehicle is named by its kind, its lane number and a letter for its place in the lane: the
// second entry of lane 1 is a taxi, hence Taxi1B.
TEST(Dressing, SixVehicleKindsEachWithItsPrefabAndPaint) {
    json desc = json::parse(R"({
      "id": 3, "pathAfter": 2, "goal": 100, "backWall": -8, "roadBegin": -25, "roadEnd": 230,
      "lanes": [[["car", 0, 4, "#E2A13B"], ["taxi", 30, 4]], [["van", 10, 3, "#3FA7C9"]],
                [["pickup", 20, 5]], [["bus", 5, 2.5, "#D8574B"], ["truck", 60, 3]]],
      "gantries": [40], "winSteps": [86, 2.5, 3], "props": [], "scenery": {"style": "night"}
    })");
    const ojson map = GenerateMap(desc);
    const ojson& logic = *Child(map, "LogicObjects");
    struct Want {
        const char* road;
        const char* name;
        const char* prefab;
        const char* paint;
    };
    for (const Want& w :
         std::vector<Want>{{"Road1", "Car1A", "Scene/Battle/Vehicles/Car", "#E2A13B"},
                           {"Road1", "Taxi1B", "Scene/Battle/Vehicles/Taxi", nullptr},
                           {"Road2", "Van2A", "Scene/Battle/Vehicles/Van", "#3FA7C9"},
                           {"Road3", "Pickup3A", "Scene/Battle/Vehicles/Pickup", nullptr},
                           {"Road4", "Bus4A", "Scene/Battle/Vehicles/Bus", "#D8574B"},
                           {"Road4", "Truck4B", "Scene/Battle/Vehicles/Truck", nullptr}}) {
        const ojson* v = Child(*Child(logic, w.road), w.name);
        ASSERT_NE(v, nullptr) << w.name;
        EXPECT_EQ((*v)["prefab"], w.prefab);
        EXPECT_TRUE(fs::exists(fs::path(ROADCHASE_SOURCE_DIR) / "assets" /
                               (std::string(w.prefab) + ".prefab")));
        const ojson& overrides = (*v)["overrides"];
        // The first override is there in both cases; a colour in the description adds the paint as
        // the second.
        EXPECT_EQ(overrides.size(), w.paint ? 2u : 1u) << w.name;
        if (w.paint) {
            EXPECT_EQ(overrides[1]["paint"], w.paint);
        }
    }
}

}  // namespace
}  // namespace rc::maps::dressing_test
