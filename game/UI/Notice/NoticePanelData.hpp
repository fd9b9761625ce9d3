#pragma once

#include <functional>
#include <string>

namespace rc {

// What the notice panel shows: a title, a content text and up to two buttons.
struct NoticePanelData {
    using Action = std::function<void()>;

    NoticePanelData(std::string title, std::string content, std::string secondContent,
                    std::string confirmText, std::string cancelText, Action onConfirm,
                    Action onCancel);
    NoticePanelData(std::string title, std::string content, std::string confirmText,
                    std::string cancelText, Action onConfirm, Action onCancel);
    NoticePanelData(std::string title, std::string content, std::string confirmText,
                    std::string cancelText, Action onConfirm, Action onCancel, bool selfClose);
    // One button.
    NoticePanelData(std::string title, std::string content, std::string buttonText,
                    Action onConfirm);
    // Titled with the localized "news", one button labelled with the localized "confirm".
    NoticePanelData(std::string content, Action onConfirm);
    explicit NoticePanelData(std::string content);
    NoticePanelData(std::string content, bool onlyMsg);

    std::string title;
    std::string content;
    std::string secondContent;
    // Empty hides the cancel button.
    std::string btnLeftTxt;
    std::string btnRightTxt;
    Action onConfirm;
    // Also called when the panel is closed or a message is hidden.
    Action onCancel;
    // The buttons close the panel before calling back.
    bool selfClose = true;
    // Content only: no title, no buttons, no backdrop, no pop animation.
    bool onlyMsg = false;
};

}  // namespace rc
