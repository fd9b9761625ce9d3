#include "game/Gameplay/Harness/LevelHarness.hpp"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/assets/Prefab.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "framework/Resource/ResourceManager.hpp"
#include "framework/Utils/GameDebug.hpp"
#include "game/Battle/BattleData.hpp"
#include "game/Battle/MBattle3DScene.hpp"
#include "game/Battle/MBattleDataConfig.hpp"
#include "game/Shell/InstantiateTemplate.hpp"

namespace rc {

namespace {
// The level table the game ships with lives on the first scene's application node.
constexpr const char* kFirstScenePath = "Scene/Launch/FirstScene";
constexpr int kPlayerId = 1;
}  // namespace

std::optional<LevelScript> LevelScript::Parse(const std::string& text, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<LevelScript> {
        if (error) *error = why;
        return std::nullopt;
    };
    // A number a joypad axis can hold: finite and within a float's range.
    auto axis = [](const nlohmann::json& v, float& out) {
        if (!v.is_number()) return false;
        const double d = v.get<double>();
        if (!(std::abs(d) <= std::numeric_limits<float>::max())) return false;
        out = static_cast<float>(d);
        return true;
    };
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) return fail("not JSON");
    if (!j.is_array()) return fail("a level script is an array of entries");
    std::vector<Entry> entries;
    int lastFrame = 0;
    for (size_t i = 0; i < j.size(); ++i) {
        const nlohmann::json& e = j[i];
        const std::string at = "/" + std::to_string(i);
        if (!e.is_object() || !e.contains("frame") || !e["frame"].is_number_integer())
            return fail(at + ": an entry needs an integer \"frame\"");
        const auto frame = e["frame"].get<int64_t>();
        if (frame < 0 || frame > std::numeric_limits<int>::max())
            return fail(at + "/frame: a frame from 0 to " +
                        std::to_string(std::numeric_limits<int>::max()));
        Entry entry;
        entry.frame = static_cast<int>(frame);
        if (entry.frame < lastFrame) return fail(at + ": frames must not go back");
        lastFrame = entry.frame;
        if (e.contains("move")) {
            const nlohmann::json& m = e["move"];
            Vec2 offset;
            if (!m.is_array() || m.size() != 2 || !axis(m[0], offset.x) || !axis(m[1], offset.y))
                return fail(at + "/move: expected [x, y], two numbers");
            entry.op = JoypadOp::Move(offset);
        } else if (const auto stop = e.find("stop");
                   stop != e.end() && stop->is_boolean() && stop->get<bool>()) {
            entry.op = JoypadOp::Stop();
        } else {
            return fail(at + ": an entry is a \"move\" or a \"stop\"");
        }
        entries.push_back(entry);
    }
    return LevelScript(std::move(entries));
}

LevelScript::LevelScript(std::vector<Entry> entries) : m_Entries(std::move(entries)) {}

JoypadOp LevelScript::Drive(LevelHarness& harness) {
    JoypadOp op;
    while (m_Next < m_Entries.size() && m_Entries[m_Next].frame <= harness.frame()) {
        op = m_Entries[m_Next++].op;
        m_Held = op.kind == JoypadOp::Kind::Move ? std::optional<Vec2>(op.offset) : std::nullopt;
    }
    if (op.kind == JoypadOp::Kind::None && m_Held) return JoypadOp::Move(*m_Held);
    return op;
}

LevelHarness::LevelHarness() = default;
LevelHarness::~LevelHarness() = default;

bool LevelHarness::Load(const Options& options) {
    m_Options = options;
    // The game's physics step; the movers of the characters hold still under any other.
    Time::setFixedDeltaTime(1.0f / 60.0f);

    Node* configNode = Node::Create("BattleDataConfig", &node());
    auto* config = configNode->AddComponent<MBattleDataConfig>();
    if (auto first = ResourceManager::Load<Prefab>(kFirstScenePath))
        if (auto* shipped = first->root().GetComponent<MBattleDataConfig>()) {
            config->levels = shipped->levels;
            config->vehicleSpeedFactor = shipped->vehicleSpeedFactor;
            config->feverTime = shipped->feverTime;
            config->loopMaxLevel = shipped->loopMaxLevel;
        }
    m_ConfigNode = configNode;

    Node* controllerNode = Node::Create("BattleController", &node());
    auto* controller = controllerNode->AddComponent<MBattleController>();
    m_Controller = controller;

    std::string path = Battle3DScene::GetMapPrefabPath(options.mapId);
    auto* map = InstantiateTemplate<MBattle3DScene>(path, controllerNode);
    if (!map) {
        GameDebug::LogError("load scene prefab fail: " + path);
        path = Battle3DScene::GetMapPrefabPath(1);
        map = InstantiateTemplate<MBattle3DScene>(path, controllerNode);
    }
    if (!map) {
        // Nothing to play: no controller is left to start or steer.
        DestroyImmediate(controllerNode);
        return false;
    }
    map->editEnemyMode = options.editEnemyMode;
    if (options.prepareMap) options.prepareMap(*map);

    // The record the game's own flow builds for this map: its map id is the one asked for,
    // whatever asset stood in for it, so the rival replays the recordings of that map.
    auto record = std::make_shared<GameBattleData>();
    record->level = options.level;
    record->mapId = options.mapId;
    record->firstTimeLevelGame = true;
    record->players.push_back({kPlayerId, "Player", 1});
    controller->InitBattle(record, kPlayerId, map, config);
    controller->setBattleListener(this);
    m_Frame = 0;
    m_EndFrame = -1;
    m_Result.reset();
    m_Started = false;
    return true;
}

void LevelHarness::Follow(MBattleController* controller) {
    m_Options = Options{};
    m_Options.autoStartFrame.reset();
    m_Controller = controller;
    m_Driver.reset();
    m_Frame = 0;
    m_EndFrame = -1;
    m_Result.reset();
    m_Started = false;
}

void LevelHarness::StartLevel() {
    if (m_Started) return;
    m_Started = true;
    if (MBattleController* c = m_Controller.get()) c->GameStart();
}

void LevelHarness::LateUpdate() {
    MBattleController* c = m_Controller.get();
    if (!c) return;
    if (m_Options.autoStartFrame && m_Frame >= *m_Options.autoStartFrame) StartLevel();
    if (m_Driver) {
        const JoypadOp op = m_Driver->Drive(*this);
        if (op.kind == JoypadOp::Kind::Move) {
            // The main interface starts a waiting level at the first joypad move.
            StartLevel();
            c->OptPlayerMove(op.offset);
        } else if (op.kind == JoypadOp::Kind::Stop) {
            c->OptPlayerStopMove();
        }
    }
    ++m_Frame;
}

void LevelHarness::OnBattleEnd(std::shared_ptr<BattleResult> battleResult) {
    m_Result = std::move(battleResult);
    m_EndFrame = m_Frame;
}

}  // namespace rc
