/*
 * Starts the level on a press followed by a drag. The press stores the finger and its position,
 * Update measures the pointer against it on each frame, and firing disarms the button until the
 * next press.
 */
#include "game/UI/BattleUI/StartButton.hpp"

#include "engine/input/Input.hpp"
#include "framework/Utils/GameDebug.hpp"
#include "game/UI/BattleUI/MBattleMainUI.hpp"

namespace rc {

void StartButton::Start() {
    if (auto* ui = node().GetComponentInParent<MBattleMainUI>(true)) {
        Ref<MBattleMainUI> panel(ui);
        m_OnTouch = [panel] {
            if (MBattleMainUI* p = panel.get()) p->OnClickStart();
        };
    }
}

void StartButton::OnPointerDown(PointerEventData& eventData) {
    m_PointerDownFinger = eventData.pointerId;
    m_PointerDownPos = {eventData.position.x, eventData.position.y, 0};
}

void StartButton::Update() {
    if (!armed()) return;
    const Vec2 pointer = Input::mousePosition();
    const Vec3 d = Vec3{pointer.x, pointer.y, 0} - m_PointerDownPos;
    // Squares are compared, so no root is needed: a move of (6, 8) gives 100 and is not enough,
    // while (7, 8) gives 113 and starts.
    if (d.x * d.x + d.y * d.y <= startDistanceSqr) return;
    if (m_OnTouch) m_OnTouch();
    GameDebug::LogShowy("TouchStart");
    m_PointerDownFinger = NotPointerDownFingerId;
}

}  // namespace rc
