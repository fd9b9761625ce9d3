#pragma once

#include <array>
#include <string>

#include "engine/anim/AnimationCurve.hpp"
#include "engine/core/Node.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/GraphicRaycaster.hpp"
#include "engine/ui/Text.hpp"
#include "framework/Anim/ZUIAnimTools.hpp"
#include "framework/UI/SliderAnim.hpp"
#include "framework/Utils/DoActionDelay.hpp"
#include "framework/View/ViewControllerLoadAnimation.hpp"

namespace rc {

// Fades every graphic of `root` towards `alpha`, mirroring the colour onto the material of
// each sheet-animated image (whose material colour multiplies its picture).
ZUIAnimTools::AnimHandle FadeCover(ZUIAnimTools& tools, Node& root, float alpha, float time,
                                   std::function<void()> onEnd);
// Every graphic of `root` takes the pointer, or lets it through.
void SetCoverRaycastTargets(Node& root, bool on);

// The full-screen loading cover of the root display stack (the level loading screen and
// the black cover). It fades in over the screen and takes every press while it covers,
// keeps covering (with its progress bar and "Loading..." label, when it has them) while the
// next display loads, and fades out, letting presses through from the start of the fade.
// The phases end in real time, so a paused game still finishes a switch.
class NormalSceneLoadingAnim : public ViewControllerLoadAnimation {
    RC_COMPONENT(NormalSceneLoadingAnim, ViewControllerLoadAnimation)

  public:
    static constexpr const char* loadSound = "sound_scene_load";

    static void DeclareFields(FieldList<NormalSceneLoadingAnim>& f);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Data loading reports its share done; with SelfPlaySliderAnim off a report of 1 or
    // more ends the loading phase once the bar has filled.
    void OnDataProgress(float progress);

    Ref<GraphicRaycaster> m_GraphicRaycaster;
    Ref<Canvas> m_Canvas;
    Ref<ZUIAnimTools> _mZuiAnimTools;
    int canvasSortingOrder = 100;
    // Shown from the start of the cover until the end of the uncover.
    Ref<Node> trans;
    float showAnimTime = 0.2f;
    float loadingAnimTime = 0.2f;
    float hideAnimTime = 0.4f;
    AnimationCurve showAnimCurve = AnimationCurve::EaseInOut(0, 0, 1, 1);
    AnimationCurve hideAnimCurve = AnimationCurve::EaseInOut(0, 0, 1, 1);
    bool playSound = false;
    bool showText = false;
    Ref<SliderAnim> sliderAnim;
    Ref<Text> inloadingText;
    bool SelfPlaySliderAnim = true;
    float dataInitPercent = 0.4f;
    float timer = 0;
    int LoadingTextAnimFPS = 6;

  protected:
    void _PlayShowAnim(ViewController* controller, EndAction onAnimEnd) override;
    void _PlayInLoadingAnim(EndAction onEnd) override;
    void _PlayHideAnim(EndAction onAnimEnd) override;

  private:
    rc::DoActionDelay& Scheduler();
    ZUIAnimTools& Tools();
    void EndLoading();

    EndAction m_OnInLoadingAnimEnd;
    EndAction m_InLoadingEnd;
    std::array<std::string, 4> m_PointStrs{"", ".", "..", "..."};
    int m_PointIndex = 0;
    Ref<rc::DoActionDelay> m_DoActionDelay;
};

// The light animation of the level's own display stack: it takes every press while a
// switch runs and, at the end of its first switch, fades its own graphics out.
class MainSceneUIChangeAnim : public ViewControllerLoadAnimation {
    RC_COMPONENT(MainSceneUIChangeAnim, ViewControllerLoadAnimation)

  public:
    static void DeclareFields(FieldList<MainSceneUIChangeAnim>& f);

    void Awake() override;

    Ref<GraphicRaycaster> m_GraphicRaycaster;
    Ref<Canvas> m_canvas;
    Ref<ZUIAnimTools> _zuiAnimTools;
    int sortingOrder = 100;
    float fadeInTime = 0.4f;
    float fadeOutTime = 0.4f;

  protected:
    void _PlayShowAnim(ViewController* controller, EndAction onAnimEnd) override;
    void _PlayInLoadingAnim(EndAction onEnd) override;
    void _PlayHideAnim(EndAction onAnimEnd) override;

  private:
    ZUIAnimTools& Tools();
};

}  // namespace rc
