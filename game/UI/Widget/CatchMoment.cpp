/*
 * Waits for the player to catch the enemy, then shows a tip and shakes the level camera.
 * LateUpdate polls the controller until the catch appears and calls Begin, which latches m_Done so
 * that this happens once per component. From then on LateUpdate drives the shake: a set m_Camera
 * marks it as running, m_Base is the resting position and m_Applied the last position written.
 * EndShake is the way out both when time is up and when the component is disabled.
 */
#include "game/UI/Widget/CatchMoment.hpp"

#include <cmath>
#include <numbers>

#include "engine/core/Engine.hpp"
#include "framework/Localization/Localization.hpp"
#include "game/Gameplay/MBattleController.hpp"
#include "game/UI/BattleUI/BattleMainUI.hpp"

namespace rc {

void CatchMoment::DeclareFields(FieldList<CatchMoment>& f) {
    f.Add("tips", &CatchMoment::tips)
        .Add("caughtKey", &CatchMoment::caughtKey)
        .Add("tipTime", &CatchMoment::tipTime)
        .Add("shakeTime", &CatchMoment::shakeTime)
        .Add("shakeAmplitude", &CatchMoment::shakeAmplitude)
        .Add("shakeFrequency", &CatchMoment::shakeFrequency);
}

void CatchMoment::Awake() {
    m_Panel = node().GetComponentInParent<BattleMainUI>(true);
}

Vec3 CatchMoment::ShakeOffset(float t) const {
    if (shakeTime <= 0 || t >= shakeTime) return {0, 0, 0};
    const float a = shakeAmplitude * (1 - t / shakeTime);
    // At the default settings and t = 0.1, a is 0.2 * 0.75 = 0.15 and w is 3.6 pi, an x offset of
    // about -0.14.
    const float w = 2 * std::numbers::pi_v<float> * shakeFrequency * t;
    // Two frequencies a little apart, so the shake does not look like a swing on a line; no
    // random numbers: the level's own draws must stay what they are.
    return {a * std::sin(w), 0.6f * a * std::sin(1.37f * w + 1.1f), 0};
}

void CatchMoment::Begin() {
    m_Done = true;
    if (BattleTipsCtrl* t = tips.get()) {
        t->ShowTips(tipsId, tipsPriority, Localization::instance().GetValue(caughtKey));
        StartRoutine(HideTipLater());
    }
    BattleMainUI* panel = m_Panel.get();
    Battle3DScene* map =
        panel && panel->battleController() ? panel->battleController()->battle3DScene() : nullptr;
    Camera* camera = map ? map->Camera() : nullptr;
    // The tip does not depend on the camera: without one, or without a shake time, only the shake
    // is dropped.
    if (!camera || shakeTime <= 0) return;
    m_Camera = Ref<Node>(&camera->node());
    m_Base = camera->node().localPosition();
    m_Applied = m_Base;
    m_Time = 0;
}

Routine CatchMoment::HideTipLater() {
    co_await WaitForSeconds{tipTime};
    if (BattleTipsCtrl* t = tips.get()) t->HideTips(tipsId);
}

void CatchMoment::EndShake() {
    // Restored only if the camera still stands exactly where the shake put it; with no shake
    // running this does nothing.
    if (Node* cam = m_Camera.get(); cam && cam->localPosition() == m_Applied)
        cam->setLocalPosition(m_Base);
    m_Camera = nullptr;
}

void CatchMoment::LateUpdate() {
    if (!m_Done) {
        BattleMainUI* panel = m_Panel.get();
        auto* controller =
            panel ? dynamic_cast<MBattleController*>(panel->battleController()) : nullptr;
        Player* me = controller ? controller->me() : nullptr;
        if (me && me->catchedEnemy()) Begin();
        return;
    }
    Node* cam = m_Camera.get();
    if (!cam) return;
    // Someone else has moved the camera since the last shake step: it is theirs now.
    if (cam->localPosition() != m_Applied) {
        m_Camera = nullptr;
        return;
    }
    m_Time += Time::deltaTime();
    if (m_Time >= shakeTime) {
        EndShake();
        return;
    }
    // Added to the fixed base, not to the last position, so the offsets cannot build up into a
    // drift.
    m_Applied = m_Base + ShakeOffset(m_Time);
    cam->setLocalPosition(m_Applied);
}

void CatchMoment::OnDisable() {
    EndShake();
}

}  // namespace rc
