/*
 * Fades a widget by handing its alphas to a ZUIAnimTools on the same node. Awake has to run before
 * the first _Show, as it fills the three lists the fade-in aims at.
 */
#include "framework/UI/AlphaShowHideUI.hpp"

#include <utility>

namespace rc {

ZUIAnimTools* AlphaShowHideUI::AnimTools() {
    if (!MZuiAnimTools) MZuiAnimTools = node().GetOrAddComponent<ZUIAnimTools>();
    return MZuiAnimTools.get();
}

void AlphaShowHideUI::Awake() {
    AnimTools();
    ZUIAnimTools::GetImgTxtAlpha(&node(), imgAlphas, txtAlphas, rawAlphas);
}

void AlphaShowHideUI::_Show(EndAction onEnd) {
    ZUIAnimTools* tools = AnimTools();
    // The fade-in starts from 0 whatever alpha the widget had; an inactive widget is set to 0 too.
    SetAlpha(0);
    if (!node().activeInHierarchy()) return;
    tools->UIAlpha(&node(), imgAlphas, txtAlphas, rawAlphas, showAnimTime, std::move(onEnd),
                   ZUIAnimTools::EaseType::Curve);
}

void AlphaShowHideUI::_Hide(EndAction onEnd) {
    ZUIAnimTools* tools = AnimTools();
    if (!node().activeInHierarchy()) return;
    tools->UIAlpha(&node(), 0, hideAnimTime, std::move(onEnd), ZUIAnimTools::EaseType::Curve);
}

void AlphaShowHideUI::SetAlpha(float alpha) {
    ZUIAnimTools::SetImgTxtAlpha(&node(), alpha);
}

}  // namespace rc
