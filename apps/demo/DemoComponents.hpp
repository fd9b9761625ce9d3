#pragma once

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Engine.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"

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

// Sets the scene's fog and ambient light when the scene starts.
class Atmosphere : public Component {
    RC_COMPONENT(Atmosphere, Component)
    static void DeclareFields(FieldList<Atmosphere>& f) {
        f.Add("fog", &Atmosphere::fog)
            .Add("fogColor", &Atmosphere::fogColor)
            .Add("fogDensity", &Atmosphere::fogDensity)
            .Add("ambientLight", &Atmosphere::ambientLight);
    }
    void Awake() override;

    bool fog = true;
    Color fogColor{0.6f, 0.7f, 0.8f, 1};
    float fogDensity = 0.02f;
    Color ambientLight{0.4f, 0.4f, 0.45f, 1};
};

// Wires the demo panel: the button plays a sound, the toggle starts and stops the
// turntable, the slider sets its speed, and the label says what the slider says.
class DemoPanel : public Component {
    RC_COMPONENT(DemoPanel, Component)
    static void DeclareFields(FieldList<DemoPanel>& f) {
        f.Add("button", &DemoPanel::button)
            .Add("toggle", &DemoPanel::toggle)
            .Add("slider", &DemoPanel::slider)
            .Add("speedLabel", &DemoPanel::speedLabel)
            .Add("click", &DemoPanel::click)
            .Add("turntable", &DemoPanel::turntable);
    }
    void Start() override;

    Ref<Button> button;
    Ref<Toggle> toggle;
    Ref<Slider> slider;
    Ref<Text> speedLabel;
    Ref<AudioSource> click;
    Ref<Spinner> turntable;
    int clicks = 0;

private:
    void ShowSpeed(float degreesPerSecond);
};

// Makes the demo types known to the prefab loader.
void RegisterDemoTypes();

}  // namespace rc::demo
