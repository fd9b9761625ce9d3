#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "game/Editor/BattleSceneEditorTest.hpp"
#include "game/Gameplay/MBattleController.hpp"

namespace rc {

class LevelHarness;

// One joypad reading for a frame: a held offset, a release, or nothing new.
struct JoypadOp {
    enum class Kind { None, Move, Stop };
    Kind kind = Kind::None;
    Vec2 offset;

    static JoypadOp Move(Vec2 offset) { return {Kind::Move, offset}; }
    static JoypadOp Stop() { return {Kind::Stop, {}}; }
};

// Whatever holds the joypad during a harnessed level: a script, a bot, a test.
class LevelDriver {
  public:
    virtual ~LevelDriver() = default;
    // Called once a frame before the level's characters move.
    virtual JoypadOp Drive(LevelHarness& harness) = 0;
};

// A timeline of joypad operations keyed on harness frames. A move is held, as a finger
// holds the joypad, until the next entry; a stop releases it.
//   [{"frame": 0, "move": [0, 1]}, {"frame": 90, "stop": true}]
class LevelScript : public LevelDriver {
  public:
    struct Entry {
        int frame = 0;
        JoypadOp op;
    };

    // Nullopt, with the reason in `error`, for text that is not such a timeline.
    static std::optional<LevelScript> Parse(const std::string& text, std::string* error);
    explicit LevelScript(std::vector<Entry> entries);

    JoypadOp Drive(LevelHarness& harness) override;
    const std::vector<Entry>& entries() const { return m_Entries; }

  private:
    std::vector<Entry> m_Entries;
    size_t m_Next = 0;
    std::optional<Vec2> m_Held;
};

// Plays one map through the designer's editor test harness, as a person at the window, a bot,
// a script or a test: it places the map with its harness and level table, lets the harness
// build the level, its controller and its test interface, and feeds the driver's joypad to
// that interface every frame, as the interface's own pad would. It keeps the outcome and
// follows the level through the harness's restarts.
class LevelHarness : public Component, public IMBattleController {
    RC_COMPONENT(LevelHarness, Component)

  public:
    struct Options {
        int mapId = 1;
        int level = 1;
        // Open the map for recording the rival: the joypad steers the rival.
        bool editEnemyMode = false;
        // The harness frame on which GameStart runs by itself; none: at the first move.
        std::optional<int> autoStartFrame = 0;
        // Runs on the placed map before the level is initialised (extra traffic, say).
        std::function<void(MBattle3DScene&)> prepareMap;
    };

    LevelHarness();
    ~LevelHarness() override;

    // Builds the level: false (logged) when the map cannot be loaded.
    bool Load(const Options& options);
    void SetDriver(std::shared_ptr<LevelDriver> driver) { m_Driver = std::move(driver); }
    // Follows a level the game's own displays built, for a driver that reads the harness:
    // it counts that level's frames and neither starts nor steers it.
    void Follow(MBattleController* controller);
    // Starts the map again from the untouched copy its harness keeps; the new level is built
    // on the next frame.
    void Restart();
    // Called when the harness has started the map again (from here or from its interface's
    // restart button): a new try, counted from frame 0.
    std::function<void(LevelHarness&)> onRestart;

    MBattleController* controller() const;
    MBattleSceneEditorTest* editorTest() const { return m_Test.get(); }
    MEditorTestUI* testUI() const;
    // Frames this harness has run since Load or the latest restart.
    int frame() const { return m_Frame; }
    const std::shared_ptr<BattleResult>& result() const { return m_Result; }
    // The harness frame (counted from 0) on which the result arrived; -1 before.
    int endFrame() const { return m_EndFrame; }
    bool started() const { return m_Started; }

    // After every character has moved for the frame, as the level's own interface does: it is
    // created after the level, so its joypad reports come last in a frame.
    void LateUpdate() override;

    // The level's listener only when its harness has no interface to show the outcome on.
    void OnBattleStart() override {}
    NumInfoUi* AddNumInfo(int, Node*, const Vec3&, bool, const Vec3&, bool) override {
        return nullptr;
    }
    void OnBattleEnd(std::shared_ptr<BattleResult> battleResult) override;
    void HidePlayerInfo(RoleEntity*) override {}
    void OnTimeOut() override {}

  private:
    void StartLevel();
    // Takes `test` as the level played: a new try.
    void Adopt(MBattleSceneEditorTest* test);
    // The harness that replaced the one followed, when it restarted.
    void FollowRestarts();
    void TakeResult(std::shared_ptr<BattleResult> result);

    Options m_Options;
    Ref<MBattleSceneEditorTest> m_Test;
    // A level of the game's own displays (Follow).
    Ref<MBattleController> m_Followed;
    Ref<Node> m_ConfigNode;
    std::shared_ptr<LevelDriver> m_Driver;
    std::shared_ptr<BattleResult> m_Result;
    int m_Frame = 0;
    int m_EndFrame = -1;
    bool m_Started = false;
};

}  // namespace rc
