/*
 * Places widgets over level objects by running the object's world position through a
 * caller-supplied conversion function. BattleInfoUI does this each frame in Update, and PlayerInfo
 * adds a lookup of the character. NumInfoUi replaces the per-frame update with a routine chosen in
 * its Init: Rise, Follow, or none, which leaves it where Init put it. They all write positions
 * through SetPosition, which also sets the depth.
 */
#include "game/UI/Widget/BattleInfoUI.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/Engine.hpp"
#include "framework/Utils/DelayDestroy.hpp"
#include "game/Gameplay/Player/Player.hpp"

namespace rc {

void BattleInfoUI::DeclareFields(FieldList<BattleInfoUI>& f) {
    f.Add("m_Offset", &BattleInfoUI::m_Offset);
}

void BattleInfoUI::SetPosition(Node& rect, const Vec3& uipos) {
    rect.setPosition(uipos);
    if (auto* rt = rect.GetComponent<RectTransform>()) {
        Vec3 anchored = rt->anchoredPosition3D();
        anchored.z = anchoredZ;
        rt->setAnchoredPosition3D(anchored);
    }
}

void BattleInfoUI::Init(Node* refer, WorldToUIPosFunc worldToUIPosFunc, const Vec3& offset) {
    m_Reference = refer;
    m_WorldToUIPosFunc = std::move(worldToUIPosFunc);
    m_Offset = offset;
    if (refer) SetPosition(node(), refer->position());
}

// m_Offset is a point in the reference's own space here, so it turns and scales with that object.
// Once the reference is gone the widget stays where it was last placed.
void BattleInfoUI::Update() {
    Node* refer = m_Reference.get();
    if (!refer || !m_WorldToUIPosFunc) return;
    SetPosition(node(), m_WorldToUIPosFunc(refer->TransformPoint(m_Offset), {0, 0, 0}));
}

void PlayerInfo::DeclareFields(FieldList<PlayerInfo>& f) {
    f.Add("titleText", &PlayerInfo::titleText);
}

void PlayerInfo::Init(float, Node* refer, WorldToUIPosFunc world2UIPos, const Vec3& offset) {
    BattleInfoUI::Init(refer, std::move(world2UIPos), offset);
    m_Player = refer ? refer->GetComponent<Player>() : nullptr;
}

Player* PlayerInfo::player() const {
    return m_Player.get();
}

void NumInfoUi::DeclareFields(FieldList<NumInfoUi>& f) {
    f.Add("minusColor", &NumInfoUi::minusColor)
        .Add("numText", &NumInfoUi::numText)
        .Add("m_Curve", &NumInfoUi::m_Curve);
}

// Unlike in the base Update, the offset goes to the conversion function as its second argument. A
// showNum of -5 reads "- 5", and 0 counts as a gain and reads "+ 0".
void NumInfoUi::Init(int showNum, Node* refer, WorldToUIPosFunc func, const Vec3& offset,
                     bool moveUp, const Vec3& targetUVPos, bool follow) {
    BattleInfoUI::Init(refer, std::move(func), {0, 0, 0});
    m_TargetUVPos = targetUVPos;
    m_Offset = offset;
    if (Text* t = numText.get()) {
        if (showNum < 0) {
            t->setText(fmt::format("- {0}", std::abs(showNum)));
            t->setColor(minusColor);
        } else {
            t->setText(fmt::format("+ {0}", showNum));
        }
    }
    // This must come before the routines start, because Rise takes the node's position at that
    // moment as its start point.
    if (refer && m_WorldToUIPosFunc)
        SetPosition(node(), m_WorldToUIPosFunc(refer->position(), m_Offset));
    if (moveUp)
        StartRoutine(Rise(node().position(), follow));
    else if (follow)
        StartRoutine(Follow());
}

void NumInfoUi::Start() {
    // lifeTime is shorter than riseTime (1 against 3), so only about the first third of m_Curve is
    // played.
    node().GetOrAddComponent<DelayDestroy>()->lifeTime = lifeTime;
}

// Calls the conversion function unchecked, relying on Rise having tested it. If the followed
// object disappears, the target falls back to the start point plus the shift.
Vec3 NumInfoUi::Target(const Vec3& start, bool follow) const {
    Node* refer = m_Reference.get();
    if (follow && refer) return m_WorldToUIPosFunc(refer->position(), m_Offset) + m_TargetUVPos;
    return start + m_TargetUVPos;
}

Routine NumInfoUi::Rise(Vec3 start, bool follow) {
    if (!m_WorldToUIPosFunc) co_return;
    float elapsed = 0;
    while (elapsed <= riseTime) {
        const Vec3 target = Target(start, follow);
        const float dt = Time::deltaTime();
        elapsed += dt;
        const float c = m_Curve.Evaluate(elapsed / riseTime);
        const float y = node().position().y;
        // Moves y by a share of the distance left: a curve value of 0.5 in a 0.02 second frame
        // covers 0.1 of it. The clamp keeps a long frame from overshooting the target.
        const float t = std::clamp(c * 10 * dt, 0.0f, 1.0f);
        SetPosition(node(), {target.x, y + (target.y - y) * t, 0});
        co_await WaitForNextFrame{};
    }
}

Routine NumInfoUi::Follow() {
    for (;;) {
        // Waits first because Init has already placed this frame, then reads the reference afresh,
        // since it may have gone during the wait.
        co_await WaitForNextFrame{};
        Node* refer = m_Reference.get();
        if (!refer || !m_WorldToUIPosFunc) co_return;
        SetPosition(node(), m_WorldToUIPosFunc(refer->position(), m_Offset));
    }
}

}  // namespace rc
