#pragma once

#include <functional>
#include <string>

#include "engine/anim/AnimationCurve.hpp"
#include "engine/core/Routine.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "framework/UI/AlphaShowHideUI.hpp"

namespace rc {

class Player;

// A point of the level and an offset in UI space, to a point of the UI camera's world.
using WorldToUIPosFunc = std::function<Vec3(const Vec3& worldPos, const Vec3& offset)>;

// A widget of the in-level interface that keeps itself over an object of the level.
class BattleInfoUI : public AlphaShowHideUI {
    RC_COMPONENT(BattleInfoUI, AlphaShowHideUI)

  public:
    static void DeclareFields(FieldList<BattleInfoUI>& f);

    // Set at the reference's raw world position until the first per-frame placement.
    virtual void Init(Node* refer, WorldToUIPosFunc worldToUIPosFunc, const Vec3& offset);
    void Update() override;

    // World position first, then the anchored depth, so the widget draws in front.
    static void SetPosition(Node& rect, const Vec3& uipos);
    static constexpr float anchoredZ = 10;

    Node* reference() const { return m_Reference.get(); }

  protected:
    Vec3 m_Offset;
    Ref<Node> m_Reference;
    WorldToUIPosFunc m_WorldToUIPosFunc;
};

// The widget over a character; it only follows it.
class PlayerInfo : public BattleInfoUI {
    RC_COMPONENT(PlayerInfo, BattleInfoUI)

  public:
    static void DeclareFields(FieldList<PlayerInfo>& f);

    // The base's placement-only Init stays callable beside this one.
    using BattleInfoUI::Init;
    void Init(float health, Node* refer, WorldToUIPosFunc world2UIPos, const Vec3& offset);
    Player* player() const;

    Ref<Text> titleText;

  private:
    Ref<Player> m_Player;
};

// A "+ n" / "- n" that rises from a point of the level and is gone after a second.
class NumInfoUi : public BattleInfoUI {
    RC_COMPONENT(NumInfoUi, BattleInfoUI)

  public:
    static void DeclareFields(FieldList<NumInfoUi>& f);

    static constexpr float riseTime = 3;
    static constexpr float lifeTime = 1;

    using BattleInfoUI::Init;
    void Init(int showNum, Node* refer, WorldToUIPosFunc func, const Vec3& offset, bool moveUp,
              const Vec3& targetUVPos, bool follow);
    void Start() override;
    // The pop-up's own routines place it; the follow-each-frame placement of other widgets
    // would pin it to its start point and undo the rise.
    void Update() override {}

    Color minusColor{1, 0, 0, 1};
    Ref<Text> numText;
    AnimationCurve m_Curve = AnimationCurve::EaseInOut(0, 0, 1, 1);

  private:
    Vec3 Target(const Vec3& start, bool follow) const;
    Routine Rise(Vec3 start, bool follow);
    Routine Follow();

    Vec3 m_TargetUVPos;
};

}  // namespace rc
