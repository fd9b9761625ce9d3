/*
 * Decides whether a map is fit to play and gathers the figures for the difficulty curve. A check
 * first inspects the loaded map without running a frame, then plays it headless with an idle
 * player, a chasing bot, a casual bot and a player who only runs ahead. Each stage needs the
 * results of the one before, so a failed stage ends the check and its reasons are returned in the
 * report. Seeds are derived from the map id, so a run can be repeated. The rest prints a play as
 * text and judges a series of figures over the maps.
 */
#include "tools/level_check/LevelCheck.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

#include "engine/anim/RiderFit.hpp"
#include "engine/anim/WheelSpin.hpp"
#include "engine/core/Layers.hpp"
#include "engine/core/Node.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/BlobShadow.hpp"
#include "engine/render/Camera.hpp"
#include "game/Battle/MBattle3DScene.hpp"
#include "game/Gameplay/Camera/SwordsmanCamera.hpp"
#include "game/Gameplay/Enemy/Enemy.hpp"
#include "game/Gameplay/FSM/ActionStateType.hpp"
#include "game/Gameplay/FSM/ActionStates.hpp"
#include "game/Gameplay/Harness/CasualBot.hpp"
#include "game/Gameplay/Harness/ChaseBot.hpp"
#include "game/Gameplay/Harness/HeadlessLevel.hpp"
#include "game/Gameplay/Player/Player.hpp"
#include "game/Gameplay/Props/BlockEntity.hpp"
#include "game/Gameplay/Props/Motor.hpp"
#include "game/Gameplay/Trigger/JumpOutCarTrigger.hpp"
#include "game/Gameplay/Trigger/JumpTrigger.hpp"
#include "game/Gameplay/Trigger/ResultChecker.hpp"
#include "game/Gameplay/Vehicle/Road.hpp"
#include "game/Gameplay/Vehicle/Vehicle.hpp"

