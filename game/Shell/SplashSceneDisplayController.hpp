#pragma once

#include "engine/core/Node.hpp"
#include "framework/View/ViewController.hpp"
#include "game/Shell/SplashPanel.hpp"

namespace rc {

// The first display of the run: shows the launch panel and then enters the current level.
class SplashSceneDisplayController : public ViewController {
    RC_COMPONENT(SplashSceneDisplayController, ViewController)

  public:
    void DidLoadView() override;
    void WillHideView() override;

    SplashPanel* panel() const { return m_Panel.get(); }

  private:
    void OnSplashEnd();

    Ref<SplashPanel> m_Panel;
    Ref<Node> fakeLoginLoadingAnim;
};

}  // namespace rc
