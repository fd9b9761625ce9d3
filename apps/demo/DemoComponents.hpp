#pragma once

#include "engine/core/Engine.hpp"

namespace rc::demo {

// Turns its node about the world up axis.
class Spinner : public Component {
    RC_COMPONENT(Spinner, Component)
    static void DeclareFields(FieldList<Spinner>& f) { f.Add("degreesPerSecond", &Spinner::degreesPerSecond); }
    void Update() override;

    float degreesPerSecond = 90;
};

// Walks its node back and forth between two points, resting at each end.
class Patrol : public Component {
    RC_COMPONENT(Patrol, Component)
    static void DeclareFields(FieldList<Patrol>& f) {
        f.Add("from", &Patrol::from).Add("to", &Patrol::to).Add("speed", &Patrol::speed).Add("rest", &Patrol::rest);
    }
    void Start() override;

    Vec3 from, to{0, 0, 10};
    float speed = 4;
    float rest = 0.5f;
    int legs = 0;

private:
    Routine Walk();
};

// Moves the node to where the pointer went down, mapped onto the ground plane, and
// counts the taps.
class TapMover : public Component {
    RC_COMPONENT(TapMover, Component)
    static void DeclareFields(FieldList<TapMover>& f) { f.Add("unitsPerPixel", &TapMover::unitsPerPixel); }
    void Update() override;

    float unitsPerPixel = 0.02f;
    int taps = 0;
};

// Makes the demo types known to the prefab loader.
void RegisterDemoTypes();

}  // namespace rc::demo