namespace rc::levelcheck {

namespace {

// Long enough for any map: the slowest recording reaches its goal in well under this.
constexpr int kMaxFrames = 60 * 180;
// Height of a character, on foot as well as on a roof.
constexpr float kRiderHeight = 1.8f;
// Boxes must sink into each other by more than this to overlap, so bodies that merely touch are
// not reported.
constexpr float kEps = 1e-3f;

// Gives 0 for a character without a current action.
int ActionId(const RoleEntity& role) {
    const ActionState* a = role.curAction();
    return a ? a->stateId() : 0;
}

// Looks for a box on the component's own node; without one the result is empty, and callers report
// that or skip the object.
std::optional<Bounds> BoxOf(const Component& c) {
    if (const auto* box = c.GetComponent<BoxCollider>()) return box->bounds();
    return std::nullopt;
}

// Boxes overlap only if they do so on all three axes. With z ranges 0 to 4 and 4 to 8, the test 4
// > 4.001 fails, so two vehicles bumper to bumper are fine.
bool Overlap(const Bounds& a, const Bounds& b) {
    const Vec3 p = a.min(), q = a.max(), r = b.min(), s = b.max();
    return p.x < s.x - kEps && q.x > r.x + kEps && p.y < s.y - kEps && q.y > r.y + kEps &&
           p.z < s.z - kEps && q.z > r.z + kEps;
}

// Nothing is drawn in a check, so what only makes a frame look right is switched off before
// the first frame: shadows laid under bodies, turning wheels, the sky and riders' figures
// fitted to the roof. None of them moves a collider or anything gameplay reads.
void SkipLooks(Node& root) {
    for (auto* c : root.GetComponentsInChildren<BlobShadow>(true)) c->setEnabled(false);
    for (auto* c : root.GetComponentsInChildren<WheelSpin>(true)) c->setEnabled(false);
    for (auto* c : root.GetComponentsInChildren<SkyDome>(true)) c->setEnabled(false);
    for (auto* c : root.GetComponentsInChildren<RiderFit>(true)) c->setEnabled(false);
}

// One play of the map: how it ended and, for a catch, on which level frame it came.
struct Play {
    // Stays false when the map did not load or the frames ran out. A loss is therefore `decided &&
    // !win`, never `!win` alone.
    bool decided = false;
    bool win = false;
    int catchFrame = -1;    // level frame on which the rival was caught
    int arrivalFrame = -1;  // level frame on which the rival reached the goal
    int recording = -1;     // id of the recording the rival replayed
};

// Plays until there is a result or kMaxFrames have passed. A null driver is an idle player. A null
// `forced` leaves the rival the recording it has after loading; otherwise that one is replaced.
Play PlayOnce(int mapId, std::uint32_t seed, std::shared_ptr<LevelDriver> driver,
              const EnemyAIData* forced) {
    Play play;
    HeadlessLevel level(seed);
    LevelHarness::Options options;
    options.mapId = mapId;
    options.level = mapId;
    if (!level.Load(options, std::move(driver))) return play;
    MBattleController* c = level.controller();
    Enemy* rival = c ? c->enemy() : nullptr;
    if (!rival) return play;
    // Has to come after loading, when the nodes exist, and before the first frame.
    SkipLooks(level.harness()->node());
    // Replaced before the id is read, so that `recording` names the one really played.
    if (forced) rival->curAIData = *forced;
    if (rival->curAIData) play.recording = rival->curAIData->id;
    for (int f = 0; f < kMaxFrames; ++f) {
        level.Frame();
        // Harness and controller are asked for again after each frame instead of being kept from
        // before the loop.
        LevelHarness* h = level.harness();
        if (!h || !level.controller()) break;
        if (Enemy* e = level.controller()->enemy()) {
            const int action = ActionId(*e);
            // The rival stays in such a state for more than one look, so only the first frame is
            // kept; -1 means it has not happened yet.
            if (play.catchFrame < 0 && action == MActionStateType::die)
                play.catchFrame = level.controller()->frameCount();
            if (play.arrivalFrame < 0 && action == MActionStateType::win)
                play.arrivalFrame = level.controller()->frameCount();
        }
        // Comes after the look at the rival, so a catch or an arrival on the very frame that ends
        // the level is still noted.
        if (h->result()) {
            play.decided = true;
            play.win = h->result()->win;
            break;
        }
    }
    return play;
}

// Each map's plays have seeds of their own, the same on every run.
std::uint32_t Seed(int mapId, int n) {
    // Play 2 of map 3 gets 3002. Maps do not share seeds as long as `n` stays below 1000.
    return static_cast<std::uint32_t>(1000 * mapId + n);
}

// A script with a single entry, on frame 0: straight ahead, with no sideways part.
std::shared_ptr<LevelDriver> AheadOnly() {
    return std::make_shared<LevelScript>(
        std::vector<LevelScript::Entry>{{0, JoypadOp::Move({0, 1})}});
}

// The map as the level flow builds it, looked at before its first frame.
void CheckStructure(int mapId, MapReport& r, std::vector<EnemyAIData>& recordings) {
    // Failures are collected, not thrown, so one run reports as many faults as it can. Only a lack
    // of something the later checks build on ends the function early.
    auto fail = [&](std::string why) { r.failures.push_back(std::move(why)); };
    HeadlessLevel level(1);
    LevelHarness::Options options;
    options.mapId = mapId;
    options.level = mapId;
    // The level is not to start by itself; this function runs no frame and measures everything
    // where loading put it.
    options.autoStartFrame = std::nullopt;
    if (!level.Load(options)) {
        fail("the map does not load");
        return;
    }
    MBattleController* c = level.controller();
    MBattle3DScene* map = c ? c->MBattle3DScene() : nullptr;
    if (!map) {
        fail("no map scene");
        return;
    }
    if (map->mapId() != mapId)
        fail(fmt::format("the asset's map id is {} in the file of map {}", map->mapId(), mapId));
    Node* logic = map->logicItemsParent();
    if (!logic) {
        fail("no logic objects");
        return;
    }

    // Layers: every node on a named layer, the actors on theirs.
    std::vector<Node*> stack{&map->node()};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (LayerMask::LayerToName(n->layer()).empty())
            fail(fmt::format("{} is on layer {}, which the layer table does not name", n->name(),
                             n->layer()));
        for (size_t i = 0; i < n->childCount(); ++i) stack.push_back(n->GetChild(i));
    }
    auto onLayer = [&](const Node& n, const char* layer) {
        if (n.layer() != LayerMask::NameToLayer(layer))
            fail(fmt::format("{} is not on the layer \"{}\"", n.name(), layer));
    };

    Player* me = c->me();
    Enemy* rival = c->enemy();
    if (!me) fail("no player character");
    if (!rival) fail("no rival");
    if (me) onLayer(me->node(), "Player");
    if (rival) onLayer(rival->node(), "Boss");

