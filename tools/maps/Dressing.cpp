#include "tools/maps/Dressing.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace rc::maps {

using ojson = nlohmann::ordered_json;
using json = nlohmann::json;

namespace {

// The road model is 20 m of a four-lane road, lanes 5 m apart, kerbs 10.4 m out; laid end to
// end its copies meet without a seam. The roadside strips are 40 m long.
constexpr double kSegment = 20;
constexpr double kModelLaneWidth = 5;
constexpr int kModelLanes = 4;
constexpr double kStrip = 40;
constexpr double kKerb = 0.4;
constexpr double kGatePosts = 21.6;
constexpr int kStepModels = 5;

// The road model's own colours, so that a road built of boxes looks like the model's road.
constexpr const char* kAsphalt = "#4B4E53";
constexpr const char* kMedian = "#8D9095";
constexpr const char* kMedianLine = "#F2C134";
constexpr const char* kLine = "#FFFFFF";
constexpr const char* kKerbColor = "#BCBCBC";

ojson V3(double x, double y, double z) {
    return ojson::array({x, y, z});
}

double Round2(double v) {
    return std::round(v * 100) / 100;
}

// A node that draws one mesh of a model (or a primitive) with its vertex colours.
ojson Part(const std::string& name, const std::string& mesh, ojson position, ojson scale = nullptr,
           const char* tint = nullptr) {
    ojson n;
    n["name"] = name;
    n["position"] = std::move(position);
    if (!scale.is_null()) n["scale"] = std::move(scale);
    ojson renderer{{"type", "MeshRenderer"}};
    if (tint) renderer["material"] = ojson{{"color", tint}};
    n["components"] = ojson::array({ojson{{"type", "MeshFilter"}, {"mesh", mesh}}, renderer});
    return n;
}

ojson Box(const std::string& name, double x, double y, double z, double w, double h, double d,
          const char* color) {
    return Part(name, "Cube", V3(Round2(x), y, z), V3(w, h, d), color);
}

ojson Model(const std::string& name, const std::string& model) {
    return ojson{
        {"name", name},
        {"components", ojson::array({ojson{{"type", "ModelRenderer"}, {"model", model}}})}};
}

ojson* Child(ojson& node, const std::string& name) {
    if (!node.contains("children")) return nullptr;
    for (ojson& c : node["children"])
        if (c.value("name", "") == name) return &c;
    return nullptr;
}

void DropChildren(ojson& node, const std::function<bool(const std::string&)>& drop) {
    if (!node.contains("children")) return;
    ojson kept = ojson::array();
    for (ojson& c : node["children"])
        if (!drop(c.value("name", ""))) kept.push_back(std::move(c));
    node["children"] = std::move(kept);
}

bool StartsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

struct Road {
    int lanes = 0;
    double laneWidth = 5;
    int pathAfter = 0;
    double laneX(int id) const { return (id - pathAfter - 0.5) * laneWidth; }
    double left() const { return laneX(1) - laneWidth / 2; }
    double right() const { return laneX(lanes) + laneWidth / 2; }
    double mid() const { return (left() + right()) / 2; }
    // The model fits where its median lies on the rival's path, as the generator draws it.
    bool fitsModel() const {
        return lanes == kModelLanes && laneWidth == kModelLaneWidth && pathAfter == 2;
    }
};

// One 20 m piece of a road of any lane count, in the model's colours and heights: asphalt
// top at 0, median with its two yellow lines on the rival's path, dashed lines between the
// other lanes (3 m dash, 2 m gap), solid edge lines and kerbs. Each piece is short so that
// per-vertex fog and light stay right along it.
void BoxRoadSegment(const Road& r, double z, const std::string& tag, ojson& out) {
    const double w = r.right() - r.left();
    out.push_back(Box("Asphalt" + tag, r.mid(), -0.01, z, w, 0.02, kSegment, kAsphalt));
    out.push_back(Box("Median" + tag, 0, 0.006, z, r.laneWidth / 2, 0.012, kSegment, kMedian));
    for (int side = -1; side <= 1; side += 2)
        out.push_back(Box(std::string(side < 0 ? "MedianLineL" : "MedianLineR") + tag, side * 1.125,
                          0.016, z, 0.15, 0.008, kSegment, kMedianLine));
    for (int id = 1; id < r.lanes; ++id) {
        if (id == r.pathAfter) continue;
        const double x = (r.laneX(id) + r.laneX(id + 1)) / 2;
        for (int k = 0; k < 4; ++k)
            out.push_back(Box("Dash" + std::to_string(id) + "_" + std::to_string(k) + tag, x, 0.006,
                              z - 8 + 5 * k, 0.16, 0.012, 3, kLine));
    }
    out.push_back(Box("EdgeL" + tag, r.left() + 0.3, 0.006, z, 0.16, 0.012, kSegment, kLine));
    out.push_back(Box("EdgeR" + tag, r.right() - 0.3, 0.006, z, 0.16, 0.012, kSegment, kLine));
    out.push_back(
        Box("KerbL" + tag, r.left() - kKerb / 2, 0.09, z, kKerb, 0.22, kSegment, kKerbColor));
    out.push_back(
        Box("KerbR" + tag, r.right() + kKerb / 2, 0.09, z, kKerb, 0.22, kSegment, kKerbColor));
}

// Segments from before the ground's start to past its end, on the whole 20 m grid, so every
// map lays them the same way.
ojson RoadSurface(const Road& r, double from, double to) {
    ojson segments = ojson::array();
    const double first = std::floor(from / kSegment) * kSegment + kSegment / 2;
    int i = 0;
    for (double z = first; z - kSegment / 2 < to; z += kSegment, ++i) {
        const std::string tag = std::to_string(i);
        if (r.fitsModel())
            segments.push_back(
                Part("Segment" + tag, "Models/Road/Road#Surface", V3(r.mid(), 0, z)));
        else
            BoxRoadSegment(r, z, tag, segments);
    }
    return ojson{{"name", "Road"}, {"children", std::move(segments)}};
}

// The roadside models are coloured for a sunny day; other looks shade them.
const char* StripTint(const std::string& style) {
    if (style == "night") return "#7C87A3";
    if (style == "desert") return "#F4E2C0";
    if (style == "city") return "#E4E6EA";
    return nullptr;
}

const char* Zenith(const std::string& style) {
    if (style == "night") return "#141C33";
    if (style == "desert") return "#5B9BD8";
    return "#4F8FDB";
}

ojson Roadside(const Road& r, double from, double to, const std::string& style) {
    ojson strips = ojson::array();
    const char* tint = StripTint(style);
    for (int side = -1; side <= 1; side += 2) {
        const double x = side < 0 ? r.left() - kKerb : r.right() + kKerb;
        const char* mesh =
            side < 0 ? "Models/Scenery/RoadsideL#Strip" : "Models/Scenery/RoadsideR#Strip";
        int i = 0;
        for (double z = from + kStrip / 2; z - kStrip / 2 < to; z += kStrip, ++i)
            strips.push_back(
                Part(std::string(side < 0 ? "RoadsideL" : "RoadsideR") + std::to_string(i), mesh,
                     V3(Round2(x), 0, z), nullptr, tint));
    }
    return strips;
}

void DressCamera(ojson& root, const json& desc, const std::string& style, const ojson& grass) {
    ojson* rig = Child(root, "CameraRig");
    ojson* camera = rig ? Child(*rig, "Main Camera") : nullptr;
    if (!camera) return;
    camera->at("components")
        .push_back(ojson{{"type", "SkyDome"},
                         {"zenith", desc.value("zenith", Zenith(style))},
                         {"horizon", desc.value("fog", "#B8D1EB")},
                         {"ground", grass}});
}

void DressGround(ojson& root, const Road& r, const std::string& style, ojson* grassColor) {
    ojson* ground = Child(root, "Ground");
    if (!ground) return;
    const double mid = ground->at("position")[2].get<double>();
    double len = 0;
    for (const ojson& c : ground->at("components"))
        if (c.value("type", "") == "BoxCollider") len = c["size"][2].get<double>();
    DropChildren(*ground, [](const std::string& n) {
        return n == "Asphalt" || n == "Median" || n == "KerbL" || n == "KerbR" ||
               StartsWith(n, "Line");
    });
    if (ojson* grass = Child(*ground, "Grass")) {
        // Under the road's asphalt, which lies at 0 and would fight the grass for depth.
        grass->at("position") = V3(0, -0.05, 0);
        for (const ojson& c : grass->at("components"))
            if (c.value("type", "") == "MeshRenderer") *grassColor = c["material"]["color"];
    }
    // The road and the strips are laid in the ground's frame, which is shifted along z.
    const double from = -len / 2, to = len / 2;
    ojson road = RoadSurface(r, from + mid, to + mid);
    for (ojson& s : road["children"]) s["position"][2] = s["position"][2].get<double>() - mid;
    ground->at("children").push_back(std::move(road));
    ojson strips = Roadside(r, from, to, style);
    ground->at("children").push_back(ojson{{"name", "Scenery"}, {"children", std::move(strips)}});
}

void DressLogic(ojson& root, const Road& r) {
    ojson* logic = Child(root, "LogicObjects");
    if (!logic) return;
    if (ojson* goal = Child(*logic, "Goal")) {
        DropChildren(*goal, [](const std::string& n) {
            return n == "FinishLine" || n == "PostL" || n == "PostR" || n == "Banner";
        });
        ojson gate = Model("Gate", "Models/Props/GoalGate");
        gate["position"] = V3(r.mid(), 0, 0);
        const double span = (r.right() - r.left() + 1.6) / kGatePosts;
        if (std::fabs(span - 1) > 1e-9) gate["scale"] = V3(std::round(span * 1000) / 1000, 1, 1);
        goal->at("children").push_back(std::move(gate));
    }
    if (ojson* markers = Child(*logic, "JumpOutMarkers"))
        for (ojson& m : markers->at("children")) {
            double dir = 1;
            for (const ojson& c : m["components"])
                if (c.value("type", "") == "JumpOutCarTrigger") dir = c["dir"][0].get<double>();
            DropChildren(m, [](const std::string& n) { return n == "Gantry" || n == "Arrow"; });
            ojson gantry = Model("GantryModel", "Models/Props/Gantry");
            // The sign's arrow points to +x; a rider thrown the other way sees it mirrored.
            if (dir < 0) gantry["scale"] = V3(-1, 1, 1);
            m["children"].push_back(std::move(gantry));
        }
    if (ojson* steps = Child(*logic, "WinSteps")) {
        int i = 0;
        for (ojson& s : steps->at("children")) {
            ++i;
            if (i > kStepModels) break;  // the model's boards read x1 to x5 only
            ojson* plate = Child(s, "Plate");
            if (!plate) continue;
            *plate =
                Part("Plate", "Models/Props/WinSteps#Step" + std::to_string(i), V3(0, -0.5, 0));
        }
    }
}

double Scale(const ojson& node, int axis, double fallback) {
    return node.contains("scale") ? node["scale"][axis].get<double>() : fallback;
}

void DressProps(ojson& root) {
    ojson* props = Child(root, "Props");
    if (!props) return;
    for (ojson& p : props->at("children")) {
        const std::string name = p.value("name", "");
        if (StartsWith(name, "Helicopter")) {
            DropChildren(p, [](const std::string&) { return true; });
            ojson rotor = Part("Rotor", "Models/Props/Helicopter#Rotor", V3(0, 2.55, 0.2));
            rotor["components"].push_back(
                ojson{{"type", "Rotate"}, {"speed", 6}, {"eulerAngles", V3(0, 120, 0)}});
            ojson tail = Part("TailRotor", "Models/Props/Helicopter#TailRotor", V3(0.25, 2.1, -4));
            tail["components"].push_back(
                ojson{{"type", "Rotate"}, {"speed", 8}, {"eulerAngles", V3(120, 0, 0)}});
            p["children"] =
                ojson::array({Part("Fuselage", "Models/Props/Helicopter#Fuselage", V3(0, 0, 0)),
                              std::move(rotor), std::move(tail)});
        } else if (StartsWith(name, "Water")) {
            if (ojson* s = Child(p, "Surface")) {
                const double w = Scale(*s, 0, 10), d = Scale(*s, 2, 10);
                // Its top stands over the roadside's pavement (6 cm), where some pools lie.
                *s = Part("Surface", "Models/Props/Water#Surface", V3(0, -0.44, 0),
                          V3(Round2(w / 10 * 100) / 100, 1, Round2(d / 10 * 100) / 100));
            }
        } else if (StartsWith(name, "HoldZone")) {
            // Over the pavement too, like the water.
            if (ojson* tar = Child(p, "Tar")) tar->at("position") = V3(0, -0.43, 0);
        } else if (StartsWith(name, "DoublePortal")) {
            for (ojson& gate : p["children"]) {
                const ojson* pane = Child(gate, "Pane");
                if (!pane) continue;
                const double w = Scale(*pane, 0, 1.2), h = Scale(*pane, 1, 2.4);
                // The ring frames the pane; the portal tints both with its sign's colour.
                gate["children"].push_back(
                    Part("Ring", "Models/Props/Portal#Ring", V3(0, 0, 0),
                         V3(Round2(w / 2.9 * 100) / 100, Round2(h / 2.9 * 100) / 100, 1)));
            }
        } else if (StartsWith(name, "Spinner")) {
            ojson* bar = Child(p, "Bar");
            ojson* mast = Child(p, "Mast");
            if (!bar || !mast) continue;
            const double len = Scale(*bar, 0, 5), h = Scale(*mast, 1, 3);
            ojson spin = bar->at("components").back();
            *bar = Part("Bar", "Models/Props/RotatingBar#Bar", bar->at("position"),
                        V3(Round2(len / 8 * 1000) / 1000, 1, 1));
            bar->at("components").push_back(std::move(spin));
            *mast = Part("Mast", "Models/Props/RotatingBar#Base", V3(0, 0, 0), V3(0.5, h, 0.5));
        } else if (StartsWith(name, "Obstacle")) {
            if (ojson* crate = Child(p, "Crate")) {
                const double w = Scale(*crate, 0, 1.5), h = Scale(*crate, 1, 1.2),
                             d = Scale(*crate, 2, 1.5);
                *crate = Part("Crate", "Models/Props/Barrier#Block", V3(0, 0, 0),
                              V3(Round2(w / 2 * 100) / 100, Round2(h / 0.8 * 100) / 100,
                                 Round2(d / 0.61 * 100) / 100));
            }
        }
    }
}

}  // namespace

void DressMap(nlohmann::ordered_json& map, const nlohmann::json& desc) {
    Road r;
    r.lanes = static_cast<int>(desc["lanes"].size());
    r.laneWidth = desc.value("laneWidth", 5.0);
    r.pathAfter = desc.value("pathAfter", 1);
    const std::string style =
        desc.contains("scenery") ? desc["scenery"].value("style", "meadow") : "meadow";
    ojson grass = "#6E9E5A";
    DressGround(map, r, style, &grass);
    // The generator's own trees and houses give way to the roadside strips.
    DropChildren(map, [](const std::string& n) { return n == "Scenery"; });
    DressCamera(map, desc, style, grass);
    DressLogic(map, r);
    DressProps(map);
}

}  // namespace rc::maps
