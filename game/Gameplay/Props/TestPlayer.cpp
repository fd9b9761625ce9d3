/*
 * Turns pointer drags into the movement calls of the Player on the same node.
 */
#include "game/Gameplay/Props/TestPlayer.hpp"

#include "engine/core/Node.hpp"
#include "engine/input/Input.hpp"
#include "game/Gameplay/Player/Player.hpp"

namespace rc {

void TestPlayer::DeclareFields(FieldList<TestPlayer>& f) {
    f.Add("factor", &TestPlayer::factor);
}

Player* TestPlayer::player() {
    if (!m_Player) m_Player = node().GetComponent<Player>();
    return m_Player.get();
}

void TestPlayer::Update() {
    const Vec2 pointer = Input::mousePosition();
    if (Input::GetMouseButtonDown(0)) oldMousePos = Vec3(pointer.x, pointer.y, 0);
    Player* role = player();
    if (!role) return;
    // The offset is taken from the press, not the last frame: pressed at 100 and held at 130, it
    // gives 30 times `factor` every frame.
    if (Input::GetMouseButton(0))
        role->OptMove(Vec3::right() * (pointer.x - oldMousePos.x) * factor);
    if (Input::GetMouseButtonUp(0)) role->OptStop();
}

}  // namespace rc
