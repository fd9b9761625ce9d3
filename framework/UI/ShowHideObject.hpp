#pragma once

#include <functional>

#include "engine/core/Component.hpp"

namespace rc {

// A widget that animates itself in and out; subclasses say how. `isShowing` follows the
// requests, not the animation: it flips the moment Show or Hide is called.
class ShowHideObject : public Component {
    RC_COMPONENT(ShowHideObject, Component)

  public:
    using EndAction = std::function<void()>;

    static void DeclareFields(FieldList<ShowHideObject>& f);

    virtual void _Show(EndAction onEnd) = 0;
    virtual void Show(EndAction onEnd);
    virtual void Hide(EndAction onEnd);
    virtual void _Hide(EndAction onEnd) = 0;

    // The last request was Show.
    bool isShowing = false;
    float showAnimTime = 0.2f;
    float hideAnimTime = 0.2f;
};

}  // namespace rc
