/*
 * Plays the cover, loading and uncover phases of two display-switch animations. The full-screen
 * cover fades in, waits for a delay, a slider or reported progress, then fades out. The lighter
 * one only blocks presses, passes straight through the first two phases and fades at the end. Both
 * fade through FadeCover and switch pointer blocking on the raycaster as well as on the graphics.
 * End actions that outlive a call hold a Ref to the component and check it before touching any
 * member.
 */
#include "framework/View/NormalSceneLoadingAnim.hpp"

#include <utility>

#include "engine/ui/Graphic.hpp"
#include "engine/ui/Image.hpp"
#include "framework/Audio/AudioController.hpp"
#include "framework/UI/TextureSheetAnim.hpp"
#include "framework/View/ViewController.hpp"

namespace rc {

ZUIAnimTools::AnimHandle FadeCover(ZUIAnimTools& tools, Node& root, float alpha, float time,
                                   std::function<void()> onEnd) {
    return tools.UIAlpha(&root, alpha, time, std::move(onEnd), ZUIAnimTools::EaseType::Curve,
                         [](const Color& color, RectTransform* rect) {
                             // Entries without a rect, a sheet animation or a render material are
                             // passed over here, as there is no material colour to keep in step.
                             if (!rect) return;
                             if (auto* sheet = rect->node().GetComponent<ImageSheetAnim>())
                                 if (const auto& m = sheet->renderMat()) m->setColor(color);
                         });
}

void SetCoverRaycastTargets(Node& root, bool on) {
    // Inactive children are included, so a graphic that is hidden now already has the right
    // setting when it is shown later.
    for (Graphic* g : root.GetComponentsInChildren<Graphic>(true)) g->setRaycastTarget(on);
}

// Registers the settings and scene references by name; running state such as `timer`, the tools
// handle and the stored end actions stays out.
void NormalSceneLoadingAnim::DeclareFields(FieldList<NormalSceneLoadingAnim>& f) {
    f.Add("m_GraphicRaycaster", &NormalSceneLoadingAnim::m_GraphicRaycaster)
        .Add("m_Canvas", &NormalSceneLoadingAnim::m_Canvas)
        .Add("canvasSortingOrder", &NormalSceneLoadingAnim::canvasSortingOrder)
        .Add("trans", &NormalSceneLoadingAnim::trans)
        .Add("showAnimTime", &NormalSceneLoadingAnim::showAnimTime)
        .Add("loadingAnimTime", &NormalSceneLoadingAnim::loadingAnimTime)
        .Add("hideAnimTime", &NormalSceneLoadingAnim::hideAnimTime)
        .Add("showAnimCurve", &NormalSceneLoadingAnim::showAnimCurve)
        .Add("hideAnimCurve", &NormalSceneLoadingAnim::hideAnimCurve)
        .Add("playSound", &NormalSceneLoadingAnim::playSound)
        .Add("showText", &NormalSceneLoadingAnim::showText)
        .Add("sliderAnim", &NormalSceneLoadingAnim::sliderAnim)
        .Add("inloadingText", &NormalSceneLoadingAnim::inloadingText)
        .Add("SelfPlaySliderAnim", &NormalSceneLoadingAnim::SelfPlaySliderAnim)
        .Add("dataInitPercent", &NormalSceneLoadingAnim::dataInitPercent)
        .Add("LoadingTextAnimFPS", &NormalSceneLoadingAnim::LoadingTextAnimFPS);
}

void NormalSceneLoadingAnim::Awake() {
    // A reference that is already set is kept; the search among the children only fills an empty
    // one.
    if (!m_GraphicRaycaster)
        m_GraphicRaycaster = node().GetComponentInChildren<GraphicRaycaster>(true);
    if (!m_Canvas) m_Canvas = node().GetComponentInChildren<Canvas>(true);
    // Called for its side effect: the animation component exists from here on, before the first
    // fade asks for it.
    Tools();
    if (Node* t = trans.get()) t->SetActive(false);
    // Nothing covers until the first switch: the cover starts clear and lets presses through.
    ZUIAnimTools::SetImgTxtAlpha(&node(), 0);
    SetCoverRaycastTargets(node(), false);
    if (GraphicRaycaster* r = m_GraphicRaycaster.get()) r->setEnabled(false);
}

// With both actions dropped, a late progress report returns at once and EndLoading has nothing
// left to call.
void NormalSceneLoadingAnim::OnDestroy() {
    m_InLoadingEnd = nullptr;
    m_OnInLoadingAnimEnd = nullptr;
}

// Created on first use, since only a cover without a slider times its loading phase this way.
rc::DoActionDelay& NormalSceneLoadingAnim::Scheduler() {
    if (!m_DoActionDelay) m_DoActionDelay = node().GetOrAddComponent<rc::DoActionDelay>();
    return *m_DoActionDelay;
}

ZUIAnimTools& NormalSceneLoadingAnim::Tools() {
    if (!_mZuiAnimTools) _mZuiAnimTools = node().GetOrAddComponent<ZUIAnimTools>();
    return *_mZuiAnimTools;
}

void NormalSceneLoadingAnim::_PlayShowAnim(ViewController*, EndAction onAnimEnd) {
    if (Node* t = trans.get()) t->SetActive(true);
    if (Canvas* c = m_Canvas.get()) c->setSortingOrder(canvasSortingOrder);
    if (GraphicRaycaster* r = m_GraphicRaycaster.get()) r->setEnabled(true);
    ZUIAnimTools& tools = Tools();
    // The curve is set before the fade starts, because showing and hiding share one ZUIAnimTools
    // and the other phase may have left its own curve there.
    tools.InitCurve(showAnimCurve);
    // Starting from clear makes the fade run the full way from 0 to 1, even if an earlier fade out
    // was cut short.
    ZUIAnimTools::SetImgTxtAlpha(&node(), 0);
    FadeCover(tools, node(), 1, showAnimTime, std::move(onAnimEnd));
    SetCoverRaycastTargets(node(), true);
    if (playSound)
        if (AudioController* audio = AudioController::instance())
            audio->PlayUISound(loadSound, 1.0f);
}

// Both actions are cleared before the call. A second finish, say from a self-playing slider and a
// progress report together, then finds nothing to run, and an end action that starts a new loading
// phase does not have its freshly stored actions wiped.
void NormalSceneLoadingAnim::EndLoading() {
    EndAction end = std::move(m_InLoadingEnd);
    m_InLoadingEnd = nullptr;
    m_OnInLoadingAnimEnd = nullptr;
    if (end) end();
}

// The phase ends in one of three ways. Without a slider it lasts loadingAnimTime; a self-playing
// slider ends it when its run is over; any other slider leaves it open until OnDataProgress
// receives 1 or more.
void NormalSceneLoadingAnim::_PlayInLoadingAnim(EndAction onEnd) {
    m_InLoadingEnd = std::move(onEnd);
    timer = 0;
    m_PointIndex = 0;
    Ref<NormalSceneLoadingAnim> self(this);
    auto finish = [self] {
        if (NormalSceneLoadingAnim* anim = self.get()) anim->EndLoading();
    };
    SliderAnim* slider = sliderAnim.get();
    if (!slider) {
        Scheduler().DelayDoAction(loadingAnimTime, finish);
        return;
    }
    slider->node().SetActive(true);
    // Set only when there is a slider, and cleared by EndLoading, so OnDataProgress can also read
    // it as the sign that a loading phase is open.
    m_OnInLoadingAnimEnd = finish;
    if (SelfPlaySliderAnim) slider->PlaySlider(loadingAnimTime, finish);
}

void NormalSceneLoadingAnim::OnDataProgress(float progress) {
    SliderAnim* slider = sliderAnim.get();
    if (!slider || !m_OnInLoadingAnimEnd) return;
    // Data loading fills only the first part of the bar: with dataInitPercent at 0.4, a report of
    // 0.5 sets it to 0.2 and a report of 1 to 0.4, after which PlaySlider takes over.
    slider->SetSliderValue(dataInitPercent * progress);
    if (progress >= 1) slider->PlaySlider(loadingAnimTime, m_OnInLoadingAnimEnd);
}

void NormalSceneLoadingAnim::Update() {
    // The base class holds inLoadingAnim up only during the loading phase, so the label stands
    // still at other times.
    if (!inLoadingAnim) return;
    Text* label = inloadingText.get();
    if (!label) return;
    timer += Time::deltaTime();
    // At 6 steps a second the interval is about 0.167 seconds. A rate of 0 gets a very long
    // interval instead of a division by zero, which in effect freezes the label.
    const float interval =
        LoadingTextAnimFPS == 0 ? 10000.0f : 1.0f / static_cast<float>(LoadingTextAnimFPS);
    if (timer <= interval) return;
    timer = 0;
    // The index cycles through 0 to 3. It starts at 0 and is advanced before use, so the first
    // text written in a phase is "Loading." with one dot.
    m_PointIndex = (m_PointIndex + 1) % 4;
    label->setText("Loading" + m_PointStrs[static_cast<size_t>(m_PointIndex)]);
}

void NormalSceneLoadingAnim::_PlayHideAnim(EndAction onAnimEnd) {
    if (Canvas* c = m_Canvas.get()) c->setSortingOrder(canvasSortingOrder);
    if (GraphicRaycaster* r = m_GraphicRaycaster.get()) r->setEnabled(false);
    ZUIAnimTools& tools = Tools();
    tools.InitCurve(hideAnimCurve);
    Ref<NormalSceneLoadingAnim> self(this);
    // `trans` and the bar are reset only after the fade, so they do not vanish or jump while still
    // visible. The end action runs even if the cover has been destroyed meanwhile, because the
    // caller's sequence depends on it.
    FadeCover(tools, node(), 0, hideAnimTime, [self, onAnimEnd = std::move(onAnimEnd)] {
        if (NormalSceneLoadingAnim* anim = self.get()) {
            if (Node* t = anim->trans.get()) t->SetActive(false);
            if (SliderAnim* s = anim->sliderAnim.get()) s->SetSliderValue(0);
        }
        if (onAnimEnd) onAnimEnd();
    });
    SetCoverRaycastTargets(node(), false);
}

void MainSceneUIChangeAnim::DeclareFields(FieldList<MainSceneUIChangeAnim>& f) {
    f.Add("m_GraphicRaycaster", &MainSceneUIChangeAnim::m_GraphicRaycaster)
        .Add("m_canvas", &MainSceneUIChangeAnim::m_canvas)
        .Add("sortingOrder", &MainSceneUIChangeAnim::sortingOrder)
        .Add("fadeInTime", &MainSceneUIChangeAnim::fadeInTime)
        .Add("fadeOutTime", &MainSceneUIChangeAnim::fadeOutTime);
}

// Unlike the full-screen cover, this leaves the graphics' alpha and pointer settings as they are;
// only the raycaster is turned off until the first switch.
void MainSceneUIChangeAnim::Awake() {
    if (!m_GraphicRaycaster)
        m_GraphicRaycaster = node().GetComponentInChildren<GraphicRaycaster>(true);
    if (!m_canvas) m_canvas = node().GetComponentInChildren<Canvas>(true);
    Tools();
    if (GraphicRaycaster* r = m_GraphicRaycaster.get()) r->setEnabled(false);
}

ZUIAnimTools& MainSceneUIChangeAnim::Tools() {
    if (!_zuiAnimTools) _zuiAnimTools = node().GetOrAddComponent<ZUIAnimTools>();
    return *_zuiAnimTools;
}

void MainSceneUIChangeAnim::_PlayShowAnim(ViewController*, EndAction onAnimEnd) {
    if (GraphicRaycaster* r = m_GraphicRaycaster.get()) r->setEnabled(true);
    // The graphics stay as faded as the last uncover left them; taking the pointer again
    // is what lets a clear cover still block presses on every later switch.
    SetCoverRaycastTargets(node(), true);
    // There is no fade to wait for, so the phase ends inside the call that started it.
    if (onAnimEnd) onAnimEnd();
}

void MainSceneUIChangeAnim::_PlayInLoadingAnim(EndAction onEnd) {
    // The loading phase takes no time of its own, which leaves the length of the switch to the
    // display's loading.
    if (onEnd) onEnd();
}

void MainSceneUIChangeAnim::_PlayHideAnim(EndAction onAnimEnd) {
    if (Canvas* c = m_canvas.get()) c->setSortingOrder(sortingOrder);
    Ref<MainSceneUIChangeAnim> self(this);
    // Presses stay blocked during the fade and the end action, and are let through afterwards. The
    // handle is checked only after the end action, since that action may destroy this component.
    FadeCover(Tools(), node(), 0, fadeOutTime, [self, onAnimEnd = std::move(onAnimEnd)] {
        if (onAnimEnd) onAnimEnd();
        if (MainSceneUIChangeAnim* anim = self.get()) {
            if (GraphicRaycaster* r = anim->m_GraphicRaycaster.get()) r->setEnabled(false);
            SetCoverRaycastTargets(anim->node(), false);
        }
    });
}

}  // namespace rc
