#pragma once

#include "engine/core/Node.hpp"
#include "framework/Utils/DoActionDelay.hpp"
#include "framework/View/ViewControllerLoadAnimation.hpp"

namespace rc {

// The full-screen loading cover of the root display stack (the level loading screen and
// the black cover). Its phases are timed in real time, like the fades that draw them, so
// a paused game still finishes a switch.
class NormalSceneLoadingAnim : public ViewControllerLoadAnimation {
    RC_COMPONENT(NormalSceneLoadingAnim, ViewControllerLoadAnimation)

  public:
    static void DeclareFields(FieldList<NormalSceneLoadingAnim>& f);

    void Awake() override;
    void OnDestroy() override;

    int canvasSortingOrder = 100;
    // Shown from the start of the cover until the end of the uncover.
    Ref<Node> trans;
    float showAnimTime = 0.2f;
    float loadingAnimTime = 0.2f;
    float hideAnimTime = 0.4f;

  protected:
    void _PlayShowAnim(ViewController* controller, EndAction onAnimEnd) override;
    void _PlayInLoadingAnim(EndAction onEnd) override;
    void _PlayHideAnim(EndAction onAnimEnd) override;

  private:
    rc::DoActionDelay& Scheduler();

    EndAction m_InLoadingEnd;
    Ref<rc::DoActionDelay> m_DoActionDelay;
};

}  // namespace rc
