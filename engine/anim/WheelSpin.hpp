#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace rc {

class Node;

// Turns a vehicle's wheels with the ground it covers: every frame, the distance its node
// moved along its own forward axis, over `radius`, turns each wheel node about its local
// x axis (backing up turns them back). Wheels are the nodes of the subtree whose names
// start with `prefix`, found on the first frame (after a model has built them) and again
// whenever one of them is gone. Nothing here moves the vehicle.
class WheelSpin : public Component {
    RC_COMPONENT(WheelSpin, Component)

  public:
    static void DeclareFields(FieldList<WheelSpin>& f);

    void OnEnable() override;
    void LateUpdate() override;

    float radius = 0.42f;  // metres
    std::string prefix = "Wheel";

    // Degrees turned since the wheels were found, forward positive.
    float angle() const { return angle_; }
    size_t wheelCount() const { return wheels_.size(); }

  private:
    struct Wheel {
        Ref<Node> node;
        Quat rest;
    };
    void FindWheels();

    std::vector<Wheel> wheels_;
    Vec3 last_;
    bool tracking_ = false;
    float angle_ = 0;
};

}  // namespace rc
