#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Math.hpp"
#include "engine/core/Node.hpp"
#include "engine/render/Camera.hpp"
#include "framework/Audio/AudioController.hpp"
#include "game/Battle/Battle3DScene.hpp"
#include "game/Battle/BattleController.hpp"
#include "game/Battle/BattleData.hpp"
#include "game/Battle/BattleDataConfig.hpp"
#include "game/Battle/IBattleMainUI.hpp"
#include "game/Battle/MBattleDataConfig.hpp"
#include "game/Editor/EditorTestUI.hpp"

namespace rc {

// Lets a level designer play a level scene on its own, without the start-up, the menus and
// the display stack: on the scene's root node it builds a level controller and a record by
// itself, puts a small test interface over the level and can start the level again from an
// untouched copy of the scene, kept inactive beside it.
class BattleSceneEditorTest : public Component {
    RC_COMPONENT(BattleSceneEditorTest, Component)

  public:
    static constexpr int testPlayerId = 1;

    static void DeclareFields(FieldList<BattleSceneEditorTest>& f);

    virtual EditorTestUI* ui() = 0;
    virtual BattleDataConfig* dataConfig() = 0;
    // Backs the scene up, then builds the test.
    void Start() override;
    virtual void Init();
    virtual BattleController* NewBattleController() = 0;
    virtual std::shared_ptr<BattleData> GetTestData();
    virtual void InitBattle(std::shared_ptr<BattleData> data) = 0;

    // A copy of `source` that has not woken (no Awake, no OnEnable): inactive, beside it
    // under `parent`, until something activates it.
    static Node* UntouchedCopy(const Node& source, Node* parent);
    // A loader that has a copy of the scene made before the scene woke hands it over here;
    // the start step keeps it instead of copying the woken scene, whose components may have
    // built nodes of their own by then.
    void SetBackup(Battle3DScene* untouched) { m_Backup = untouched; }

    // The start step ahead of the first frame, for a caller that looks at the level at
    // once; the engine's own start step then finds it done.
    void Begin();
    // Throws the played scene away at the end of the frame and then wakes the backup, which
    // builds a fresh test by itself on the next frame.
    void Restart();
    void OnDestroy() override;

    BattleController* controller() const { return m_Controller.get(); }
    Battle3DScene* backup() const { return m_Backup.get(); }
    // The harness on the backup woken by Restart; null before.
    BattleSceneEditorTest* successor() const { return m_Successor.get(); }
    Battle3DScene* scene() const { return GetComponent<Battle3DScene>(); }

    Ref<BattleController> m_Controller;
    Ref<AudioController> m_AudioManager;
    Ref<Battle3DScene> m_Backup;
    // Set per scene; the harness plays through the level's own camera.
    Ref<Camera> testCam;

  protected:
    // The interface made so far; none before the first use of ui().
    virtual EditorTestUI* madeUI() const { return nullptr; }
    // A press of the played level's joypad that was held when it restarted.
    std::optional<Vec2> m_CarriedPress;

  private:
    void MakeBackup();

    bool m_Begun = false;
    bool m_Restarting = false;
    // Boarding raises gravity for the rest of a run; a restart gives the new try the world
    // this one began with.
    Vec3 m_StartGravity;
    Ref<BattleSceneEditorTest> m_Successor;
};

// This game's harness: a game level record, the game's level controller and the game's test
// interface, whose joypad steers the player character.
class MBattleSceneEditorTest : public BattleSceneEditorTest, public IMBattleUI {
    RC_COMPONENT(MBattleSceneEditorTest, BattleSceneEditorTest)

  public:
    static constexpr const char* defaultTestUIPath = "Scene/Battle/UI/EditorTestUI/EditorTestUI";

    static void DeclareFields(FieldList<MBattleSceneEditorTest>& f);

    void Awake() override;

    EditorTestUI* ui() override;
    BattleDataConfig* dataConfig() override;
    BattleController* NewBattleController() override;
    std::shared_ptr<BattleData> GetTestData() override;
    void InitBattle(std::shared_ptr<BattleData> data) override;

    MEditorTestUI* testUI() const { return m_UI.get(); }
    EditorTestUI* madeUI() const override;

    void OnOptMove(Vec2 offset) override;
    void OnOptStay(Vec2) override {}
    void OnOptStop() override;
    void OnOptSkill() override {}
    void OnOptAttack() override {}
    void OnClickGoBack() override {}
    void OnClickRestart() override {}
    void OnClickLevelList() override {}
    void OnClickAdSkipLevel() override {}
    void OnClickSetting() override {}

    Ref<MEditorTestUI> m_UI;
    Ref<MBattleDataConfig> m_DataConfig;
    // The test interface placed in the scene; without one it is loaded from
    // editorTestUIPath.
    Ref<MEditorTestUI> editorTestUIPref;
    std::string editorTestUIPath = defaultTestUIPath;
};

}  // namespace rc
