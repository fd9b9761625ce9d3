#pragma once

#include <functional>

#include "engine/core/Math.hpp"
#include "engine/ui/RectTransform.hpp"

namespace rc {

// The tutorial hint: a pointing finger over an object of the level while the game stands
// still. The step reached is kept in the stored preferences.
class Teach : public Component {
    RC_COMPONENT(Teach, Component)

  public:
    using WorldToUIPos = std::function<Vec3(const Vec3& worldPos, const Vec3& offset)>;

    static constexpr const char* GuideStepKey = "GuideStep";
    static constexpr int guide_step_tap = 1;

    static void DeclareFields(FieldList<Teach>& f);

    // 0 when never stored. A stored value that is not a whole number, or not a step of the
    // tutorial, is logged once per read and read as 0.
    static int curGuideStep();
    static void setCurGuideStep(int step);

    static bool s_InTeach();
    static void BeginTeach();
    static void EndTeach();

    // Points the finger at `refer` and, once the screens have settled, freezes the game;
    // keeps the finger there while shown, as the camera settles. Once another screen has
    // come in front the game runs on.
    void Show(Node* refer, WorldToUIPos worldPosToUICameraPos);
    // Hides the finger and lets the game run again.
    void Hide();
    bool showing() const { return m_Shown; }

    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;
    // A hint that goes away with its screen must not leave the game frozen.
    void OnDestroy() override;

    Ref<RectTransform> finger;

  private:
    void Place();
    // The hint's display is the front one of its stack.
    bool OnTop() const;
    // No screen change is running on the display stacks above the hint.
    bool ScreensSettled() const;

    Ref<Node> m_Refer;
    bool m_Shown = false;
    bool m_Freezing = false;
    bool m_FreezeSpent = false;
    WorldToUIPos m_WorldToUIPos;
};

}  // namespace rc
