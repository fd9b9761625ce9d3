/*
 * Shows a runner track as a view and goes back once the run is over. WillLoadView swaps in the
 * track's gravity and builds the level, Update waits out a short delay after the end, and
 * OnViewDelete destroys the level and restores the gravity.
 */
#include "game/Avatar/RunnerSceneViewController.hpp"

#include <fmt/format.h>

#include "engine/assets/Prefab.hpp"
#include "engine/assets/Resources.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "engine/physics/Physics.hpp"
#include "framework/Utils/GameDebug.hpp"
#include "framework/View/ViewControllerNav.hpp"
#include "game/Avatar/RunnerRun.hpp"

namespace rc {

void RunnerSceneViewController::WillLoadView() {
    // Has to come before gravity is saved: on a second load the runner's own value would otherwise
    // be stored as the level's.
    OnViewDelete();
    // Riding a vehicle in the level raises gravity for the rest of the level; the tracks are
    // laid out for the world's own.
    m_LevelGravity = Physics::gravity();
    Physics::setGravity(kRunnerGravity);
    auto* level = Node::Create("RunnerLevel", &node())->AddComponent<RunnerLevel>();
    m_Level = level;
    if (!level->Load(m_TrackId)) {
        DestroyImmediate(&level->node());
        m_Level.reset();
    }
}

// Can be called repeatedly: gravity is put back only while a saved value exists.
void RunnerSceneViewController::OnViewDelete() {
    if (RunnerLevel* level = m_Level.get()) DestroyImmediate(&level->node());
    if (m_LevelGravity) Physics::setGravity(*m_LevelGravity);
    m_LevelGravity.reset();
    m_Level.reset();
    m_BackAt.reset();
    m_Closing = false;
}

void RunnerSceneViewController::Update() {
    ViewController::Update();
    RunnerLevel* level = m_Level.get();
    if (!level || m_Closing) return;
    const double now = Time::realtimeSinceStartupAsDouble();
    if (!m_BackAt) {
        // Set once, so later frames do not push the deadline back.
        if (level->over()) m_BackAt = now + kBackSeconds;
        return;
    }
    if (now < *m_BackAt) return;
    // Keeps later frames from going back a second time.
    m_Closing = true;
    if (ViewControllerNav* nav = parentNav()) nav->GoBackToPreDC();
}

RunnerSceneViewController* OpenRunnerTrack(ViewControllerNav& nav, int trackId) {
    if (!Resources::Exists<Prefab>(RunnerTrackPath(trackId))) {
        GameDebug::LogError(fmt::format("no runner track {}", trackId));
        return nullptr;
    }
    return nav.LoadDisplay<RunnerSceneViewController>(
        [trackId](RunnerSceneViewController* d) { d->Init(trackId); }, true);
}

}  // namespace rc
