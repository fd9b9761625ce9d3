/*
 * Starts the phases a subclass implements and keeps a flag up while each one runs. The end action
 * given to the subclass lowers the flag first and then calls the stack's action, which still runs
 * if this component is gone.
 */
#include "framework/View/ViewControllerLoadAnimation.hpp"

#include <utility>

#include "framework/View/ViewController.hpp"

namespace rc {

void ViewControllerLoadAnimation::PlayShowAnimation(ViewController* controller, EndAction onEnd) {
    m_CurViewController = Ref<ViewController>(controller);
    // Raised before the phase starts, because a subclass may end it within the call; raised
    // afterwards, the flag would stay up.
    inShowAnim = true;
    Ref<ViewControllerLoadAnimation> self(this);
    _PlayShowAnim(controller, [self, onEnd = std::move(onEnd)] {
        if (auto* anim = self.get()) anim->inShowAnim = false;
        if (onEnd) onEnd();
    });
}

void ViewControllerLoadAnimation::PlayInLoadingAnimation(EndAction onEnd) {
    inLoadingAnim = true;
    Ref<ViewControllerLoadAnimation> self(this);
    _PlayInLoadingAnim([self, onEnd = std::move(onEnd)] {
        if (auto* anim = self.get()) anim->inLoadingAnim = false;
        if (onEnd) onEnd();
    });
}

void ViewControllerLoadAnimation::PlayHideAnimation(EndAction onEnd) {
    inHideAnim = true;
    Ref<ViewControllerLoadAnimation> self(this);
    _PlayHideAnim([self, onEnd = std::move(onEnd)] {
        if (auto* anim = self.get()) anim->inHideAnim = false;
        if (onEnd) onEnd();
    });
}

}  // namespace rc
