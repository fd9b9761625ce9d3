#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/render/Camera.hpp"

namespace rc {

class Avatar;
class Collider;

// The finish of a runner track: a trigger volume that ends the run as won for the avatar
// that enters it.
class FinishLine : public Component {
    RC_COMPONENT(FinishLine, Component)

  public:
    void OnTriggerEnter(Collider& other) override;
};

// Keeps the level camera behind the runner, turning with it round the corners. The rig's
// node follows the avatar; the camera, a child, keeps its authored pose in the rig.
class RunnerCamera : public Component {
    RC_COMPONENT(RunnerCamera, Component)

  public:
    static void DeclareFields(FieldList<RunnerCamera>& f);

    void Start() override;
    void LateUpdate() override;

    Ref<Avatar> target;
    // Share of the remaining way (position and heading) covered per second.
    float followSpeed = 6;

  private:
    void Snap();
    bool m_Placed = false;
};

// The root of a runner track asset: the start and end markers (the run's progress is the
// path run over their distance) and the track's place in the list of bonus runs.
class RunnerTrack : public Component {
    RC_COMPONENT(RunnerTrack, Component)

  public:
    static void DeclareFields(FieldList<RunnerTrack>& f);

    Avatar* avatar() const;
    // The path length run over the distance from start to end, 0..1.
    float Progress() const;

    int trackId = 0;
    Ref<Node> startPos;
    Ref<Node> endPos;
    // Length of the centre line from start to finish, for the progress of a run.
    float pathLength = 0;
};

// What is wrong with a runner track placed in the scene under `root` (the track asset's
// root): one line per problem, empty when it can be played. A track needs its track
// component, a runner (an avatar with its rigid body below a player character), pieces to
// run on, a finish, and corners that turn by some angle with some torque.
std::vector<std::string> ValidateRunnerTrack(const Node& root);
// Loads the track asset at `path` (a prefab path of the resource store) and validates it;
// a missing or unreadable asset is one problem. The game's types and the layer table must be
// in place first, as for any level asset.
std::vector<std::string> ValidateRunnerTrackAsset(const std::string& path);

}  // namespace rc
