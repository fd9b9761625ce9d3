#pragma once

#include <vector>

#include "framework/Anim/ZUIAnimTools.hpp"
#include "framework/UI/ShowHideObject.hpp"

namespace rc {

// Shows and hides a widget by fading every image, text and raw image under it: in from 0 to
// the alphas they had at creation, out to 0. A widget that is not active in the scene does
// not animate, and its end action never runs.
class AlphaShowHideUI : public ShowHideObject {
    RC_COMPONENT(AlphaShowHideUI, ShowHideObject)

  public:
    void _Show(EndAction onEnd) override;
    void _Hide(EndAction onEnd) override;
    // Captures the designed alphas the fade-in returns to.
    void Awake() override;

    // Every alpha under the widget, at once.
    void SetAlpha(float alpha);

    Ref<ZUIAnimTools> MZuiAnimTools;
    std::vector<float> imgAlphas;
    std::vector<float> txtAlphas;
    std::vector<float> rawAlphas;

  private:
    ZUIAnimTools* AnimTools();
};

}  // namespace rc
