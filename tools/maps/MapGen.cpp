/*
 * Turns a short JSON map description into a full scene tree, and such a tree into JSON text.
 * GenerateMap checks the description, fills a Layout with the lane geometry and passes both to
 * builders whose nodes are joined under one root, which DressMap may then restyle. The line x = 0
 * is the seam between two lanes picked by pathAfter, and lanes, walls and markers are measured
 * from it. Components refer to other nodes by path strings such as
 * LogicObjects/Goal/EnemyEscapePos, so a node's name and the paths that spell it have to change
 * together. WritePrefab needs only the finished tree.
 */
#include "tools/maps/MapGen.hpp"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "tools/maps/Dressing.hpp"

namespace rc::maps {

using ojson = nlohmann::ordered_json;
using json = nlohmann::json;

// The match is exact and case-sensitive. An unknown kind gives nullptr, which the map builder
// below turns into an exception. The results are string literals, so they stay valid for the whole
// run and nobody frees them.
const char* PrefabTable::Vehicle(const std::string& kind) {
    if (kind == "car") return "Scene/Battle/Vehicles/Car";
    if (kind == "truck") return "Scene/Battle/Vehicles/Truck";
    if (kind == "taxi") return "Scene/Battle/Vehicles/Taxi";
    if (kind == "van") return "Scene/Battle/Vehicles/Van";
    if (kind == "pickup") return "Scene/Battle/Vehicles/Pickup";
    if (kind == "bus") return "Scene/Battle/Vehicles/Bus";
    return nullptr;
}
const char* PrefabTable::Player() {
    return "Scene/Battle/Roles/Player";
}
// The asset is called Enemy here, and GenerateMap names the placed node Enemy as well, while the
// description's key for its position is "rival".
const char* PrefabTable::Rival() {
    return "Scene/Battle/Roles/Enemy";
}

namespace {

// Assets of the props, kept next to the maps that use them.
constexpr const char* kPositiveMaterial = "Scene/Battle/场景/Props/Positive";
// Both materials are written into each portal, whichever sign it carries; the "positive" flag
// tells the two apart.
constexpr const char* kNegativeMaterial = "Scene/Battle/场景/Props/Negative";
constexpr const char* kSplash = "Scene/Battle/场景/Props/Splash";

// What the follow camera is: the pose the rig starts in, the one it follows from. The
// validator reads the poses back from the prefab; these are only the authored values.
constexpr double kRiderMarkerY = 3;

// Being noreturn, it can end a function that returns a value, as StyleOf does. It covers the
// checks made by hand; a wrong type met by a plain get or value call surfaces as the JSON
// library's own exception instead.
[[noreturn]] void Bad(const std::string& what) {
    throw std::invalid_argument(what);
}

// Only a missing key takes the fallback. A key that is present with a null or a string is an
// error, so a typing slip is not silently replaced by the default.
double Num(const json& j, const char* key, double fallback) {
    if (!j.contains(key)) return fallback;
    if (!j[key].is_number()) Bad(std::string(key) + ": a number");
    return j[key].get<double>();
}

// For values that have no sensible default: a missing key and a wrong type fail with the same
// message.
double Req(const json& j, const char* key) {
    if (!j.contains(key) || !j[key].is_number()) Bad(std::string(key) + ": a number is needed");
    return j[key].get<double>();
}

// Exactly two numbers are accepted. It also reads the [width, depth] sizes of props; the second
// argument only labels the error message.
std::pair<double, double> XZ(const json& v, const std::string& what) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
        Bad(what + ": expected [x, z]");
    return {v[0].get<double>(), v[1].get<double>()};
}

ojson V3(double x, double y, double z) {
    return ojson::array({x, y, z});
}

ojson Euler(double x, double y, double z) {
    return ojson{{"euler", V3(x, y, z)}};
}

// A box of colour: the visible part of every marker, kerb and building.
ojson Mesh(const std::string& name, ojson position, ojson scale, const std::string& color,
           const char* mesh = "Cube") {
    // The node carries a filter and a renderer but no collider, so anything that must block or
    // trigger is added on the parent by the caller.
    ojson n;
    n["name"] = name;
    n["position"] = std::move(position);
    n["scale"] = std::move(scale);
    n["components"] =
        ojson::array({ojson{{"type", "MeshFilter"}, {"mesh", mesh}},
                      ojson{{"type", "MeshRenderer"}, {"material", ojson{{"color", color}}}}});
    return n;
}

// The center key is left out when no center is passed, rather than written as null.
ojson TriggerBox(ojson size, ojson center = nullptr) {
    ojson box{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", std::move(size)}};
    if (!center.is_null()) box["center"] = std::move(center);
    return box;
}

// Roadside dressing is laid out by a small generator of our own, so a seed gives the same
// trees on every machine.
struct Lcg {
    std::uint32_t s;
    double Next() {
        // Unsigned arithmetic wraps at 32 bits by definition, so the sequence does not depend on
        // the compiler or the machine.
        s = s * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves 24, at most 16777215, so the result lies in [0, 1) and
        // never reaches 1. Seed 1 steps to 1015568748, which gives about 0.2365.
        return (s >> 8) / 16777216.0;
    }
    double Range(double a, double b) { return a + (b - a) * Next(); }
};

// Two decimals keep the random positions and sizes short in the written text: 3.5641 becomes 3.56.
// Halves round away from zero.
double Round2(double v) {
    return std::round(v * 100) / 100;
}

// Lane geometry shared by the builders. Lanes are numbered from 1, left to right, and the values
// are only meaningful once GenerateMap has checked that pathAfter lies in 1..lanes-1.
struct Layout {
    int lanes = 0;
    double laneWidth = 5;
    int pathAfter = 0;
    double goal = 100;
    // The half puts the seam after lane pathAfter at x = 0. With pathAfter 2 and width 5, lanes 1
    // to 4 have their centres at -7.5, -2.5, 2.5 and 7.5.
    double laneX(int id) const { return (id - pathAfter - 0.5) * laneWidth; }
    double roadHalf() const { return lanes * laneWidth / 2 + 0.0; }
    // The road is laid around the rival's path; its edges are the outer lanes' edges.
    double left() const { return laneX(1) - laneWidth / 2; }
    // The edges need not mirror each other. Three lanes of 5 with pathAfter 1 run from left() = -5
    // to right() = 10.
    double right() const { return laneX(lanes) + laneWidth / 2; }
};

// Builds one prefab instance from an entry such as ["truck", 40, 8, "#FFFFFF"]. The speed and
// colour become overrides on that instance, so the shared prefab keeps its own values.
ojson Vehicle(const Layout& l, int lane, size_t index, const json& v) {
    if (!v.is_array() || v.size() < 3 || !v[0].is_string() || !v[1].is_number() ||
        !v[2].is_number())
        Bad("lanes/" + std::to_string(lane) + ": a vehicle is [kind, z, speed, colour?]");
    const std::string kind = v[0].get<std::string>();
    const char* prefab = PrefabTable::Vehicle(kind);
    // This also turns away an empty kind, so the name below has a first character to capitalise.
    if (!prefab) Bad("unknown vehicle kind " + kind);
    (void)l;
    // Named by kind, capitalised: "Truck3A", "Bus1B".
    std::string name = kind;
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    // The letter is the vehicle's place in its lane's list, counted over all kinds, which keeps a
    // truck and a bus in the same lane on different letters. The number is the lane's position,
    // not the roadId that may skip one.
    name += std::to_string(lane) + static_cast<char>('A' + index);
    ojson n;
    n["prefab"] = prefab;
    n["name"] = name;
    // Only z is set, because the vehicle becomes a child of its road node, which already stands at
    // the lane's x.
    n["position"] = V3(0, 0, v[1].get<double>());
    ojson overrides =
        ojson::array({ojson{{"path", ""}, {"type", "Vehicle"}, {"speed", v[2].get<double>()}}});
    // The colour is optional; a fourth element that is not a string is ignored and the prefab's
    // paint stays.
    if (v.size() > 3 && v[3].is_string()) {
        overrides.push_back(
            ojson{{"path", ""}, {"type", "ModelRenderer"}, {"paint", v[3].get<std::string>()}});
    }
    n["overrides"] = std::move(overrides);
    return n;
}

// Returns a bare array, not a group node: GenerateMap appends the player, rival, goal and triggers
// to this same array to form LogicObjects.
ojson Roads(const Layout& l, const json& desc) {
    const json& lanes = desc["lanes"];
    ojson roads = ojson::array();
    const double begin = Req(desc, "roadBegin"), end = Req(desc, "roadEnd");
    // Lane ids skip one across the rival's path where the map asks for it: a lane change
    // looks for the id next to its own, so no vehicle ever drives across the path.
    const bool gap = desc.value("pathGap", true);
    for (int id = 1; id <= l.lanes; ++id) {
        const std::string name = "Road" + std::to_string(id);
        const std::string path = "LogicObjects/" + name;
        ojson road;
        road["name"] = name;
        road["position"] = V3(l.laneX(id), 0, 0);
        // With four lanes and pathAfter 2 the ids are 1, 2, 4, 5, so 2 and 4 are not neighbours.
        // Without the gap they are 1 to 4. Node names keep counting 1 to 4 either way.
        road["components"] = ojson::array({ojson{{"type", "Road"},
                                                 {"roadId", gap && id > l.pathAfter ? id + 1 : id},
                                                 {"beginPos", path + "/Begin"},
                                                 {"endPos", path + "/End"}}});
        // The road node stands at z = 0, so these local positions equal the map's z. The names
        // Begin and End are spelled in beginPos and endPos above.
        ojson children = ojson::array({ojson{{"name", "Begin"}, {"position", V3(0, 0, begin)}},
                                       ojson{{"name", "End"}, {"position", V3(0, 0, end)}}});
        // Lane ids start at 1 and the list at 0. An empty list is fine and gives a road without
        // traffic.
        const json& traffic = lanes[static_cast<size_t>(id - 1)];
        if (!traffic.is_array()) Bad("lanes/" + std::to_string(id) + ": a list of vehicles");
        for (size_t i = 0; i < traffic.size(); ++i)
            children.push_back(Vehicle(l, id, i, traffic[i]));
        road["children"] = std::move(children);
        roads.push_back(std::move(road));
    }
    return roads;
}

// The width is passed in because the trigger reaches from wall to wall, wider than the road, so
// the goal cannot be walked around on the verge.
ojson Goal(const Layout& l, double width) {
    ojson goal;
    goal["name"] = "Goal";
    goal["position"] = V3(0, 0, l.goal);
    // The collider is 6 high with its center at 3, so it stands on the ground. EnemyEscapePos lies
    // 10 units past the goal, as the node is relative to it.
    goal["components"] = ojson::array(
        {TriggerBox(V3(width, 6, 2), V3(0, 3, 0)),
         ojson{{"type", "ResultChecker"}, {"enemyEscapePos", "LogicObjects/Goal/EnemyEscapePos"}}});
    // The posts stand 0.8 outside the road edges and the banner is centred between them, not on x
    // = 0. For edges at -5 and 10 they are at -5.8 and 10.8, and the banner sits at 2.5 with a
    // width of 16.6.
    const double post = l.right() + 0.8;
    const double postL = l.left() - 0.8;
    goal["children"] = ojson::array(
        {ojson{{"name", "EnemyEscapePos"}, {"position", V3(0, 0, 10)}},
         Mesh("FinishLine", V3(0, 0.02, 0), V3(l.right() - l.left(), 0.02, 1), "#F4F1EA"),
         Mesh("PostL", V3(postL, 3, 0), V3(0.5, 6, 0.5), "#D93A2B"),
         Mesh("PostR", V3(post, 3, 0), V3(0.5, 6, 0.5), "#D93A2B"),
         Mesh("Banner", V3((post + postL) / 2, 5.8, 0), V3(post - postL, 0.8, 0.3), "#FFD23F")});
    return goal;
}

// A gantry over every lane at each place.
ojson JumpOutMarkers(const Layout& l, const json& desc) {
    // The gantries key is required, but an empty list is allowed and gives an empty group.
    ojson markers = ojson::array();
    if (!desc.contains("gantries") || !desc["gantries"].is_array()) Bad("gantries: a list of z");
    for (const json& zj : desc["gantries"]) {
        if (!zj.is_number()) Bad("gantries: a list of z");
        const double z = zj.get<double>();
        for (int id = 1; id <= l.lanes; ++id) {
            // Every rider is thrown toward the rival's path.
            const double x = l.laneX(id);
            // Lane centres sit half a lane or more away from 0, so the sign is always decided:
            // lanes up to pathAfter throw to the right, the others to the left.
            const double dir = x < 0 ? 1 : -1;
            ojson m;
            m["name"] = "JumpOut" + std::to_string(id) + "_" + std::to_string(std::lround(z));
            // The trigger is centred on the marker and 3 high, so it covers heights 1.5 to 4.5.
            // The drawn bar, 1.6 above the marker, sits just over it at 4.6.
            m["position"] = V3(x, kRiderMarkerY, z);
            m["components"] =
                ojson::array({TriggerBox(V3(3, 3, 1.5)),
                              ojson{{"type", "JumpOutCarTrigger"}, {"dir", V3(dir, 0, 0)}}});
            m["children"] =
                ojson::array({Mesh("Gantry", V3(0, 1.6, 0), V3(3, 0.12, 0.3), "#3DDC97"),
                              Mesh("Arrow", V3(1.2 * dir, 1.6, 0), V3(0.5, 0.3, 0.3), "#3DDC97")});
            markers.push_back(std::move(m));
        }
    }
    return ojson{{"name", "JumpOutMarkers"}, {"children", std::move(markers)}};
}

// The key is optional and the group node is returned even when empty, so LogicObjects keeps the
// same set of groups on every map.
ojson JumpPads(const json& desc) {
    ojson pads = ojson::array();
    if (desc.contains("jumpPads")) {
        int i = 0;
        for (const json& p : desc["jumpPads"]) {
            const auto [x, z] = XZ(p, "jumpPads");
            ojson pad;
            pad["name"] = "JumpTrigger" + std::to_string(++i);
            // The origin is half the trigger's height, so the box covers 0 to 1. The plate at
            // -0.49 then ends up lying on the ground, 0.02 thick.
            pad["position"] = V3(x, 0.5, z);
            pad["components"] =
                ojson::array({TriggerBox(V3(2, 1, 2)), ojson{{"type", "JumpTrigger"}}});
            pad["children"] =
                ojson::array({Mesh("Pad", V3(0, -0.49, 0), V3(2, 0.02, 2), "#F09A3E")});
            pads.push_back(std::move(pad));
        }
    }
    return ojson{{"name", "JumpTriggers"}, {"children", std::move(pads)}};
}

ojson WinSteps(const json& desc) {
    const json& w = desc["winSteps"];
    if (!w.is_array() || w.size() != 3) Bad("winSteps: [first z, spacing, count]");
    // For example [105, 2.5, 3] places steps at z 105, 107.5 and 110 with multipliers 1, 2 and 3.
    // A count of 0 gives an empty group.
    const double first = w[0].get<double>(), gap = w[1].get<double>();
    const int count = w[2].get<int>();
    ojson steps = ojson::array();
    static const char* kPlates[] = {"#F6E27A", "#F2C14E", "#F08A4B",
                                    "#E0603F", "#C8413B", "#A8324A"};
    for (int i = 0; i < count; ++i) {
        const std::string name = "Step" + std::to_string(i + 1);
        ojson s;
        s["name"] = name;
        s["position"] = V3(0, 0.5, first + gap * i);
        // The hitFX path repeats the names of the group, the step and the child built below;
        // renaming one of them alone leaves the trigger pointing at nothing.
        s["components"] =
            ojson::array({TriggerBox(V3(2.4, 1, 2.5)),
                          ojson{{"type", "WinStepTrigger"},
                                {"multi", i + 1},
                                {"hitFX", "LogicObjects/WinSteps/" + name + "/hitFX"}}});
        // The effect starts inactive, so it is not seen until something switches it on.
        ojson fx = Mesh("hitFX", V3(0, 0.3, 0), V3(1.2, 0.4, 1.2), "#FFF3B0", "Sphere");
        fx["active"] = false;
        // The plate colours repeat after the sixth step: step 7 has the colour of step 1.
        s["children"] = ojson::array(
            {Mesh("Plate", V3(0, -0.49, 0), V3(2.4, 0.02, 2.4), kPlates[i % 6]), std::move(fx)});
        steps.push_back(std::move(s));
    }
    return ojson{{"name", "WinSteps"}, {"children", std::move(steps)}};
}

// The level props: each entry names its kind by its one key with a position.
ojson Props(const json& desc) {
    // The kinds are tested in the order below and the first key found wins, so an entry with two
    // kind keys yields only the earlier one. Other keys, such as speed or size, are read by the
    // branch that uses them.
    ojson props = ojson::array();
    if (!desc.contains("props")) return ojson{{"name", "Props"}, {"children", props}};
    int i = 0;
    for (const json& p : desc["props"]) {
        // The counter runs over all entries, whatever their kind, so names stay distinct: a water
        // followed by a hold gives Water1 and HoldZone2. Inserting an entry renumbers those after
        // it.
        ++i;
        const std::string tag = std::to_string(i);
        if (p.contains("helicopter")) {
            // It waits beyond the goal for the rival, which glides to its escape point
            // after winning, and takes it away.
            const auto [x, z] = XZ(p["helicopter"], "helicopter");
            // The root stays on the ground, with its trigger lifted by 1.5 to cover heights 0 to 3
            // and the body drawn as plain children.
            ojson h;
            h["name"] = "Helicopter" + tag;
            h["position"] = V3(x, 0, z);
            h["components"] =
                ojson::array({TriggerBox(V3(3, 3, 3), V3(0, 1.5, 0)),
                              ojson{{"type", "Helicopter"}, {"speed", Num(p, "speed", 4)}}});
            // The rotor is a separate child so that its Rotate component turns it without turning
            // the body or the trigger.
            ojson rotor = Mesh("Rotor", V3(0, 3.3, 0), V3(6, 0.08, 0.4), "#2B2D31");
            rotor["components"].push_back(
                ojson{{"type", "Rotate"}, {"speed", 6}, {"eulerAngles", V3(0, 120, 0)}});
            h["children"] = ojson::array(
                {Mesh("Body", V3(0, 2, 0), V3(2.2, 1.8, 3.6), "#E8C547"),
                 Mesh("Tail", V3(0, 2.3, -3), V3(0.4, 0.4, 3), "#E8C547"),
                 Mesh("SkidL", V3(-1, 0.15, 0), V3(0.15, 0.15, 3.4), "#2B2D31"),
                 Mesh("SkidR", V3(1, 0.15, 0), V3(0.15, 0.15, 3.4), "#2B2D31"), std::move(rotor)});
            props.push_back(std::move(h));
        } else if (p.contains("hold")) {
            // A sticky patch: whoever walks in stands until a vehicle carries them out.
            const auto [x, z] = XZ(p["hold"], "hold");
            // The size is [width, depth]. The same numbers feed the trigger and the drawn patch,
            // so what is seen matches what acts.
            const auto [w, d] = XZ(p.value("size", json::array({3, 3})), "hold size");
            ojson m;
            m["name"] = "HoldZone" + tag;
            m["position"] = V3(x, 0.5, z);
            m["components"] = ojson::array({TriggerBox(V3(w, 1, d)), ojson{{"type", "Motor"}}});
            m["children"] =
                ojson::array({Mesh("Tar", V3(0, -0.485, 0), V3(w, 0.03, d), "#2A2320")});
            props.push_back(std::move(m));
        } else if (p.contains("water")) {
            const auto [x, z] = XZ(p["water"], "water");
            const auto [w, d] = XZ(p.value("size", json::array({3, 3})), "water size");
            ojson m;
            m["name"] = "Water" + tag;
            m["position"] = V3(x, 0.5, z);
            m["components"] = ojson::array(
                {TriggerBox(V3(w, 1, d)), ojson{{"type", "Water"}, {"splash", kSplash}}});
            m["children"] =
                ojson::array({Mesh("Surface", V3(0, -0.48, 0), V3(w, 0.02, d), "#3E8EDE")});
            props.push_back(std::move(m));
        } else if (p.contains("portals")) {
            // A pair of gates across the rival's path: whoever passes first takes both away.
            const auto [x, z] = XZ(p["portals"], "portals");
            // This one number is both the width of a gate and the distance between the two
            // centres, which makes the gates meet without a hole.
            const double gap = Num(p, "gap", 1.2);
            ojson pair;
            pair["name"] = "DoublePortal" + tag;
            pair["position"] = V3(x, 0, z);
            pair["components"] = ojson::array({ojson{{"type", "DoublePortal"}}});
            ojson gates = ojson::array();
            for (int side = 0; side < 2; ++side) {
                const bool plus = side == 0;
                ojson g;
                g["name"] = plus ? "Plus" : "Minus";
                // With the default 1.2 the centres are at -0.6 and 0.6 from the pair's x, so Plus
                // covers -1.2 to 0 and Minus covers 0 to 1.2.
                g["position"] = V3(plus ? -gap / 2 : gap / 2, 0, 0);
                // The flag, the text and the pane colour all follow from the same side, so they
                // cannot disagree.
                g["components"] = ojson::array({TriggerBox(V3(gap, 2.4, 0.4), V3(0, 1.2, 0)),
                                                ojson{{"type", "Portal"},
                                                      {"positive", plus},
                                                      {"text", plus ? "+1" : "-1"},
                                                      {"positiveMaterial", kPositiveMaterial},
                                                      {"negativeMaterial", kNegativeMaterial}}});
                g["children"] = ojson::array(
                    {Mesh("Pane", V3(0, 1.2, 0), V3(gap, 2.4, 0.1), plus ? "#33CC33" : "#CC3333")});
                gates.push_back(std::move(g));
            }
            pair["children"] = std::move(gates);
            props.push_back(std::move(pair));
        } else if (p.contains("spinner")) {
            // Drawn only: neither the mast nor the bar gets a collider here, and Rotate sits on
            // the bar alone so the mast stands still.
            const auto [x, z] = XZ(p["spinner"], "spinner");
            ojson m;
            m["name"] = "Spinner" + tag;
            m["position"] = V3(x, 0, z);
            ojson bar = Mesh("Bar", V3(0, 3, 0), V3(5, 0.3, 0.3), "#F2F2F2");
            bar["components"].push_back(ojson{
                {"type", "Rotate"}, {"speed", Num(p, "speed", 1)}, {"eulerAngles", V3(0, 0, 90)}});
            m["children"] = ojson::array(
                {Mesh("Mast", V3(0, 1.5, 0), V3(0.3, 3, 0.3), "#8C8C8C"), std::move(bar)});
            props.push_back(std::move(m));
        } else if (p.contains("path")) {
            const json& pts = p["path"];
            if (!pts.is_array() || pts.size() < 2) Bad("path: two points or more");
            const std::string name = "PathFollower" + tag;
            const auto [x0, z0] = XZ(pts[0], "path");
            const double y = Num(p, "height", 0.6);
            ojson points = ojson::array();
            for (size_t k = 0; k < pts.size(); ++k) {
                // Points are stored relative to the first one, because their parent is placed
                // there. For [[2, 10], [2, 20]], P0 is at 0, 0, 0 and P1 at 0, 0, 10.
                const auto [x, z] = XZ(pts[k], "path");
                points.push_back(
                    ojson{{"name", "P" + std::to_string(k)}, {"position", V3(x - x0, 0, z - z0)}});
            }
            ojson holder;
            holder["name"] = name;
            holder["children"] = ojson::array();
            ojson mover = Mesh("Mover", V3(x0, y, z0), V3(1.2, 1.2, 1.2),
                               p.value("color", "#C07BE0"), "Sphere");
            // The path names the holder, which is why the holder's name, tag included, is fixed
            // before the mover is built.
            mover["components"].push_back(ojson{{"type", "MovePathObj"},
                                                {"pointsParent", "Props/" + name + "/Points"},
                                                {"moveSpeed", Num(p, "speed", 2)}});
            holder["children"].push_back(std::move(mover));
            // Points is a sibling of the mover, not its child; otherwise the route would travel
            // along with the object that follows it. Both start at the first point and the same
            // height.
            holder["children"].push_back(
                ojson{{"name", "Points"}, {"position", V3(x0, y, z0)}, {"children", points}});
            props.push_back(std::move(holder));
        } else if (p.contains("obstacle")) {
            const auto [x, z] = XZ(p["obstacle"], "obstacle");
            // Unlike the flat props, the size here is three numbers: width, height, depth.
            const json size = p.value("size", json::array({1.5, 1.2, 1.5}));
            const double w = size[0].get<double>(), h = size[1].get<double>(),
                         d = size[2].get<double>();
            ojson m;
            m["name"] = "Obstacle" + tag;
            m["layer"] = "Block";
            m["position"] = V3(x, 0, z);
            // A solid collider, not a trigger, on the same Block layer as the walls. Lifting it
            // and the crate by half the height keeps the base on the ground with the origin at 0.
            m["components"] = ojson::array(
                {ojson{{"type", "BoxCollider"}, {"size", V3(w, h, d)}, {"center", V3(0, h / 2, 0)}},
                 ojson{{"type", "Obstacle"}}});
            m["children"] = ojson::array({Mesh("Crate", V3(0, h / 2, 0), V3(w, h, d), "#B5835A")});
            props.push_back(std::move(m));
        } else if (p.contains("carry")) {
            // A roadside rack with its slots, dressing that can hold entities.
            const auto [x, z] = XZ(p["carry"], "carry");
            // Slots are spread evenly around the centre, 1.2 apart: three give z -1.2, 0 and 1.2,
            // and two give -0.6 and 0.6. The division by 2.0 keeps the half that integer division
            // would lose.
            const int slots = p.value("slots", 3);
            ojson m;
            m["name"] = "CarrySlots" + tag;
            m["position"] = V3(x, 0, z);
            m["components"] = ojson::array({ojson{{"type", "CarryPoses"}}});
            ojson children = ojson::array();
            for (int k = 0; k < slots; ++k)
                children.push_back(ojson{{"name", "Slot" + std::to_string(k)},
                                         {"position", V3(0, 0.8, (k - (slots - 1) / 2.0) * 1.2)}});
            m["children"] = std::move(children);
            props.push_back(std::move(m));
            // The rack is added beside the holder, so the holder's children are the slots and
            // nothing else. Its top is at 0.7, just under the slots at 0.8, and its length grows
            // by 1.2 for each slot.
            ojson rack = Mesh("Rack" + tag, V3(x, 0.35, z), V3(1, 0.7, slots * 1.2), "#7A6A58");
            props.push_back(std::move(rack));
        } else {
            Bad("props/" + tag + ": unknown prop");
        }
    }
    return ojson{{"name", "Props"}, {"children", std::move(props)}};
}

// Scenery picks from leaves and walls with the sizes 3 and 4 written into its index arithmetic, so
// a change to either array length must be made there too.
struct Style {
    const char* grass;
    const char* trunk;
    const char* leaves[3];
    const char* walls[4];
};

// The styles are static, so the returned reference stays valid after the call. An unknown name
// throws rather than falling back to meadow.
const Style& StyleOf(const std::string& name) {
    static const Style kMeadow{"#6E9E5A",
                               "#6B4A2F",
                               {"#3F7D3A", "#4E9A45", "#2F6A34"},
                               {"#D9C7A7", "#C9A27E", "#E6DCC8", "#B98B6A"}};
    static const Style kCity{"#7D8A72",
                             "#5E4631",
                             {"#3C6E47", "#507F52", "#2E5C3C"},
                             {"#9AA5B1", "#7F8C99", "#C2C9D1", "#5F6B78"}};
    static const Style kDesert{"#D8B980",
                               "#7A5A3A",
                               {"#7F9B4A", "#93A957", "#6D8A3F"},
                               {"#E3C99A", "#CFA978", "#EAD7B5", "#B88B5A"}};
    static const Style kCoast{"#8FBF6A",
                              "#6B4A2F",
                              {"#2F8F5A", "#3FA36A", "#257A4C"},
                              {"#F2EFE6", "#9CC5E0", "#F5D6A1", "#E0A59C"}};
    static const Style kNight{"#3E5A45",
                              "#3A2A1E",
                              {"#244A33", "#2E5A3E", "#1C3A29"},
                              {"#3A4150", "#4A5263", "#2E3442", "#555E70"}};
    if (name == "city") return kCity;
    if (name == "desert") return kDesert;
    if (name == "coast") return kCoast;
    if (name == "night") return kNight;
    if (name == "meadow") return kMeadow;
    Bad("scenery style " + name + ": meadow, city, desert, coast or night");
}

// Trees, houses and lamps on both verges, outside the walls so nothing plays against them.
ojson Scenery(const Layout& l, const json& desc, double groundStart, double groundEnd,
              double wallX) {
    const json& s = desc["scenery"];
    const Style& style = StyleOf(s.value("style", "meadow"));
    // The layout depends on the order of the draws, not just the seed: distance, z, house or tree,
    // then sizes and colour. Adding, removing or reordering a draw changes everything placed after
    // it.
    Lcg rng{static_cast<std::uint32_t>(s.value("seed", 1))};
    const double every = s.value("every", 12.0);
    ojson items = ojson::array();
    int n = 0;
    for (int side = -1; side <= 1; side += 2) {
        // The left verge is filled completely before the right one, both from the same generator.
        // The margins of 6 and 4 exceed the jitter of 2, so item centres stay on the ground.
        for (double z = groundStart + 6; z < groundEnd - 4; z += every) {
            const double x = side * (wallX + rng.Range(2.5, 7));
            const double zz = Round2(z + rng.Range(-2, 2));
            const std::string tag = std::to_string(++n);
            // Draws lie in [0, 1), so 0 gives no houses and 1 gives nothing but houses.
            if (rng.Next() < s.value("houses", 0.3)) {
                const double w = Round2(rng.Range(3, 5.5)), h = Round2(rng.Range(3, 9)),
                             d = Round2(rng.Range(4, 7));
                ojson house;
                house["name"] = "House" + tag;
                // Houses move 2 units further out than trees because they are wider. The nearest
                // centre is 4.5 beyond the wall line and half the widest house is 2.75, so no
                // house reaches back to the wall.
                house["position"] = V3(Round2(x + side * 2), 0, zz);
                house["children"] = ojson::array(
                    {Mesh("Walls", V3(0, h / 2, 0), V3(w, h, d),
                          style.walls[static_cast<int>(rng.Next() * 4) % 4]),
                     Mesh("Roof", V3(0, h + 0.3, 0), V3(w + 0.4, 0.6, d + 0.4), "#8E4B3A")});
                items.push_back(std::move(house));
            } else {
                const double h = Round2(rng.Range(1.5, 3));
                ojson tree;
                tree["name"] = "Tree" + tag;
                tree["position"] = V3(Round2(x), 0, zz);
                tree["children"] = ojson::array(
                    {Mesh("Trunk", V3(0, h / 2, 0), V3(0.35, h, 0.35), style.trunk),
                     Mesh("Crown", V3(0, h + 1, 0), V3(2.4, 2.4, 2.4),
                          style.leaves[static_cast<int>(rng.Next() * 3) % 3], "Sphere")});
                items.push_back(std::move(tree));
            }
        }
    }
    // Lamps along the kerbs every 20 units, up to the goal.
    const int lamps = s.value("lamps", 1);
    if (lamps)
        for (double z = 0; z <= l.goal; z += 20)
            for (int side = -1; side <= 1; side += 2) {
                // Lamps stand between the kerb and the wall, closer in than the trees and houses,
                // and have no collider to get in the way of play.
                const double x = side > 0 ? l.right() + 1.2 : l.left() - 1.2;
                ojson lamp;
                // The counter carries on from the trees and houses, so a tag is used once in the
                // whole group.
                lamp["name"] = "Lamp" + std::to_string(++n);
                lamp["position"] = V3(x, 0, z);
                lamp["children"] = ojson::array(
                    {Mesh("Pole", V3(0, 2, 0), V3(0.15, 4, 0.15), "#5A5F66"),
                     Mesh("Light", V3(-side * 0.4, 4, 0), V3(0.9, 0.2, 0.35), "#FFF2B3")});
                items.push_back(std::move(lamp));
            }
    return ojson{{"name", "Scenery"}, {"children", std::move(items)}};
}

}  // namespace

// Returns the whole scene as an ordered tree, so keys are written in the order they are set here.
// The layout must be filled and checked before a builder is called; bad input ends in an exception
// and no partial map is returned.
ojson GenerateMap(const json& desc) {
    if (!desc.is_object()) Bad("a map description is an object");
    const int id = static_cast<int>(Req(desc, "id"));
    Layout l;
    if (!desc.contains("lanes") || !desc["lanes"].is_array()) Bad("lanes: a list of lanes");
    l.lanes = static_cast<int>(desc["lanes"].size());
    if (l.lanes < 1) Bad("lanes: one lane or more");
    l.laneWidth = Num(desc, "laneWidth", 5);
    l.pathAfter = static_cast<int>(Req(desc, "pathAfter"));
    // The path needs a lane on each side of it, so a map with a single lane fails here. The limits
    // also guarantee left() below 0 and right() above 0 for a positive lane width.
    if (l.pathAfter < 1 || l.pathAfter >= l.lanes) Bad("pathAfter: between two lanes");
    l.goal = Req(desc, "goal");
    const double backWall = Req(desc, "backWall");
    const double roadBegin = Req(desc, "roadBegin"), roadEnd = Req(desc, "roadEnd");
    const double fogDensity = Num(desc, "fogDensity", 0.016);
    const std::string fog = desc.value("fog", "#B8D1EB");
    // The wider side decides for both, which keeps the walls symmetric around x = 0. Edges at -5
    // and 10 put them at -15.5 and 15.5.
    const double wallX = std::max(-l.left(), l.right()) + 5.5;
    // The ground reaches 5 past whichever starts first, the wall or the road. A back wall at -12
    // with a road from -60 to 160 gives ground from -65 to 165, length 230, centre 50.
    const double groundStart = std::min(backWall, roadBegin) - 5;
    const double groundEnd = roadEnd + 5;
    const double groundLen = groundEnd - groundStart;
    const double groundMid = (groundStart + groundEnd) / 2;
    const double roadWidth = l.right() - l.left();
    const double roadMid = (l.right() + l.left()) / 2;

    ojson root;
    // The camera and logic parent are found by these paths, so CameraRig, Main Camera and
    // LogicObjects below must keep their names.
    root["components"] = ojson::array(
        {ojson{{"type", "MBattle3DScene"},
               {"m_MapId", id},
               {"level", id},
               {"m_Camera", "CameraRig/Main Camera"},
               {"m_LogicItemsParent", "LogicObjects"},
               {"editEnemyMode", false},
               {"ambientColor", desc.value("ambient", json::array({0.55, 0.55, 0.6, 1}))},
               {"fogColor", fog},
               {"fogDensity", fogDensity}}});
    ojson children = ojson::array();

    ojson rig;
    rig["name"] = "CameraRig";
    rig["components"] = ojson::array({ojson{{"type", "SwordsmanCamera"},
                                            {"Camera", "CameraRig/Main Camera"},
                                            {"camBeginPos", "CameraRig/CamBeginPos"},
                                            {"camFollowPos", "CameraRig/CamFollowPos"},
                                            {"camEndPos", "CameraRig/CamEndPos"}}});
    // Main Camera and CamBeginPos hold the same pose, so the view does not jump at the start;
    // change them together. The background takes the fog colour so that distant things fade into
    // it.
    rig["children"] = ojson::array(
        {ojson{{"name", "Main Camera"},
               {"position", V3(0, 9, -11)},
               {"rotation", Euler(28, 0, 0)},
               {"components", ojson::array({ojson{{"type", "Camera"},
                                                  {"fieldOfView", 60},
                                                  {"clearFlags", "SolidColor"},
                                                  {"backgroundColor", fog},
                                                  {"nearClipPlane", 0.3},
                                                  {"farClipPlane", Num(desc, "farClip", 250)}}})}},
         ojson{{"name", "CamBeginPos"}, {"position", V3(0, 9, -11)}, {"rotation", Euler(28, 0, 0)}},
         ojson{
             {"name", "CamFollowPos"}, {"position", V3(0, 5.5, -7)}, {"rotation", Euler(30, 0, 0)}},
         ojson{
             {"name", "CamEndPos"}, {"position", V3(5, 7, -8)}, {"rotation", Euler(30, -29, 0)}}});
    children.push_back(std::move(rig));

    children.push_back(
        ojson{{"name", "Directional Light"},
              {"rotation", Euler(50, -30, 0)},
              {"components",
               ojson::array({ojson{{"type", "Light"},
                                   {"m_Type", 1},
                                   {"color", desc.value("light", json::array({1, 0.96, 0.9, 1}))},
                                   {"intensity", 1}}})}});

    // Looked up with the same default as in Scenery, so the grass and the trees come from one
    // style. An explicit "grass" colour in the description overrides it.
    const Style& style = StyleOf(desc["scenery"].value("style", "meadow"));
    ojson ground;
    ground["name"] = "Ground";
    ground["layer"] = "Ground";
    ground["position"] = V3(0, 0, groundMid);
    // The box is 1 thick and lowered by half, which puts its upper face exactly at y = 0, the
    // height everything else is placed from.
    ground["components"] = ojson::array({ojson{{"type", "BoxCollider"},
                                               {"size", V3(2 * wallX + 30, 1, groundLen)},
                                               {"center", V3(0, -0.5, 0)}}});
    // The parts are stacked by tiny heights so that no two faces share a plane and flicker: grass
    // at 0, asphalt up to 0.01, median and lane lines up to 0.018. The plane mesh is 10 units wide
    // at scale 1, hence the division by 10.
    ojson groundParts = ojson::array(
        {Mesh("Grass", V3(0, 0, 0), V3((2 * wallX + 30) / 10, 1, groundLen / 10),
              desc.value("grass", style.grass), "Plane"),
         Mesh("Asphalt", V3(roadMid, 0.005, 0), V3(roadWidth, 0.01, groundLen),
              desc.value("asphalt", "#4A4D52")),
         Mesh("Median", V3(0, 0.012, 0), V3(l.laneWidth / 2, 0.012, groundLen), "#9A9EA4")});
    for (int id = 1; id < l.lanes; ++id) {
        // The seam after lane pathAfter is where the median already runs, so it gets no line. Four
        // lanes of 5 with pathAfter 2 have lines at -5 and 5 only.
        if (id == l.pathAfter) continue;
        const double x = (l.laneX(id) + l.laneX(id + 1)) / 2;
        groundParts.push_back(Mesh("Line" + std::to_string(id), V3(x, 0.012, 0),
                                   V3(0.15, 0.012, groundLen), "#F4F1EA"));
    }
    groundParts.push_back(
        Mesh("KerbL", V3(l.left() - 0.2, 0.1, 0), V3(0.4, 0.2, groundLen), "#C9C9C9"));
    groundParts.push_back(
        Mesh("KerbR", V3(l.right() + 0.2, 0.1, 0), V3(0.4, 0.2, groundLen), "#C9C9C9"));
    ground["children"] = std::move(groundParts);
    children.push_back(std::move(ground));

    // The play area is closed 40.5 past the goal, so the win steps and the escape point have to
    // fit in that stretch.
    const double frontWall = l.goal + 40.5;
    // The extra 2 makes the side walls run 1 past the centre of each end wall, which closes the
    // corners. Goal 100 and back wall -12 give a length of 154.5 centred on 64.25, from -13 to
    // 141.5.
    const double wallLen = frontWall - backWall + 2;
    const double wallMid = (frontWall + backWall) / 2;
    // Colliders only, with no mesh, so the walls block without being seen. They are 4 high and
    // centred at 2, which stands them on the ground.
    children.push_back(ojson{
        {"name", "Walls"},
        {"children",
         ojson::array(
             {ojson{{"name", "WallL"},
                    {"layer", "Block"},
                    {"position", V3(-wallX, 2, wallMid)},
                    {"components",
                     ojson::array({ojson{{"type", "BoxCollider"}, {"size", V3(1, 4, wallLen)}}})}},
              ojson{{"name", "WallR"},
                    {"layer", "Block"},
                    {"position", V3(wallX, 2, wallMid)},
                    {"components",
                     ojson::array({ojson{{"type", "BoxCollider"}, {"size", V3(1, 4, wallLen)}}})}},
              ojson{{"name", "WallBack"},
                    {"layer", "Block"},
                    {"position", V3(0, 2, backWall)},
                    {"components", ojson::array({ojson{{"type", "BoxCollider"},
                                                       {"size", V3(2 * wallX + 2, 4, 1)}}})}},
              ojson{{"name", "WallFront"},
                    {"layer", "Block"},
                    {"position", V3(0, 2, frontWall)},
                    {"components", ojson::array({ojson{{"type", "BoxCollider"},
                                                       {"size", V3(2 * wallX + 2, 4, 1)}}})}}})}});

    ojson logic = Roads(l, desc);
    // By default both stand on the path at x = 0, the rival 6 units ahead of the player.
    const auto [px, pz] = XZ(desc.value("player", json::array({0, 0})), "player");
    const auto [ex, ez] = XZ(desc.value("rival", json::array({0, 6})), "rival");
    logic.push_back(
        ojson{{"prefab", PrefabTable::Player()}, {"name", "Player"}, {"position", V3(px, 0, pz)}});
    logic.push_back(
        ojson{{"prefab", PrefabTable::Rival()}, {"name", "Enemy"}, {"position", V3(ex, 0, ez)}});
    logic.push_back(Goal(l, 2 * wallX));
    logic.push_back(JumpOutMarkers(l, desc));
    logic.push_back(JumpPads(desc));
    logic.push_back(WinSteps(desc));
    children.push_back(ojson{{"name", "LogicObjects"}, {"children", std::move(logic)}});
    children.push_back(Props(desc));
    // Scenery ends 60 past the front wall even if the ground goes on, which limits the number of
    // nodes on maps with a very long road.
    children.push_back(Scenery(l, desc, groundStart, std::min(groundEnd, frontWall + 60), wallX));
    // The children have to be in the root before the dressing step below, since it reworks the
    // finished tree in place.
    root["children"] = std::move(children);
    // "dress": false leaves the plain boxes, the map's bare bones.
    if (desc.value("dress", true)) DressMap(root, desc);
    return root;
}

namespace {

// One line in the style of the hand-written assets: a space after every colon and comma.
std::string Inline(const ojson& v) {
    if (v.is_array()) {
        std::string s = "[";
        for (size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + Inline(v[i]);
        return s + "]";
    }
    if (v.is_object()) {
        std::string s = "{";
        bool first = true;
        for (const auto& [k, x] : v.items()) {
            // Dumping the key through the library adds the quotes and escapes; non-ASCII text is
            // kept as it is.
            s += (first ? "" : ", ") + ojson(k).dump() + ": " + Inline(x);
            first = false;
        }
        return s + "}";
    }
    // Whole numbers as the hand-written assets have them: 9, not 9.0.
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // The limit keeps the cast well within range; larger whole numbers and fractions go to
        // dump. Most coordinates are doubles even when whole, so without this they would be
        // written as 9.0.
        if (d == std::floor(d) && std::fabs(d) < 1e9)
            return std::to_string(static_cast<long long>(d));
    }
    return v.dump();
}

// Measured in bytes of UTF-8, so a character outside ASCII counts for more than one.
constexpr size_t kWidth = 110;

// Appends v in one line if it fits after the indent, otherwise opens it and lets every element
// decide again for itself. That is why a short vector stays on one line inside a component that is
// spread over several.
void Write(std::string& out, const ojson& v, size_t indent) {
    const std::string one = Inline(v);
    // Plain values and empty lists or objects go out whole whatever their length, as there is
    // nothing to break. A key in front and a comma behind are not counted, so a line can end up
    // slightly over the width.
    if (!v.is_structured() || v.empty() || indent + one.size() <= kWidth) {
        out += one;
        return;
    }
    const std::string pad(indent, ' '), inner(indent + 2, ' ');
    const bool array = v.is_array();
    out += array ? "[\n" : "{\n";
    size_t i = 0;
    for (const auto& [k, x] : v.items()) {
        out += inner;
        if (!array) out += ojson(k).dump() + ": ";
        Write(out, x, indent + 2);
        // JSON allows no comma after the last element, so the counter is compared with the size
        // once the element is written.
        out += ++i < v.size() ? ",\n" : "\n";
    }
    out += pad + (array ? "]" : "}");
}

}  // namespace

// Writing starts at indent 0 and the text ends with one newline. The same tree gives the same text
// each time, so regenerated maps differ only where their content does.
std::string WritePrefab(const ojson& prefab) {
    std::string out;
    Write(out, prefab, 0);
    return out + "\n";
}

}  // namespace rc::maps
