#pragma once

#include <memory>
#include <vector>

#include "engine/core/Node.hpp"
#include "game/Battle/Battle3DScene.hpp"
#include "game/Battle/BattleData.hpp"
#include "game/Battle/BattleDataConfig.hpp"
#include "game/Battle/IBattleControllerView.hpp"
#include "game/Battle/ViewEntity.hpp"

namespace rc {

// Drives one level: its numbers, the three-state life cycle, the level clock and frame
// counter, its map and entities, and the one listener told when the level ends. It lives
// on its own node as long as the level is loaded.
class BattleController : public Component {
    RC_COMPONENT(BattleController, Component)

  public:
    static constexpr int State_NotStarted = 0;
    static constexpr int State_Gaming = 1;
    static constexpr int State_End = 2;
    static constexpr const char* Layer_Default = "Default";
    static constexpr const char* Layer_TransparentFX = "TransparentFX";
    static constexpr const char* Layer_IgnoreRaycast = "Ignore Raycast";

    static int layerDefault();
    static int layerTransparentFX();
    static int layerIgnoreRaycast();
    static int layerDefaultMask();
    static int layerTransparentFXMask();
    static int layerIgnoreRaycastMask();
    // A mask with only `layer` set; 0 for a layer the table does not name (-1).
    static int MaskOf(int layer) { return layer < 0 ? 0 : 1 << layer; }

    // A null record logs "battle null" and changes nothing. `dataConfig` is for subclasses.
    void Init(const std::shared_ptr<BattleData>& battleData, int myTeamId,
              Battle3DScene* battle3DScene, BattleDataConfig* dataConfig);

    // Held weakly: reads as null once the listener is destroyed.
    virtual IBattleControllerView* battleListener() const;
    virtual void setBattleListener(Ref<IBattleControllerView> listener);

    // Creates the child "Dynamic Objects" for widgets and effects made during play.
    void Awake() override;
    void Start() override;
    // The level camera outlives no level: its overlay stack is emptied with the controller.
    void OnDestroy() override;
    // State 1, the start time, frame counter 0.
    virtual void GameStart();
    // Counts frames while started; every tenth global frame checks whether the level is
    // decided and, the first time it is, ends it.
    void Update() override;
    virtual bool battleFinished() { return false; }
    virtual std::shared_ptr<BattleResult> GetBattleResult() { return nullptr; }
    // Hands the outcome to the listener, when there is one.
    virtual void BattleFinish();

    // First entity of exactly type T (a subclass does not match); null when none.
    template <class T>
    T* GetEntity() const;
    // Every entity of exactly type T, in array order.
    template <class T>
    std::vector<T*> GetEntities() const;

    int limitTime() const { return m_LimitTime; }
    int state() const { return m_State; }
    void setState(int value) { m_State = value; }
    int mapId() const { return m_MapId; }
    int level() const { return m_Level; }
    int myTeamId() const { return m_TeamId; }
    int frameCount() const { return m_FrameCount; }
    Battle3DScene* battle3DScene() const { return m_Battle3DScene.get(); }
    Node* dynamicWidgetsNode() const { return m_DynamicWidgetsNode.get(); }

    bool GameStarted() const { return m_State != State_NotStarted; }
    bool GamePlaying() const { return m_State == State_Gaming; }
    bool gameEnd() const { return m_State == State_End; }
    // Seconds since GameStart, 0 before; it keeps running after the end.
    float time() const;

  protected:
    std::vector<Ref<ViewEntity>> m_AllEntities;
    int m_LimitTime = 0;
    int m_State = State_NotStarted;
    int m_MapId = 0;
    int m_Level = 0;
    int m_TeamId = 1;
    float m_GameStartTime = 0;
    int m_FrameCount = 0;
    Ref<Battle3DScene> m_Battle3DScene;
    Ref<Node> m_DynamicWidgetsNode;

  private:
    Ref<IBattleControllerView> m_BattleListener;
};

template <class T>
T* BattleController::GetEntity() const {
    for (const auto& e : m_AllEntities)
        if (ViewEntity* v = e.get(); v && &v->GetType() == &T::StaticType())
            return static_cast<T*>(v);
    return nullptr;
}

template <class T>
std::vector<T*> BattleController::GetEntities() const {
    std::vector<T*> out;
    for (const auto& e : m_AllEntities)
        if (ViewEntity* v = e.get(); v && &v->GetType() == &T::StaticType())
            out.push_back(static_cast<T*>(v));
    return out;
}

}  // namespace rc
