/*
 * Carries the rules of a bonus track around its avatar. The finish volume turns an entering
 * runner's run into a win, the camera rig follows the runner's position and heading after each
 * frame's updates, and the track root finds its avatar and turns the distance run into progress.
 * The validators check the node tree these parts rely on, either placed in a scene or straight
 * from a prefab, and report problems as text instead of stopping.
 */
#include "game/Avatar/RunnerTrack.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/assets/Prefab.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "framework/Resource/ResourceManager.hpp"
#include "game/Avatar/Avatar.hpp"
#include "game/Gameplay/Player/Player.hpp"
#include "game/Gameplay/Vehicle/Track.hpp"
#include "game/Gameplay/Vehicle/Turn.hpp"

namespace rc {

void FinishLine::OnTriggerEnter(Collider& other) {
    // The collider may sit on a limb or other child node, so the avatar is searched for upwards;
    // anything without one above it passes through unnoticed.
    Avatar* runner = other.node().GetComponentInParent<Avatar>();
    if (!runner) return;
    const Avatar::State s = runner->CurrentState();
    // An outcome already reached stands: a dead runner sliding into the volume does not win, and a
    // finished one does not win twice.
    if (s == Avatar::State::Dead || s == Avatar::State::Finished) return;
    runner->OnWin();
}

void RunnerCamera::DeclareFields(FieldList<RunnerCamera>& f) {
    f.Add("target", &RunnerCamera::target).Add("followSpeed", &RunnerCamera::followSpeed);
}

void RunnerCamera::Start() {
    Snap();
}

void RunnerCamera::Snap() {
    Avatar* runner = target.get();
    if (!runner) return;
    node().setPosition(runner->node().position());
    // Only the yaw is copied, so the rig stays level when the runner tips or tumbles.
    node().setRotation(Quat::Euler(0, runner->node().eulerAngles().y, 0));
    // Set only when there was a target. If Start found none, the first LateUpdate that has one
    // jumps to it instead of gliding across the level.
    m_Placed = true;
}

void RunnerCamera::LateUpdate() {
    Avatar* runner = target.get();
    if (!runner) return;
    if (!m_Placed) return Snap();
    // The cap keeps a long frame from overshooting: at a followSpeed of 6, 0.05 s covers 0.3 of
    // the way, while 0.25 s would give 1.5 and is cut to 1.
    const float t = std::min(Time::deltaTime() * followSpeed, 1.0f);
    Vec3 to = runner->node().position();
    // Below the track the camera stays at its height, so a fall is watched from above.
    to.y = std::max(to.y, node().position().y - 0.5f);
    // The goal is at most 0.5 below the rig, so with t = 0.1 one frame lowers it by no more than
    // 0.05, however fast the runner falls.
    node().setPosition(Vec3::Lerp(node().position(), to, t));
    const Quat heading = Quat::Euler(0, runner->node().eulerAngles().y, 0);
    node().setRotation(Quat::Slerp(node().rotation(), heading, t));
}

void RunnerTrack::DeclareFields(FieldList<RunnerTrack>& f) {
    f.Add("trackId", &RunnerTrack::trackId)
        .Add("startPos", &RunnerTrack::startPos)
        .Add("endPos", &RunnerTrack::endPos)
        .Add("pathLength", &RunnerTrack::pathLength);
}

Avatar* RunnerTrack::avatar() const {
    return node().GetComponentInChildren<Avatar>(true);
}

float RunnerTrack::Progress() const {
    const Avatar* runner = avatar();
    if (!runner) return 0;
    // A positive pathLength takes precedence over the markers: 50 run on a length of 200 gives
    // 0.25, and running past the end stays at 1. The markers serve only when no length is set.
    if (pathLength > 0) return Mathf::Clamp01(runner->TotalDistance() / pathLength);
    const Node* a = startPos.get();
    const Node* b = endPos.get();
    if (!a || !b) return 0;
    return runner->Progress(a->position(), b->position());
}

// No check ends the validation early, so one call lists the problems of all parts. The searches
// below the root include inactive nodes.
std::vector<std::string> ValidateRunnerTrack(const Node& root) {
    std::vector<std::string> problems;
    auto problem = [&](std::string text) { problems.push_back(std::move(text)); };

    if (!root.GetComponent<RunnerTrack>()) problem("no RunnerTrack on the track's root");
    const std::vector<Avatar*> avatars = root.GetComponentsInChildren<Avatar>(true);
    if (avatars.empty()) {
        problem("no runner: no Avatar on the track");
    } else {
        if (avatars.size() > 1) problem(fmt::format("{} avatars; a track has one", avatars.size()));
        // With several avatars only the first is examined further; the count itself has already
        // been reported.
        const Avatar* runner = avatars.front();
        if (!runner->node().GetComponentInParent<Player>(true))
            problem(fmt::format("avatar \"{}\" is not below a player character",
                                runner->node().name()));
        // The body must be on the avatar's own node, whereas the player character may be further
        // up.
        if (!runner->node().GetComponent<Rigidbody>())
            problem(fmt::format("avatar \"{}\" has no rigid body", runner->node().name()));
    }

    const std::vector<Track*> pieces = root.GetComponentsInChildren<Track>(true);
    if (pieces.empty()) problem("no track pieces: nothing carries a Track");
    for (const Track* piece : pieces)
        if (!piece->node().GetComponent<Collider>())
            problem(fmt::format("track piece \"{}\" has no collider", piece->node().name()));

    for (const Turn* turn : root.GetComponentsInChildren<Turn>(true)) {
        const std::string& name = turn->node().name();
        if (!turn->node().GetComponent<Collider>())
            problem(fmt::format("corner \"{}\" has no collider", name));
        // A corner of no rotation would spin the runner for ever: its target is where it is
        // already pointing only once a whole turn has gone by, and the torque never stops.
        if (!std::isfinite(turn->Rotation) || turn->Rotation == 0 ||
            std::abs(turn->Rotation) >= 360)
            problem(
                fmt::format("corner \"{}\" has a rotation of {} degrees; it must turn by "
                            "more than 0 and less than 360",
                            name, turn->Rotation));
        // Unlike the rotation, which may be negative, the torque must be above zero.
        if (!std::isfinite(turn->Torque) || !(turn->Torque > 0))
            problem(fmt::format("corner \"{}\" has a torque of {}; the runner would never turn",
                                name, turn->Torque));
    }

    const std::vector<FinishLine*> finishes = root.GetComponentsInChildren<FinishLine>(true);
    if (finishes.empty()) problem("no finish: nothing carries a FinishLine");
    for (const FinishLine* finish : finishes) {
        // FinishLine acts only in OnTriggerEnter, so a solid collider would leave the run without
        // a win.
        const Collider* c = finish->node().GetComponent<Collider>();
        if (!c || !c->isTrigger())
            problem(fmt::format("finish \"{}\" needs a trigger collider", finish->node().name()));
    }
    return problems;
}

std::vector<std::string> ValidateRunnerTrackAsset(const std::string& path) {
    // The prefab's own nodes are checked without placing an instance. The local handle keeps them
    // loaded during the check, and the returned texts are copies that do not depend on it.
    auto prefab = ResourceManager::Load<Prefab>(path);
    if (!prefab) return {fmt::format("runner track \"{}\" cannot be loaded", path)};
    return ValidateRunnerTrack(prefab->root());
}

}  // namespace rc
