#pragma once

#include <string>

#include "engine/anim/AnimationCurve.hpp"
#include "engine/core/Component.hpp"
#include "engine/ui/Text.hpp"
#include "framework/Anim/ZTransformAnim.hpp"
#include "framework/Anim/ZUIAnimTools.hpp"

namespace rc {

// A small tip widget with one content label and the UI animation tools to fade it.
class TipsBase : public Component {
    RC_COMPONENT(TipsBase, Component)

  public:
    static void DeclareFields(FieldList<TipsBase>& f);

    // Finds the label among the children when none is set, and the animation tools (their
    // curve set to animCurve).
    void Awake() override;
    virtual void SetContent(const std::string& content);

    Ref<Text> contentText;
    Ref<ZUIAnimTools> MZuiAnimTools;
    AnimationCurve animCurve = AnimationCurve::EaseInOut(0, 0, 1, 1);
    // How long the caller keeps the tip up, in seconds.
    float showTime = 2;
};

// A self-destroying toast: fades and scales in from nothing in 0.2 s, and on Hide fades out
// while growing to 1.5 times its size in 0.4 s, then destroys its node.
class ToastTips : public TipsBase {
    RC_COMPONENT(ToastTips, TipsBase)

  public:
    static void DeclareFields(FieldList<ToastTips>& f);

    // Also hides the effect template.
    void Awake() override;
    void SetContent(const std::string& content) override;
    void Show();
    void Hide();

    int Priority() const { return m_Priority; }
    void setPriority(int value) { m_Priority = value; }
    bool isShowing() const { return m_IsShowing; }

    AnimationCurve alphaFadeInCurve = AnimationCurve::EaseInOut(0, 0, 1, 1);
    AnimationCurve alphaFadeOutCurve = AnimationCurve::EaseInOut(0, 0, 1, 1);
    AnimationCurve scaleFadeInCurve = AnimationCurve::EaseInOut(0, 0, 1, 1);
    AnimationCurve scaleFadeOutCurve = AnimationCurve::EaseInOut(0, 0, 1, 1);
    // An effect shown where the toast appears; optional.
    Ref<Node> fxPref;

    static constexpr float showAnimTime = 0.2f;
    static constexpr float hideAnimTime = 0.4f;
    static constexpr float hideScale = 1.5f;
    static constexpr float fxLifeTime = 5;

  private:
    ZTransformAnim* TransformAnim();

    int m_Priority = 0;
    bool m_IsShowing = false;
    Ref<ZTransformAnim> m_TransformAnim;
};

}  // namespace rc