    // The goal and its escape point.
    const auto goals = logic->GetComponentsInChildren<ResultChecker>(true);
    // These stay 0 without a goal. The checks further down still run against 0, but the report has
    // failed by then.
    float goalZ = 0, escapeZ = 0;
    if (goals.size() != 1) fail(fmt::format("{} goals", goals.size()));
    if (!goals.empty()) {
        // With several goals, which is a failure already, the first one serves for the rest of the
        // checks.
        goalZ = goals[0]->node().position().z;
        if (!goals[0]->enemyEscapePos)
            fail("the goal has no escape point");
        else
            escapeZ = goals[0]->enemyEscapePos->position().z;
        if (!BoxOf(*goals[0])) fail("the goal has no volume");
    }

    // Roads, their markers and the traffic.
    float tallest = 0, lowestTop = std::numeric_limits<float>::max(), longest = 0;
    std::vector<Bounds> vehicles;
    for (const Ref<Vehicle>& v : c->vehicles()) {
        if (!v) continue;
        onLayer(v->node(), "Car");
        const auto b = BoxOf(*v);
        if (!b) {
            fail(v->node().name() + " has no body box");
            continue;
        }
        // Compared only with the vehicles before it, so each pair is looked at once and never a
        // vehicle with itself.
        for (size_t i = 0; i < vehicles.size(); ++i)
            if (Overlap(vehicles[i], *b)) fail(v->node().name() + " overlaps another vehicle");
        vehicles.push_back(*b);
        tallest = std::max(tallest, b->max().y);
        lowestTop = std::min(lowestTop, b->max().y);
        longest = std::max(longest, b->extents.z);
    }
    if (vehicles.empty()) fail("no traffic");
    if (c->roads().empty()) fail("no roads");

    // The follow camera: where it can be, and how far it sees.
    const auto rigs = map->node().GetComponentsInChildren<SwordsmanCamera>(true);
    float nearest = 0, farthest = 0, farClip = 0;
    if (rigs.empty() || !rigs[0]->Camera) {
        fail("no follow camera");
    } else {
        const SwordsmanCamera& rig = *rigs[0];
        farClip = rig.Camera->farClipPlane();
        float lo = 0, hi = 0;
        // Marks whether a pose has been seen. Starting from 0 would be wrong: poses at -10, -8 and
        // -6 must give -10 and -6, not a `hi` of 0.
        bool any = false;
        for (const Ref<Node>& pose : {rig.camBeginPos, rig.camFollowPos, rig.camEndPos}) {
            if (!pose) continue;
            const float z = pose->localPosition().z;
            lo = any ? std::min(lo, z) : z;
            hi = any ? std::max(hi, z) : z;
            any = true;
        }
        // The rig follows the player, who is kept in front of the rearmost wall behind it
        // and plays no further than the rival's escape point.
        float back = me ? me->node().position().z : 0;
        if (me)
            for (BoxCollider* wall : map->node().GetComponentsInChildren<BoxCollider>(true)) {
                // Only solid boxes on the "Block" layer can hold the player back.
                if (wall->isTrigger() || wall->node().layer() != LayerMask::NameToLayer("Block"))
                    continue;
                const Bounds b = wall->bounds();
                const float px = me->node().position().x;
                // The wall must end at or behind the player, cross the player's x and be wider
                // than 10, which leaves out smaller blocks. Its front face is what counts.
                if (b.max().z <= me->node().position().z && b.min().x <= px && b.max().x >= px &&
                    b.size().x > 10)
                    back = std::min(back, b.max().z);
            }
        // With a wall face at -8 and the rearmost pose at -10, the camera can get as far back as
        // -18.
        nearest = back + lo;
        farthest = std::max(goalZ, escapeZ) + hi;
    }
    for (const Ref<Road>& road : c->roads()) {
        if (!road) continue;
        const std::string lane = fmt::format("lane {}", road->roadId);
        if (!road->beginPos || !road->endPos) {
            fail(lane + " lacks its begin or end marker");
            continue;
        }
        const float begin = road->beginPos->position().z, end = road->endPos->position().z;
        // Vehicles must not be seen appearing, so the marker plus the largest extent has to lie
        // behind the rearmost camera. With an extent of 5 and a camera at -18, a marker at -25
        // passes (-20) and one at -12 fails (-7).
        if (begin + longest >= nearest)
            fail(fmt::format("{}: its begin marker at z {} is within the camera's reach (z {})",
                             lane, begin, nearest));
        // The same at the far end, measured from the foremost camera position. With that at 100,
        // an extent of 5 and a clip plane at 120, an end at 230 leaves 125 and passes; an end at
        // 150 leaves 45 and fails.
        if (end - longest - farthest <= farClip)
            fail(fmt::format(
                "{}: its end marker at z {} is within the camera's sight ({} from z {})", lane, end,
                farClip, farthest));
        // Every lane a character can ride has a way off before the goal.
        bool ridden = false, wayOff = false;
        for (const Ref<Vehicle>& v : c->vehicles())
            if (v && v->road() == road.get()) ridden = true;
        const float x = road->node().position().x;
        for (JumpOutCarTrigger* m : logic->GetComponentsInChildren<JumpOutCarTrigger>(true)) {
            const auto b = BoxOf(*m);
            // The marker's box has to cover the centre line of the lane, and its own centre has to
            // lie before the goal.
            if (b && b->min().x <= x && b->max().x >= x && b->center.z < goalZ) wayOff = true;
        }
        if (ridden && !wayOff) fail(lane + " has no jump-out marker before the goal");
    }

