#include "game/UI/Notice/NoticePanel.hpp"

#include <utility>

#include "framework/Utils/GameDebug.hpp"

namespace rc {

void NoticePanel::DeclareFields(FieldList<NoticePanel>& f) {
    f.Add("leftBtnGo", &NoticePanel::leftBtnGo)
        .Add("rightBtnGo", &NoticePanel::rightBtnGo)
        .Add("m_WidgetsParent", &NoticePanel::m_WidgetsParent);
}

void NoticePanel::SetShown(const Ref<Node>& node, bool shown) {
    if (Node* n = node.get()) n->SetActive(shown);
}

void NoticePanel::SetBoxShown(bool shown) {
    SetShown(m_WidgetsParent, shown);
    SetShown(m_BlackBG, shown);
}

void NoticePanel::Awake() {
    PanelCommon::Awake();
    SetBoxShown(false);
    if (Canvas* canvas = m_UICanvas.get()) canvas->setRenderMode(RenderMode::ScreenSpaceOverlay);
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
    titleText = data.title;
    contentText = data.content;
    btnRightText = data.btnRightTxt;
    if (!data.btnLeftTxt.empty()) {
        btnLeftText = data.btnLeftTxt;
        SetShown(leftBtnGo, true);
    } else {
        SetShown(leftBtnGo, false);
    }
    if (!data.onlyMsg) {
        SetShown(rightBtnGo, true);
        m_IsShowingNotice = true;
        PlayShowAnim();
        return;
    }
    SetShown(leftBtnGo, false);
    SetShown(rightBtnGo, false);
    if (m_IsShowingMsg) return;
    SetShown(m_WidgetsParent, true);
    SetShown(m_BlackBG, false);
    m_IsShowingMsg = true;
}

void NoticePanel::PlayShowAnim() {
    m_StopFadeOut = true;
    SetBoxShown(true);
}

void NoticePanel::PlayHideAnim() {
    GameDebug::LogShowy("notice hide");
    m_StopFadeOut = false;
    m_IsShowingNotice = false;
    m_IsShowingMsg = false;
    SetBoxShown(false);
}

void NoticePanel::Call(const Action& action) {
    // A copy runs: the callback may show a new notice, which replaces the stored one.
    Action run = action;
    if (run) run();
}

void NoticePanel::OnClickConfirm() {
    if (m_SelfClose) PlayHideAnim();
    Call(m_OnConfirm);
}

void NoticePanel::OnClickCancel() {
    if (m_SelfClose) PlayHideAnim();
    Call(m_OnCancel);
}

void NoticePanel::HideMsg() {
    if (!m_IsShowingMsg) return;
    PlayHideAnim();
    Call(m_OnCancel);
}

void NoticePanel::Close() {
    PlayHideAnim();
    Call(m_OnCancel);
}

void NoticePanel::AddOnClickCallBack(Action onConfirm, Action onCancel) {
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
