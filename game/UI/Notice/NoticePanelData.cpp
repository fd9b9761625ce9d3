/*
 * Builds the notice description through a chain of delegating constructors that ends in the one
 * taking every text and both callbacks. The shorter forms fill in empty texts, empty callbacks or
 * localized labels on the way, and the two flags are set afterwards in the constructor bodies.
 */
#include "game/UI/Notice/NoticePanelData.hpp"

#include <utility>

#include "framework/Localization/Localization.hpp"

namespace rc {

// The confirm text comes before the cancel text here, but confirm goes to the right button and
// cancel to the left.
NoticePanelData::NoticePanelData(std::string title_, std::string content_,
                                 std::string secondContent_, std::string confirmText,
                                 std::string cancelText, Action onConfirm_, Action onCancel_)
    : title(std::move(title_)),
      content(std::move(content_)),
      secondContent(std::move(secondContent_)),
      btnLeftTxt(std::move(cancelText)),
      btnRightTxt(std::move(confirmText)),
      onConfirm(std::move(onConfirm_)),
      onCancel(std::move(onCancel_)) {}

// The target and the selfClose overload both take seven arguments; the fifth, a text here and a
// callback there, decides between them.
NoticePanelData::NoticePanelData(std::string title_, std::string content_, std::string confirmText,
                                 std::string cancelText, Action onConfirm_, Action onCancel_)
    : NoticePanelData(std::move(title_), std::move(content_), "", std::move(confirmText),
                      std::move(cancelText), std::move(onConfirm_), std::move(onCancel_)) {}

NoticePanelData::NoticePanelData(std::string title_, std::string content_, std::string confirmText,
                                 std::string cancelText, Action onConfirm_, Action onCancel_,
                                 bool selfClose_)
    : NoticePanelData(std::move(title_), std::move(content_), std::move(confirmText),
                      std::move(cancelText), std::move(onConfirm_), std::move(onCancel_)) {
    // A delegating constructor cannot initialize members itself, so the default true is
    // overwritten here.
    selfClose = selfClose_;
}

// The empty cancel text is what makes the panel hide its left button.
NoticePanelData::NoticePanelData(std::string title_, std::string content_, std::string buttonText,
                                 Action onConfirm_)
    : NoticePanelData(std::move(title_), std::move(content_), std::move(buttonText), "",
                      std::move(onConfirm_), nullptr) {}

// Both labels are looked up during construction, so an object kept across a language change keeps
// the old wording.
NoticePanelData::NoticePanelData(std::string content_, Action onConfirm_)
    : NoticePanelData(Localization::instance().GetValue("news"), std::move(content_),
                      Localization::instance().GetValue("confirm"), std::move(onConfirm_)) {}

NoticePanelData::NoticePanelData(std::string content_)
    : NoticePanelData(std::move(content_), Action()) {}

NoticePanelData::NoticePanelData(std::string content_, bool onlyMsg_)
    : NoticePanelData(std::move(content_)) {
    onlyMsg = onlyMsg_;
}

}  // namespace rc
