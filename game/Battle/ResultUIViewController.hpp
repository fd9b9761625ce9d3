#pragma once

#include <functional>
#include <memory>

#include "framework/View/ViewController.hpp"
#include "game/Battle/IResultSceneUI.hpp"
#include "game/Battle/PersonalResultPanelData.hpp"

namespace rc {

class ResultSceneUI;

// The result display, opened over a finished level on the level's own stack. It shows the
// result panel and leads on: next level (with an interstitial every two or three presses in
// a run), again, skip a level or multiply the coins by a rewarded video, or back.
class ResultUIViewController : public ViewController, public IResultSceneUI {
    RC_COMPONENT(ResultUIViewController, ViewController)

  public:
    static constexpr float loadNextPanelTime = 4.0f;
    static constexpr const char* resultPanelPath = "Scene/Result/UI/ResultPanel/ResultPanel";

    void Init(std::shared_ptr<PersonalResultPanelData> data) { m_Data = std::move(data); }
    const std::shared_ptr<PersonalResultPanelData>& data() const { return m_Data; }
    ResultSceneUI* panel() const { return m_PersonalResultPanel.get(); }
    bool adMultied() const { return m_AdMultied; }

    // Runs `onEnd`, showing an interstitial first every ShowAdCount presses.
    void OnProcessAd(std::function<void()> onEnd);

    void OnClickAgain() override;
    void OnClickSkip() override;
    void OnClickAdMulti() override;
    void OnClickNext() override;
    void OnProgressAnimEnd() override;
    void OnClickGoBack() override;
    virtual void OnAdMulti();

    void WillLoadView() override;
    void OnLoadedViewEnd() override;
    void OnViewDelete() override;
    void OnDestroy() override;

    // The interstitial rhythm lasts for a run and is each engine's own; a new run (or a test)
    // starts it afresh. Presses counted since the last interstitial, the presses that bring
    // the next one, and whether one has been asked to load.
    static void ResetInterstitialRhythm();
    static int& s_count();
    static int& ShowAdCount();
    static bool& s_loadedInterstitial();

  private:
    // Leaving the screen (next, again, skip, back) happens once: a second press while the
    // first is still under way, behind an ad or before the cover is up, would otherwise
    // advance the level twice.
    bool BeginLeave();

    std::shared_ptr<PersonalResultPanelData> m_Data;
    Ref<ResultSceneUI> m_PersonalResultPanel;
    bool m_AdMultied = false;
    bool m_Leaving = false;
};

}  // namespace rc
