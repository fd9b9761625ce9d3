/*
 * Runs one box in two modes from a single Init call: a notice that pops in with buttons, and a
 * bare message that appears almost at once. Init stores the callbacks and texts, then starts the
 * animation; a click, HideMsg or Close can start the hide and then runs a callback. m_StopFadeOut
 * ties the two directions together: a hide clears it, a show sets it, and OnHideAnimEnd switches
 * the box off only while it is clear. Awake has to run before Init, because it fetches the scale
 * animator and puts the box in its hidden state.
 */
#include "game/UI/Notice/NoticePanel.hpp"

#include <utility>

#include "engine/ui/Button.hpp"
#include "framework/Audio/AudioController.hpp"
#include "framework/Utils/DoActionDelay.hpp"
#include "framework/Utils/GameDebug.hpp"

namespace rc {

// mZTransformAnim is not listed because Awake fetches or adds it on the panel's own node.
void NoticePanel::DeclareFields(FieldList<NoticePanel>& f) {
    f.Add("titleText", &NoticePanel::titleText)
        .Add("contentText", &NoticePanel::contentText)
        .Add("btnLeftText", &NoticePanel::btnLeftText)
        .Add("btnRightText", &NoticePanel::btnRightText)
        .Add("leftBtnGo", &NoticePanel::leftBtnGo)
        .Add("rightBtnGo", &NoticePanel::rightBtnGo)
        .Add("largenCurve", &NoticePanel::largenCurve)
        .Add("smallenCurve", &NoticePanel::smallenCurve)
        .Add("m_WidgetsParent", &NoticePanel::m_WidgetsParent);
}

void NoticePanel::SetShown(const Ref<Node>& node, bool shown) {
    if (Node* n = node.get()) n->SetActive(shown);
}

void NoticePanel::SetLabel(const Ref<Text>& label, const std::string& text) {
    if (Text* t = label.get()) t->setText(text);
}

void NoticePanel::SetBoxShown(bool shown) {
    SetShown(m_WidgetsParent, shown);
    SetShown(m_BlackBG, shown);
}

void NoticePanel::Awake() {
    PanelCommon::Awake();
    mZTransformAnim = node().GetOrAddComponent<ZTransformAnim>();
    // Scale 0 is where the first pop-in grows from; PopAnim gives only the end value, 1.
    if (Node* box = m_WidgetsParent.get()) box->setLocalScale({0, 0, 0});
    SetBoxShown(false);
    if (Canvas* canvas = m_UICanvas.get()) canvas->setRenderMode(RenderMode::ScreenSpaceOverlay);
    // The buttons of the asset answer through the panel.
    const Ref<NoticePanel> self(this);
    // The listeners hold a Ref and test it on each click, so a click that arrives after the panel
    // is gone does nothing.
    if (Node* left = leftBtnGo.get())
        if (auto* button = left->GetComponent<Button>())
            button->onClick().AddListener([self] {
                if (NoticePanel* p = self.get()) p->OnClickCancel();
            });
    if (Node* right = rightBtnGo.get())
        if (auto* button = right->GetComponent<Button>())
            button->onClick().AddListener([self] {
                if (NoticePanel* p = self.get()) p->OnClickConfirm();
            });
}

void NoticePanel::Start() {
    PanelCommon::Start();
    ZUIAnimTools::GetImgTxtAlpha(&node(), m_ImgAlphas, m_TextAlphas, m_RawImgAlphas);
}

void NoticePanel::OnDestroy() {
    PanelCommon::OnDestroy();
    m_OnConfirm = nullptr;
    m_OnCancel = nullptr;
}

void NoticePanel::Init(const NoticePanelData& data) {
    m_SelfClose = data.selfClose;
    m_OnConfirm = data.onConfirm;
    m_OnCancel = data.onCancel;
    SetLabel(titleText, data.title);
    SetLabel(contentText, data.content);
    SetLabel(btnRightText, data.btnRightTxt);
    // The right button has no such test: a notice shows it even with an empty label.
    if (!data.btnLeftTxt.empty()) {
        SetLabel(btnLeftText, data.btnLeftTxt);
        SetShown(leftBtnGo, true);
    } else {
        SetShown(leftBtnGo, false);
    }
    Node* titleParent = titleText ? titleText->node().parent() : nullptr;
    if (!data.onlyMsg) {
        SetShown(rightBtnGo, true);
        if (titleParent) titleParent->SetActive(true);
        m_IsShowingNotice = true;
        PlayShowAnim();
        return;
    }
    SetShown(leftBtnGo, false);
    SetShown(rightBtnGo, false);
    // When the title sits directly in the box, its parent is the box itself, and switching that
    // off would hide the content too.
    if (titleParent && titleParent != m_WidgetsParent.get()) titleParent->SetActive(false);
    // Texts and callbacks are already replaced by now, so a second message changes the wording
    // without restarting the fade.
    if (m_IsShowingMsg) return;
    StopAnims();
    SetShown(m_WidgetsParent, true);
    SetShown(m_BlackBG, false);
    // A hide still under way must not switch the message off when it ends.
    m_StopFadeOut = true;
    if (ZUIAnimTools* tools = MZuiAnimTools.get()) {
        tools->UIAlpha(
            &node(), m_ImgAlphas, m_TextAlphas, m_RawImgAlphas, 0.02f,
            [self = Ref<NoticePanel>(this)] {
                if (NoticePanel* p = self.get()) p->OnShowAnimEnd();
            },
            ZUIAnimTools::EaseType::Curve);
    }
    // Set directly, since the box may be at 0 from Awake or a finished hide, or partway through a
    // scale that StopAnims has just cut short.
    if (Node* box = m_WidgetsParent.get()) box->setLocalScale({1, 1, 1});
    m_IsShowingMsg = true;
}

void NoticePanel::StopAnims() {
    if (ZUIAnimTools* tools = MZuiAnimTools.get()) tools->StopAllAnim();
    if (ZTransformAnim* anim = mZTransformAnim.get()) anim->StopAllAnim();
}

void NoticePanel::PopAnim(float time) {
    // Stopping first keeps a hide in progress from shrinking the box while this call enlarges it.
    StopAnims();
    SetBoxShown(true);
    if (ZUIAnimTools* tools = MZuiAnimTools.get()) {
        tools->InitCurve(showAnimCurve);
        tools->UIAlpha(
            &node(), m_ImgAlphas, m_TextAlphas, m_RawImgAlphas, time,
            [self = Ref<NoticePanel>(this)] {
                if (NoticePanel* p = self.get()) p->OnShowAnimEnd();
            },
            ZUIAnimTools::EaseType::Curve);
    }
    if (ZTransformAnim* anim = mZTransformAnim.get(); anim && m_WidgetsParent) {
        // One animator serves both directions, so each direction sets its own curve before
        // ScaleTo.
        anim->SetCurve(largenCurve);
        anim->ScaleTo(m_WidgetsParent.get(), {1, 1, 1}, time, nullptr);
    }
}

void NoticePanel::PlayShowAnim() {
    PopAnim(showAnimTime);
    m_StopFadeOut = true;
    if (AudioController* audio = AudioController::instance()) audio->PlayUISound("ui_scale", 1.0f);
}

void NoticePanel::PlayHideAnim() {
    PanelCommon::PlayHideAnim();
    GameDebug::LogShowy("notice hide");
    // The flags change at once, not when the animation ends: isShowingNotice() is already false
    // while the box is still shrinking.
    m_StopFadeOut = false;
    m_IsShowingNotice = false;
    m_IsShowingMsg = false;
    if (ZTransformAnim* anim = mZTransformAnim.get(); anim && m_WidgetsParent) {
        anim->SetCurve(smallenCurve);
        anim->ScaleTo(m_WidgetsParent.get(), {0, 0, 0}, hideAnimTime,
                      [self = Ref<NoticePanel>(this)] {
                          if (NoticePanel* p = self.get()) p->OnHideAnimEnd();
                      });
    }
    // The action captures nothing of the panel, so it does not depend on the panel still existing
    // after the delay.
    DoActionDelay::DelayAction(0.18f, [] {
        if (AudioController* audio = AudioController::instance())
            audio->PlayUISound("ui_scale_disappear", 1.0f);
    });
}

void NoticePanel::OnHideAnimEnd() {
    // If a new notice is shown during the hide, PlayShowAnim has set the flag to true, and a late
    // end of the old hide leaves the new box visible.
    if (!m_StopFadeOut) SetBoxShown(false);
}

void NoticePanel::Call(const Action& action) {
    // A copy runs: the callback may show a new notice, which replaces the stored one.
    Action run = action;
    if (run) run();
}

void NoticePanel::OnClickConfirm() {
    // Hiding comes first so that a notice opened by the callback stays up; in the other order this
    // hide would close it again.
    if (m_SelfClose) PlayHideAnim();
    Call(m_OnConfirm);
}

void NoticePanel::OnClickCancel() {
    if (m_SelfClose) PlayHideAnim();
    Call(m_OnCancel);
}

void NoticePanel::HideMsg() {
    // PlayHideAnim clears the flag, so a repeated call stops here and does not run the cancel
    // action twice.
    if (!m_IsShowingMsg) return;
    PlayHideAnim();
    Call(m_OnCancel);
}

void NoticePanel::Close() {
    // Neither m_SelfClose nor the showing flags are consulted, so every call hides and runs the
    // stored cancel action.
    PlayHideAnim();
    Call(m_OnCancel);
}

void NoticePanel::AddOnClickCallBack(Action onConfirm, Action onCancel) {
    // The stored action moves into the new one, so calls nest: with A from Init, adding B and then
    // C runs A, B, C. Empty actions are skipped, and the next Init discards the whole chain.
    m_OnConfirm = [old = std::move(m_OnConfirm), add = std::move(onConfirm)] {
        if (old) old();
        if (add) add();
    };
    m_OnCancel = [old = std::move(m_OnCancel), add = std::move(onCancel)] {
        if (old) old();
        if (add) add();
    };
}

}  // namespace rc
