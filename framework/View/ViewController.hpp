#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.hpp"

namespace rc {

class ViewControllerNav;

// A display: one screen of the game on its own node under a display stack. It creates its
// visible content when it is loaded and deletes it when it is due for deletion; the
// component itself stays cached in its stack so it can be loaded again.
class ViewController : public Component {
    RC_COMPONENT(ViewController, Component)

  public:
    static void DeclareFields(FieldList<ViewController>& f);

    const std::string& viewId() const { return m_ViewId; }
    void setViewId(std::string id) { m_ViewId = std::move(id); }
    bool toDelete() const { return m_ToDelete; }
    void setToDelete(bool value) { m_ToDelete = value; }
    // The nearest stack among this display's node and its ancestors.
    ViewControllerNav* parentNav() const;

    // Display steps, overridden by displays; all empty here.
    // Creates or refreshes the content; runs once the cover animation has ended.
    virtual void WillLoadView() {}
    // Runs when both the content loading and the covered loading phase have ended.
    virtual void DidLoadView() {}
    // Runs after the uncover animation (at once without animation).
    virtual void OnLoadedViewEnd() {}
    // Another display replaced this one, or this one is being closed.
    virtual void WillHideView() {}
    // Closed by going back or by releasing the stack.
    virtual void DidHideView() {}
    // Deletes the content; may be called again after the content is gone.
    virtual void OnViewDelete() {}
    // Deferred deletion: OnViewDelete once deleteDelayTime has passed after the mark.
    void Update() override;

    // The wrappers the stack calls. An exception from the display step is logged and the
    // end action still runs, so a faulty display never leaves its stack waiting.
    void WillLoadView(const std::function<void(ViewController*)>& onEnd);
    void OnDidLoadView(const std::function<void()>& initEnd);
    void OnDidHideView(const std::function<void()>& onEnd);
    void RemoveFromNav();

    bool deletePreView = true;
    float deleteDelayTime = 0.8f;
    float timer = 0;

  private:
    std::string m_ViewId;
    bool m_ToDelete = false;
};

}  // namespace rc
