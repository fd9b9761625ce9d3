#pragma once

#include <string>

#include "engine/core/Math.hpp"
#include "engine/core/Node.hpp"
#include "engine/core/Routine.hpp"
#include "game/UI/Widget/BattleTipsCtrl.hpp"

namespace rc {

class BattleMainUI;

// The moment the player catches the rival: a "Caught!" tip pops up and the level camera
// shakes for a moment. Game time runs on untouched, so everything that follows the catch
// keeps its timing; the shake moves only the camera, and puts it back exactly where it was.
class CatchMoment : public Component {
    RC_COMPONENT(CatchMoment, Component)

  public:
    static constexpr const char* tipsId = "caught";
    // Above every other tip of the level.
    static constexpr int tipsPriority = 10;

    static void DeclareFields(FieldList<CatchMoment>& f);

    void Awake() override;
    // After the cameras have moved for the frame.
    void LateUpdate() override;
    // A shake cut short by the screen going away still gives the camera back.
    void OnDisable() override;

    bool shaking() const { return m_Camera.get() != nullptr; }
    // The shake's offset `t` seconds in, in the camera's parent space.
    Vec3 ShakeOffset(float t) const;

    Ref<BattleTipsCtrl> tips;
    // The localization key of the tip.
    std::string caughtKey = "result_win";
    // Seconds the tip stays up.
    float tipTime = 1.2f;
    float shakeTime = 0.4f;
    // Metres at the start of the shake; it dies away linearly.
    float shakeAmplitude = 0.2f;
    // Swings per second.
    float shakeFrequency = 18;

  private:
    void Begin();
    void EndShake();
    Routine HideTipLater();

    Ref<BattleMainUI> m_Panel;
    bool m_Done = false;
    Ref<Node> m_Camera;
    Vec3 m_Base;
    Vec3 m_Applied;
    float m_Time = 0;
};

}  // namespace rc
