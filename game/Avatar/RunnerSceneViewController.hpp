#pragma once

#include <optional>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "framework/View/ViewController.hpp"

namespace rc {

class RunnerLevel;
class ViewControllerNav;

// The bonus run display: one runner track, built when the display loads (behind the stack's
// cover animation) and deleted with the display's content. A press starts the runner, sideways
// drags steer it; once the run is over (finished or dead) the display waits
// `kBackSeconds` so the ending can be seen and then closes itself, and the display below it
// (the level display) comes back.
class RunnerSceneViewController : public ViewController {
    RC_COMPONENT(RunnerSceneViewController, ViewController)

  public:
    static constexpr float kBackSeconds = 3;
    static constexpr Vec3 kRunnerGravity{0, -9.81f, 0};

    void Init(int trackId) { m_TrackId = trackId; }
    int trackId() const { return m_TrackId; }
    RunnerLevel* level() const { return m_Level.get(); }

    void WillLoadView() override;
    void OnViewDelete() override;
    void Update() override;

  private:
    int m_TrackId = 1;
    Ref<RunnerLevel> m_Level;
    std::optional<double> m_BackAt;  // real time
    bool m_Closing = false;
    // What the level had, given back when the track goes.
    std::optional<Vec3> m_LevelGravity;
};

// Opens bonus track `trackId` (1 to RunnerTrackCount()) as a display on `nav`, normally the
// root stack (Game::Instance()->rootNav()). Null, logged, for a track that does not exist.
RunnerSceneViewController* OpenRunnerTrack(ViewControllerNav& nav, int trackId);

}  // namespace rc