    // Markers a character can reach: jump-out markers at a rider's height over a lane, jump
    // triggers at a walker's.
    for (JumpOutCarTrigger* m : logic->GetComponentsInChildren<JumpOutCarTrigger>(true)) {
        const auto b = BoxOf(*m);
        bool overLane = false;
        for (const Ref<Road>& road : c->roads())
            if (road && b && b->min().x <= road->node().position().x &&
                b->max().x >= road->node().position().x)
                overLane = true;
        // A rider takes up the space from a roof to kRiderHeight above it. With roofs between 1.5
        // and 3, a marker is out of reach if it begins at 4.8 or higher or ends at 1.5 or lower.
        if (!b || !overLane || b->min().y >= tallest + kRiderHeight || b->max().y <= lowestTop)
            fail(m->node().name() + ": no rider can reach it");
    }
    for (JumpTrigger* t : logic->GetComponentsInChildren<JumpTrigger>(true)) {
        const auto b = BoxOf(*t);
        // Walkers are taken to stand at height 0, so the box must reach into the space between 0
        // and kRiderHeight.
        if (!b || b->min().y >= kRiderHeight || b->max().y <= 0 || b->center.z >= goalZ)
            fail(t->node().name() + ": no walker can reach it before the goal");
    }

    // The player starts in the clear: no vehicle, obstacle or hold zone around it.
    if (me) {
        const Vec3 p = me->node().position();
        // The position is at the feet, so the centre of the box is raised by half the height.
        const Bounds body(p + Vec3{0, kRiderHeight / 2, 0}, {0.8f, kRiderHeight, 0.8f});
        for (const Bounds& v : vehicles)
            if (Overlap(body, v)) fail("the player starts inside a vehicle");
        for (Motor* m : map->node().GetComponentsInChildren<Motor>(true))
            if (auto b = BoxOf(*m); b && Overlap(body, *b))
                fail("the player starts in a hold zone");
        for (Obstacle* o : map->node().GetComponentsInChildren<Obstacle>(true))
            if (auto b = BoxOf(*o); b && Overlap(body, *b))
                fail("the player starts in an obstacle");
    }

    // Copied out, since the level and its rival are gone when this function returns.
    if (rival)
        for (const EnemyAIData& d : rival->AIData.datas)
            if (d.mapId == mapId) recordings.push_back(d);
}

}  // namespace

// Falls in a straight line from 6 wins in ten on the first map to 2 on the last, rounded: map 10
// of 20 gives 6 - 4 * 9 / 19, about 4.1, so 4. A single map would divide by zero and gets the
// first map's floor.
int Options::CasualFloor(int mapId, int maps) {
    if (maps <= 1) return 6;
    return static_cast<int>(std::lround(6.0 - 4.0 * (mapId - 1) / (maps - 1)));
}

