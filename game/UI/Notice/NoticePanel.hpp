#pragma once

#include <functional>
#include <string>

#include "engine/core/Node.hpp"
#include "engine/ui/Text.hpp"
#include "framework/Anim/ZTransformAnim.hpp"
#include "framework/UI/PanelCommon.hpp"
#include "game/UI/Notice/NoticePanelData.hpp"

namespace rc {

// The game's one modal message box: title, content and up to two buttons (confirm on the
// right, cancel on the left), or content only for short status messages. A notice pops in
// (scaling up over the dimmed backdrop) and out (scaling down and fading), each with its
// sound; a message appears and goes without the pop. It draws over every camera-drawn
// panel, and its backdrop (the panel's, when the asset asks for one) shows and hides with
// the box.
class NoticePanel : public PanelCommon {
    RC_COMPONENT(NoticePanel, PanelCommon)

  public:
    using Action = std::function<void()>;

    static void DeclareFields(FieldList<NoticePanel>& f);

    // The box starts hidden.
    void Awake() override;
    // Captures the alphas later pop-ins return to.
    void Start() override;
    void OnDestroy() override;

    // Replaces the callbacks and shows the notice, or the message in message-only mode; a
    // message shown already only gets its texts replaced.
    void Init(const NoticePanelData& data);
    // Pops the box in over the backdrop with "ui_scale".
    void PlayShowAnim() override;
    // Fades and scales the box out; "ui_scale_disappear" 0.18 s later.
    void PlayHideAnim() override;
    void OnHideAnimEnd() override;
    void OnClickConfirm();
    void OnClickCancel();
    // Only while a message is shown: hides it, then calls the cancel action.
    void HideMsg();
    void Close();
    // Both the old and the new actions are called, in that order.
    void AddOnClickCallBack(Action onConfirm, Action onCancel);

    bool isShowingNotice() const { return m_IsShowingNotice; }
    bool isShowingMsg() const { return m_IsShowingMsg; }

    Ref<Text> titleText;
    Ref<Text> contentText;
    Ref<Text> btnLeftText;
    Ref<Text> btnRightText;
    Ref<Node> leftBtnGo;
    Ref<Node> rightBtnGo;
    // Easing of the pop-in and pop-out scale.
    AnimationCurve largenCurve = AnimationCurve::EaseInOut(0, 0, 1, 1);
    AnimationCurve smallenCurve = AnimationCurve::EaseInOut(0, 0, 1, 1);
    Ref<ZTransformAnim> mZTransformAnim;

  private:
    static void SetShown(const Ref<Node>& node, bool shown);
    static void SetLabel(const Ref<Text>& label, const std::string& text);
    // The box together with the backdrop.
    void SetBoxShown(bool shown);
    static void Call(const Action& action);
    // Fades in to the captured alphas and scales the box up to 1 over `time`.
    void PopAnim(float time);
    void StopAnims();

    // The box itself: everything except the backdrop.
    Ref<Node> m_WidgetsParent;
    Action m_OnConfirm;
    Action m_OnCancel;
    bool m_SelfClose = true;
    bool m_IsShowingNotice = false;
    bool m_IsShowingMsg = false;
    bool m_StopFadeOut = false;
};

}  // namespace rc
