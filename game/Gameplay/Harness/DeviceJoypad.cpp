#include "game/Gameplay/Harness/DeviceJoypad.hpp"

#include "engine/assets/Prefab.hpp"
#include "engine/core/Node.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/StandaloneInputModule.hpp"
#include "framework/Resource/ResourceManager.hpp"
#include "framework/UI/JoyPad.hpp"
#include "framework/UI/PanelCommon.hpp"
#include "framework/Utils/GameDebug.hpp"

namespace rc {

bool DeviceJoypad::Build(Node& parent) {
    if (!EventSystem::current()) {
        Node* events = Node::Create("EventSystem", &parent);
        events->AddComponent<EventSystem>();
        events->AddComponent<StandaloneInputModule>();
    }
    auto prefab = ResourceManager::Load<Prefab>(kJoyPadPath);
    if (!prefab) {
        GameDebug::LogError(std::string("joypad missing: ") + kJoyPadPath);
        return false;
    }
    // A canvas like every panel's: drawn by the shared UI camera over the level.
    Node* canvasNode = Node::Create("JoyPadCanvas", &parent);
    PanelCommon::InitUICanvas(canvasNode->AddComponent<Canvas>(), PanelCommon::uiCamera(),
                              PanelCommon::defaultUIWidth, PanelCommon::defaultUIHeight);

    Node* root = Instantiate(*prefab, canvasNode);
    JoyPad* pad = root ? root->GetComponentInChildren<JoyPad>(true) : nullptr;
    if (!pad) {
        GameDebug::LogError(std::string("joypad without a JoyPad: ") + kJoyPadPath);
        return false;
    }
    m_Pad = pad;
    pad->onMove = [this](Vec2 offset) { m_FromPad = JoypadOp::Move(offset); };
    pad->onStop = [this](Vec2) { m_FromPad = JoypadOp::Stop(); };
    return true;
}

JoypadOp DeviceJoypad::Drive(LevelHarness&) {
    if (m_FromPad) {
        const JoypadOp op = *m_FromPad;
        m_FromPad.reset();
        return op;
    }
    return DriveKeys();
}

JoypadOp DeviceJoypad::DriveKeys() {
    Vec2 direction;
    if (Input::GetKey(KeyCode::LeftArrow)) direction.x -= 1;
    if (Input::GetKey(KeyCode::RightArrow)) direction.x += 1;
    if (Input::GetKey(KeyCode::UpArrow)) direction.y += 1;
    if (Input::GetKey(KeyCode::DownArrow)) direction.y -= 1;
    if (direction.sqrMagnitude() > 0) {
        m_KeysHeld = true;
        return JoypadOp::Move(direction.normalized());
    }
    if (!m_KeysHeld) return {};
    m_KeysHeld = false;
    return JoypadOp::Stop();
}

}  // namespace rc