MapReport CheckMap(int mapId, int maps, const Options& options) {
    MapReport r;
    r.mapId = mapId;
    r.seeds = options.seeds;
    auto fail = [&](std::string why) { r.failures.push_back(std::move(why)); };
    std::vector<EnemyAIData> recordings;
    CheckStructure(mapId, r, recordings);
    if (!r.failures.empty()) return r;

    // Recordings: two or more, from level frame 1, each reaching the goal on its own.
    r.recordings = static_cast<int>(recordings.size());
    if (recordings.size() < 2) fail(fmt::format("{} recordings; two or more", recordings.size()));
    int lastId = -1;
    for (const EnemyAIData& d : recordings) lastId = std::max(lastId, d.id);
    // Indexed by recording id, with -1 for an arrival not yet known. Ids may have gaps: 2 and 5
    // give six slots, of which two are used.
    std::vector<int> arrival(static_cast<size_t>(lastId + 1), -1);
    for (const EnemyAIData& d : recordings)
        if (d.opts.empty() || d.opts.front().frame != 1)
            fail(fmt::format("recording {} does not start on level frame 1", d.id));
    if (!r.failures.empty()) return r;

    // An idle player's level is its recording played alone: those runs give the arrivals,
    // and only a recording no seed picked is played alone once more.
    for (int s = 1; s <= options.seeds; ++s) {
        const Play idle = PlayOnce(mapId, Seed(mapId, s), nullptr, nullptr);
        // A play that ran out of frames counts neither as a win nor as a loss, and so shows up as
        // a missing loss at the end.
        if (idle.decided && !idle.win) ++r.idleLosses;
        if (idle.recording >= 0 && idle.arrivalFrame >= 0 &&
            arrival[static_cast<size_t>(idle.recording)] < 0)
            arrival[static_cast<size_t>(idle.recording)] = idle.arrivalFrame;
    }
    double total = 0;
    for (const EnemyAIData& d : recordings) {
        int& a = arrival[static_cast<size_t>(d.id)];
        // Forces the recording that no seed picked, again with an idle player so that nothing
        // disturbs the rival.
        if (a < 0) a = PlayOnce(mapId, 1, nullptr, &d).arrivalFrame;
        if (a < 0) fail(fmt::format("recording {} does not reach the goal", d.id));
        total += a;
    }
    if (!recordings.empty()) r.length = total / static_cast<double>(recordings.size());
    if (!r.failures.empty()) return r;

    double margins = 0;
    for (int s = 1; s <= options.seeds; ++s) {
        // The chasing, casual and running players share the seed, which is also that of the idle
        // play with the same number.
        const std::uint32_t seed = Seed(mapId, s);
        const Play chase = PlayOnce(mapId, seed, std::make_shared<ChaseBot>(), nullptr);
        if (chase.win) {
            ++r.chaseWins;
            // The margin is how many frames before its undisturbed arrival the rival was caught:
            // an arrival on frame 1500 and a catch on 1200 give 300.
            if (chase.recording >= 0 && chase.catchFrame >= 0)
                margins += arrival[static_cast<size_t>(chase.recording)] - chase.catchFrame;
        }
        if (PlayOnce(mapId, seed, std::make_shared<CasualBot>(seed), nullptr).win) ++r.casualWins;
        const Play ahead = PlayOnce(mapId, seed, AheadOnly(), nullptr);
        if (ahead.decided && !ahead.win) ++r.aheadLosses;
    }
    // An average over the won plays; without a win there is nothing to divide by and the margin
    // keeps its initial value.
    if (r.chaseWins > 0) r.margin = margins / r.chaseWins;
    const int n = options.seeds;
    // The bots' rates are rates of ten seeds; a shorter run reports them and holds only the
    // players who cannot win to losing.
    if (n >= 10) {
        // Nine of ten, multiplied out to stay in whole numbers: of 15 plays 14 must be won, since
        // 130 is less than 135 and 140 is not.
        if (r.chaseWins * 10 < 9 * n)
            fail(fmt::format("the chase bot wins {} of {}", r.chaseWins, n));
        const int floor = Options::CasualFloor(mapId, maps);
        // Scaled in the same way: a floor of 4 in ten asks for 8 wins of 20.
        if (r.casualWins * 10 < floor * n)
            fail(fmt::format("the casual bot wins {} of {}, fewer than {} of 10", r.casualWins, n,
                             floor));
    }
    if (r.idleLosses != n) fail(fmt::format("an idle player loses {} of {}", r.idleLosses, n));
    if (r.aheadLosses != n)
        fail(fmt::format("a player who only runs ahead loses {} of {}", r.aheadLosses, n));
    return r;
}

