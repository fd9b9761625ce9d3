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
#include "game/Editor/EditorTestUI.hpp"
#include "game/Shell/InstantiateTemplate.hpp"

namespace rc {

namespace {
// The level table the game ships with lives on the first scene's application node.
constexpr const char* kFirstScenePath = "Scene/Launch/FirstScene";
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

    // The map is placed asleep, under a node that is not active, so that an untouched copy
    // of it can be kept for the harness's restarts before any of it wakes.
    Node* loading = Node::Create("MapLoading", &node());
    loading->SetActive(false);
    std::string path = Battle3DScene::GetMapPrefabPath(options.mapId);
    auto* map = InstantiateTemplate<MBattle3DScene>(path, loading);
    if (!map) {
        GameDebug::LogError("load scene prefab fail: " + path);
        path = Battle3DScene::GetMapPrefabPath(1);
        map = InstantiateTemplate<MBattle3DScene>(path, loading);
        // The record the game's own flow builds keeps the map id asked for, whatever asset
        // stood in for it, so the rival replays the recordings of that map.
        if (map) map->setMapId(options.mapId);
    }
    if (!map) {
        // Nothing to play: no controller is left to start or steer.
        DestroyImmediate(loading);
        return false;
    }
    map->editEnemyMode = options.editEnemyMode;
    map->level = options.level;
    if (options.prepareMap) options.prepareMap(*map);
    auto* test = map->GetComponent<MBattleSceneEditorTest>();
    if (!test) test = map->node().AddComponent<MBattleSceneEditorTest>();
    Node* untouched = BattleSceneEditorTest::UntouchedCopy(map->node(), &node());

    map->node().SetParent(&node(), false);
    DestroyImmediate(loading);
    test->m_DataConfig = config;
    if (untouched) test->SetBackup(untouched->GetComponent<Battle3DScene>());
    // Built now rather than before the first frame, so the caller finds the level at once.
    test->Begin();
    Adopt(test);
    if (!testUI())
        if (MBattleController* c = controller()) c->setBattleListener(this);
    return controller() != nullptr;
}

void LevelHarness::Adopt(MBattleSceneEditorTest* test) {
    m_Test = test;
    m_Frame = 0;
    m_EndFrame = -1;
    m_Result.reset();
    m_Started = false;
}

void LevelHarness::Follow(MBattleController* controller) {
    m_Options = Options{};
    m_Options.autoStartFrame.reset();
    m_Test = nullptr;
    m_Followed = controller;
    m_Driver.reset();
    Adopt(nullptr);
}

MBattleController* LevelHarness::controller() const {
    if (MBattleSceneEditorTest* t = m_Test.get())
        return dynamic_cast<MBattleController*>(t->controller());
    return m_Followed.get();
}

MEditorTestUI* LevelHarness::testUI() const {
    MBattleSceneEditorTest* t = m_Test.get();
    return t ? t->testUI() : nullptr;
}

void LevelHarness::Restart() {
    if (MBattleSceneEditorTest* t = m_Test.get()) t->Restart();
    FollowRestarts();
}

void LevelHarness::FollowRestarts() {
    MBattleSceneEditorTest* t = m_Test.get();
    if (!t || !t->successor()) return;
    while (auto* next = dynamic_cast<MBattleSceneEditorTest*>(t->successor())) t = next;
    Adopt(t);
    if (onRestart) onRestart(*this);
}

void LevelHarness::StartLevel() {
    if (m_Started) return;
    m_Started = true;
    if (MEditorTestUI* ui = testUI())
        ui->StartLevel();
    else if (MBattleController* c = controller())
        c->GameStart();
}

void LevelHarness::TakeResult(std::shared_ptr<BattleResult> result) {
    if (m_Result || !result) return;
    m_Result = std::move(result);
    m_EndFrame = m_Frame;
}

void LevelHarness::LateUpdate() {
    FollowRestarts();
    MBattleController* c = controller();
    if (!c) return;
    if (MEditorTestUI* ui = testUI()) TakeResult(ui->shownResult());
    // The interface's own pad starts the level at a person's first move.
    if (c->GameStarted()) m_Started = true;
    if (m_Options.autoStartFrame && m_Frame >= *m_Options.autoStartFrame) StartLevel();
    if (m_Driver) {
        const JoypadOp op = m_Driver->Drive(*this);
        MEditorTestUI* ui = testUI();
        if (op.kind == JoypadOp::Kind::Move) {
            // The test interface starts a waiting level at the first joypad move.
            StartLevel();
            if (ui)
                ui->OnMove(op.offset);
            else
                c->OptPlayerMove(op.offset);
        } else if (op.kind == JoypadOp::Kind::Stop) {
            if (ui)
                ui->OnStop({});
            else
                c->OptPlayerStopMove();
        }
    }
    ++m_Frame;
}

void LevelHarness::OnBattleEnd(std::shared_ptr<BattleResult> battleResult) {
    TakeResult(std::move(battleResult));
}

}  // namespace rc
