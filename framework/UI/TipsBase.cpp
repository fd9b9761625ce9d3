/*
 * Shows short text tips, with a toast that adds entry and exit animations. Awake has to run before
 * Show or Hide, because it fetches the tools they fade with. Show starts the fade and the scaling
 * side by side and may spawn an effect; Hide runs its own pair, and the end of its fade destroys
 * the node. Both load their curve into the tool just before starting each animation, since one
 * tool serves both directions.
 */
#include "framework/UI/TipsBase.hpp"

#include "engine/core/Node.hpp"
#include "framework/Utils/DelayDestroy.hpp"

namespace rc {

void TipsBase::DeclareFields(FieldList<TipsBase>& f) {
    f.Add("contentText", &TipsBase::contentText)
        .Add("animCurve", &TipsBase::animCurve)
        .Add("showTime", &TipsBase::showTime);
}

void TipsBase::Awake() {
    if (!contentText) contentText = GetComponentInChildren<Text>(true);
    MZuiAnimTools = node().GetOrAddComponent<ZUIAnimTools>();
    MZuiAnimTools->InitCurve(animCurve);
}

void TipsBase::SetContent(const std::string& content) {
    if (Text* label = contentText.get()) label->setText(content);
}

void ToastTips::DeclareFields(FieldList<ToastTips>& f) {
    f.Add("alphaFadeInCurve", &ToastTips::alphaFadeInCurve)
        .Add("alphaFadeOutCurve", &ToastTips::alphaFadeOutCurve)
        .Add("scaleFadeInCurve", &ToastTips::scaleFadeInCurve)
        .Add("scaleFadeOutCurve", &ToastTips::scaleFadeOutCurve)
        .Add("fxPref", &ToastTips::fxPref);
}

void ToastTips::Awake() {
    TipsBase::Awake();
    if (Node* fx = fxPref.get()) fx->SetActive(false);
}

void ToastTips::SetContent(const std::string& content) {
    TipsBase::SetContent(content);
}

ZTransformAnim* ToastTips::TransformAnim() {
    if (!m_TransformAnim) m_TransformAnim = node().GetOrAddComponent<ZTransformAnim>();
    return m_TransformAnim.get();
}

void ToastTips::Show() {
    m_IsShowing = true;
    if (ZUIAnimTools* tools = MZuiAnimTools.get()) {
        tools->InitCurve(alphaFadeInCurve);
        // Starts from fully transparent, so the fade to 1 covers the whole range.
        ZUIAnimTools::SetImgTxtAlpha(&node(), 0);
        tools->UIAlpha(&node(), 1, showAnimTime, {}, ZUIAnimTools::EaseType::Curve);
    }
    node().setLocalScale({0, 0, 0});
    if (ZTransformAnim* anim = TransformAnim()) {
        anim->SetCurve(scaleFadeInCurve);
        anim->ScaleTo(&node(), {1, 1, 1}, showAnimTime, nullptr);
    }
    if (Node* tmpl = fxPref.get()) {
        // Placed under the toast's parent, not the toast, so the toast's scaling and destruction
        // leave the effect alone; it ends by its own lifetime.
        Node* fx = Instantiate(*tmpl, node().position(), tmpl->rotation(), node().parent());
        if (fx) {
            // Awake switched the template off, so the copy is switched on here.
            fx->SetActive(true);
            fx->GetOrAddComponent<DelayDestroy>()->lifeTime = fxLifeTime;
        }
    }
}

void ToastTips::Hide() {
    m_IsShowing = false;
    if (ZUIAnimTools* tools = MZuiAnimTools.get()) {
        tools->InitCurve(alphaFadeOutCurve);
        tools->UIAlpha(
            &node(), 0, hideAnimTime,
            [self = Ref<ToastTips>(this)] {
                // The Ref covers a toast that is destroyed by other means before its fade ends.
                if (ToastTips* toast = self.get()) Destroy(&toast->node());
            },
            ZUIAnimTools::EaseType::Curve);
    }
    if (ZTransformAnim* anim = TransformAnim()) {
        anim->SetCurve(scaleFadeOutCurve);
        anim->ScaleTo(&node(), {hideScale, hideScale, hideScale}, hideAnimTime, nullptr);
    }
}

}  // namespace rc
