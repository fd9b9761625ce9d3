/*
 * While the main button is down, casts a ray from the pointer into the level, switches off the
 * object it hits and moves a finger marker there.
 */
#include "game/Editor/TestUI.hpp"

#include "engine/core/Layers.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "framework/UI/PanelCommon.hpp"

namespace rc {

void TestUI::DeclareFields(FieldList<TestUI>& f) {
    f.Add("mainCam", &TestUI::mainCam).Add("finger", &TestUI::finger);
}

void TestUI::Start() {
    if (Node* f = finger.get()) f->SetActive(false);
}

void TestUI::Update() {
    // On release this returns early, so the finger stays where it was last shown.
    if (!Input::GetMouseButton(0)) return;
    const Vec2 pointer = Input::mousePosition();
    if (Camera* camera = mainCam.get()) {
        RaycastHit hit;
        // Runs on each frame of a press, so holding the button goes on to the objects behind the
        // first.
        if (Physics::Raycast(camera->ScreenPointToRay({pointer.x, pointer.y, 0}), hit, rayLength,
                             LayerMask::GetMask({"Default"})) &&
            hit.collider)
            hit.collider->node().SetActive(false);
    }
    Node* f = finger.get();
    if (!f) return;
    f->SetActive(true);
    // The finger is drawn by the shared UI camera, whose world the screen point maps into.
    if (Camera* ui = PanelCommon::uiCamera()) {
        const Vec3 at = ui->ScreenToWorldPoint({pointer.x, pointer.y, 0});
        f->setPosition({at.x, at.y, f->position().z});
    }
}

}  // namespace rc