// Plays one level and tells it line by line. An unknown driver name leaves the driver null, which
// plays an idle player and prints no phases, only the result if there is one.
std::string Trace(int mapId, const std::string& driver, unsigned seed) {
    std::shared_ptr<LevelDriver> d;
    // Only borrowed: the bot belongs to `d`, which lives until the function returns. For the
    // casual player it is the chase bot inside it whose phases are printed.
    const ChaseBot* bot = nullptr;
    if (driver == "chase") {
        auto b = std::make_shared<ChaseBot>();
        bot = b.get();
        d = b;
    } else if (driver == "casual") {
        auto b = std::make_shared<CasualBot>(seed);
        bot = &b->intent();
        d = b;
    } else if (driver == "ahead") {
        d = AheadOnly();
    }
    // Indexed by the value of ChaseBot::Phase, so the order must follow that enumeration.
    static const char* kPhases[] = {"kerb", "wait", "climb", "ride", "jump", "chase"};
    HeadlessLevel level(seed);
    LevelHarness::Options options;
    options.mapId = mapId;
    options.level = mapId;
    if (!level.Load(options, d)) return "the map does not load";
    std::string out;
    size_t seen = 0;
    for (int f = 0; f < kMaxFrames; ++f) {
        level.Frame();
        MBattleController* c = level.controller();
        if (!c || !c->me() || !c->enemy()) break;
        // Prints when the bot has entered another phase, and every 60 frames during a ride, which
        // would otherwise pass without a line.
        if (bot && (bot->history().size() != seen ||
                    (f % 60 == 0 && bot->phase() == ChaseBot::Phase::Ride))) {
            seen = bot->history().size();
            const Vec3 p = c->me()->node().position(), e = c->enemy()->node().position();
            out += fmt::format("  {:5} {:6} me ({:.1f}, {:.1f}, {:.1f}) rival ({:.1f}, {:.1f})\n",
                               f, kPhases[static_cast<int>(bot->history().back())], p.x, p.y, p.z,
                               e.x, e.z);
        }
        if (level.harness()->result()) {
            out += fmt::format("  {:5} {}\n", f, level.harness()->result()->win ? "won" : "lost");
            break;
        }
    }
    return fmt::format("map {} {} seed {}:\n", mapId, driver, seed) + out;
}

// Slope of the least-squares line through the values, with their index as x. For {1, 2} that is (2
// * 2 - 1 * 3) / (2 * 1 - 1 * 1) = 1. Fewer than two values would make the divisor zero and give
// 0.
double Slope(const std::vector<double>& v) {
    const double n = static_cast<double>(v.size());
    if (v.size() < 2) return 0;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        const double x = static_cast<double>(i);
        sx += x;
        sy += v[i];
        sxx += x * x;
        sxy += x * v[i];
    }
    return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

std::vector<double> QuarterMeans(const std::vector<double>& v) {
    std::vector<double> means;
    if (v.size() < 4) return means;
    size_t begin = 0;
    for (size_t q = 0; q < 4; ++q) {
        // The remainder goes to the first quarters, one each: ten maps split into 3, 3, 2 and 2.
        // With four values or more no quarter is empty, so the division below is sound.
        const size_t end = begin + v.size() / 4 + (q < v.size() % 4 ? 1 : 0);
        double sum = 0;
        for (size_t i = begin; i < end; ++i) sum += v[i];
        means.push_back(sum / static_cast<double>(end - begin));
        begin = end;
    }
    return means;
}

// Neighbouring quarters may be equal, but none may rise and the last must lie below the first, so
// a flat curve does not pass. Fewer than four values never pass.
bool FallsByQuarters(const std::vector<double>& v) {
    const std::vector<double> q = QuarterMeans(v);
    if (q.empty()) return false;
    for (size_t i = 1; i < q.size(); ++i)
        if (q[i] > q[i - 1]) return false;
    return q.back() < q.front();
}

// The columns must stay in step with those of TableRow.
std::string TableHeader() {
    return "| map | chase bot wins | bot margin (frames) | level length (frames) | casual bot wins "
           "|";
}

// Both win counts are shown out of the number of seeds; margin and length are rounded to whole
// frames.
std::string TableRow(const MapReport& r) {
    return fmt::format("| {} | {}/{} | {:.0f} | {:.0f} | {}/{} |", r.mapId, r.chaseWins, r.seeds,
                       r.margin, r.length, r.casualWins, r.seeds);
}

}  // namespace rc::levelcheck
