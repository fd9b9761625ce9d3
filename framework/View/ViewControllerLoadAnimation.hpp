#pragma once

#include <functional>

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"

namespace rc {

class ViewController;

// The scene-change animation of a display stack, played in three phases around a switch:
// cover the screen, keep it covered while the new display loads, uncover it. Each phase
// must call its end action exactly once when it is over.
class ViewControllerLoadAnimation : public Component {
    RC_COMPONENT(ViewControllerLoadAnimation, Component)

  public:
    using EndAction = std::function<void()>;

    void PlayShowAnimation(ViewController* controller, EndAction onEnd);
    void PlayInLoadingAnimation(EndAction onEnd);
    void PlayHideAnimation(EndAction onEnd);

    ViewController* CurViewController() const { return m_CurViewController.get(); }

    void OnDestroy() override {}

    bool inShowAnim = false;
    bool inHideAnim = false;
    bool inLoadingAnim = false;

  protected:
    virtual void _PlayShowAnim(ViewController* controller, EndAction onEnd) = 0;
    virtual void _PlayInLoadingAnim(EndAction onEnd) = 0;
    virtual void _PlayHideAnim(EndAction onEnd) = 0;

    Ref<ViewController> m_CurViewController;
};

}  // namespace rc
