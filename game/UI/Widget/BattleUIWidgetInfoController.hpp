#pragma once

#include <string>

#include "framework/Anim/ZTransformAnim.hpp"
#include "framework/UI/BattleWidgetInfoController.hpp"
#include "game/UI/Widget/BattleInfoUI.hpp"

namespace rc {

class BattleMainUI;
class RoleEntity;

// The in-level widget manager: number pop-ups and, in the game's subclass, the widgets over
// characters. A template that is not placed in the panel is loaded from its store path; when
// it is missing there too, that is logged once and the pop-ups are simply not shown.
class BattleUIWidgetInfoController : public BattleWidgetInfoController {
    RC_COMPONENT(BattleUIWidgetInfoController, BattleWidgetInfoController)

  public:
    static void DeclareFields(FieldList<BattleUIWidgetInfoController>& f);

    void Awake() override;

    // The pop-up, or null without a template.
    NumInfoUi* AddNumInfo(int showNum, Node* refer, const Vec3& offset, bool moveUp,
                          const Vec3& moveTargetUVPos, bool follow,
                          const WorldToUIPosFunc& worldToUIPosFunc);
    BattleMainUI* battleUI() const;

    Ref<Node> numInfoParent;
    Ref<NumInfoUi> numInfoUiPref;
    std::string numInfoUiPath = "Scene/Battle/UI/Widget/NumInfoUi";

  protected:
    // The template `pref`, or one made hidden under this node from the prefab at `path`.
    template <class T>
    T* Template(Ref<T>& pref, const std::string& path, bool& reported) {
        if (T* live = pref.get()) return live;
        Node* made = LoadTemplate(path, reported);
        pref = made ? made->GetComponent<T>() : nullptr;
        return pref.get();
    }
    ZTransformAnim* transformAnim();

  private:
    Node* LoadTemplate(const std::string& path, bool& reported);

    Ref<ZTransformAnim> m_ZTransformAnim;
    bool m_NumInfoReported = false;
};

// The game's widget manager: also the info widget over each character.
class MBattleUIWidgetInfoCtrl : public BattleUIWidgetInfoController {
    RC_COMPONENT(MBattleUIWidgetInfoCtrl, BattleUIWidgetInfoController)

  public:
    static void DeclareFields(FieldList<MBattleUIWidgetInfoCtrl>& f);

    void Awake() override;

    PlayerInfo* ShowPlayerInfo(RoleEntity* role, float healthValue,
                               const WorldToUIPosFunc& worldToUIPos, const Vec3& offset);
    void HidePlayerInfo(RoleEntity* role);
    // The cache key of a character's widget.
    static std::string PlayerKey(const RoleEntity& role);

    Ref<Node> playerInfoParent;
    Ref<PlayerInfo> playerUiPref;
    std::string playerUiPath = "Scene/Battle/UI/Widget/PlayerInfo";

  private:
    bool m_PlayerInfoReported = false;
};

}  // namespace rc
