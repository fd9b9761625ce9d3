/*
 * Records the requested state, then hands the end callback on to the subclass's animation.
 */
#include "framework/UI/ShowHideObject.hpp"

#include <utility>

namespace rc {

void ShowHideObject::DeclareFields(FieldList<ShowHideObject>& f) {
    f.Add("showAnimTime", &ShowHideObject::showAnimTime)
        .Add("hideAnimTime", &ShowHideObject::hideAnimTime);
}

void ShowHideObject::Show(EndAction onEnd) {
    // Set first, so _Show already sees the new state.
    isShowing = true;
    _Show(std::move(onEnd));
}

void ShowHideObject::Hide(EndAction onEnd) {
    isShowing = false;
    _Hide(std::move(onEnd));
}

}  // namespace rc
