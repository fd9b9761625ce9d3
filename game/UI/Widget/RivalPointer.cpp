/*
 * Places an arrow near the border of the screen, in the direction of a rival that is out of view.
 * LateUpdate gathers the rival, the level camera and this node's rectangle, and hides the arrow if
 * one is missing or the chase is not on. Otherwise the rival's viewport point goes through
 * EdgePoint, which is pure geometry and yields either nothing, which hides the arrow, or a
 * position and a turn.
 */
#include "game/UI/Widget/RivalPointer.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "game/Gameplay/MBattleController.hpp"
#include "game/UI/BattleUI/BattleMainUI.hpp"

namespace rc {

void RivalPointer::DeclareFields(FieldList<RivalPointer>& f) {
    f.Add("arrow", &RivalPointer::arrow)
        .Add("edgeMargin", &RivalPointer::edgeMargin)
        .Add("aimHeight", &RivalPointer::aimHeight);
}

void RivalPointer::Awake() {
    m_Panel = node().GetComponentInParent<BattleMainUI>(true);
    Hide();
}

bool RivalPointer::showing() const {
    RectTransform* a = arrow.get();
    return a && a->node().activeSelf();
}

void RivalPointer::Hide() {
    if (RectTransform* a = arrow.get(); a && a->node().activeSelf()) a->node().SetActive(false);
}

std::optional<Vec2> RivalPointer::EdgePoint(const Vec3& viewport, Vec2 size, float margin,
                                            float& angle) {
    // Viewport coordinates have their centre at 0.5, so d is the offset from the middle in canvas
    // units: 1080 for x = 1.5 on a screen 1080 wide.
    Vec2 d{(viewport.x - 0.5f) * size.x, (viewport.y - 0.5f) * size.y};
    const Vec2 half{size.x * 0.5f, size.y * 0.5f};
    if (viewport.z > 0 && std::abs(d.x) <= half.x && std::abs(d.y) <= half.y) return std::nullopt;
    // A point behind the camera projects mirrored through the middle of the screen.
    if (viewport.z <= 0) d = Vec2{-d.x, -d.y};
    // Straight behind: the way back is down the screen.
    if (d.x == 0 && d.y == 0) d = Vec2{0, -1};
    const Vec2 box{std::max(half.x - margin, 0.0f), std::max(half.y - margin, 0.0f)};
    const float sx = d.x != 0 ? box.x / std::abs(d.x) : std::numeric_limits<float>::infinity();
    const float sy = d.y != 0 ? box.y / std::abs(d.y) : std::numeric_limits<float>::infinity();
    // The smaller scale belongs to the side of the box that the ray from the centre meets first.
    // On a 1080 by 1920 screen with margin 90, d = (1080, 0) is scaled by 450 / 1080 to (450, 0),
    // and the angle is -90, pointing right.
    const float s = std::min(sx, sy);
    angle = std::atan2(d.y, d.x) * 180.0f / std::numbers::pi_v<float> - 90.0f;
    return Vec2{d.x * s, d.y * s};
}

void RivalPointer::LateUpdate() {
    RectTransform* a = arrow.get();
    BattleMainUI* panel = m_Panel.get();
    auto* controller =
        panel ? dynamic_cast<MBattleController*>(panel->battleController()) : nullptr;
    Enemy* rival = controller ? controller->enemy() : nullptr;
    Player* me = controller ? controller->me() : nullptr;
    Battle3DScene* map = controller ? controller->battle3DScene() : nullptr;
    Camera* camera = map ? map->Camera() : nullptr;
    auto* area = node().GetComponent<RectTransform>();
    // A rival implies a controller, so testing the rival first keeps the GamePlaying call from
    // using a null pointer.
    if (!a || !rival || !camera || !area || !controller->GamePlaying() ||
        (me && me->catchedEnemy())) {
        Hide();
        return;
    }
    const Vec3 viewport =
        camera->WorldToViewportPoint(rival->node().position() + Vec3{0, aimHeight, 0});
    const Rect r = area->rect();
    float angle = 0;
    const std::optional<Vec2> at = EdgePoint(viewport, {r.width, r.height}, edgeMargin, angle);
    if (!at) {
        Hide();
        return;
    }
    if (!a->node().activeSelf()) a->node().SetActive(true);
    a->setAnchoredPosition(*at);
    a->node().setLocalEulerAngles({0, 0, angle});
}

}  // namespace rc
