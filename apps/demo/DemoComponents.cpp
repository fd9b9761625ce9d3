/*
 * Gives the demo components their behaviour. Some turn or move their own node, by frame time or on
 * a mouse press, while the atmosphere copies its fields into the shared render settings. The panel
 * attaches listeners in Start and then works through widget events, skipping references that are
 * unset.
 */
#include "apps/demo/DemoComponents.hpp"

#include "engine/core/Node.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/RenderSettings.hpp"

#include <fmt/format.h>

namespace rc::demo {

void Spinner::Update() { node().Rotate({0, degreesPerSecond * Time::deltaTime(), 0}, true); }

void Patrol::Start() {
    node().setPosition(from);
    StartRoutine(Walk());
}

Routine Patrol::Walk() {
    for (;;) {
        // `legs` starts at zero with the node already placed on `from`, so even legs head for `to`
        // and odd ones return.
        const Vec3 target = legs % 2 == 0 ? to : from;
        while (Vec3::Distance(node().position(), target) > 1e-4f) {
            node().setPosition(Vec3::MoveTowards(node().position(), target, speed * Time::deltaTime()));
            co_await WaitForNextFrame{};
        }
        ++legs;
        co_await WaitForSeconds{rest};
    }
}

void TapMover::Update() {
    if (!Input::GetMouseButtonDown(0)) return;
    const Vec2 p = Input::mousePosition();
    // Pixel y becomes world z and the height is kept: at 0.02 units a pixel, a press at (500, 300)
    // lands on x 10, z 6.
    node().setPosition({p.x * unitsPerPixel, node().position().y, p.y * unitsPerPixel});
    ++taps;
}

void Atmosphere::Awake() {
    RenderSettings::setFog(fog);
    RenderSettings::setFogColor(fogColor);
    RenderSettings::setFogDensity(fogDensity);
    RenderSettings::setAmbientLight(ambientLight);
}

void DemoPanel::Start() {
    if (button)
        button->onClick().AddListener([this] {
            ++clicks;
            if (click) click->Play();
        });
    if (toggle)
        toggle->onValueChanged().AddListener([this](bool on) {
            if (turntable) turntable->setEnabled(on);
        });
    if (slider) {
        slider->onValueChanged().AddListener([this](float value) {
            if (turntable) turntable->degreesPerSecond = value;
            ShowSpeed(value);
        });
        // Fills the label before the first change; the turntable keeps its own speed until the
        // slider moves.
        ShowSpeed(slider->value());
    }
}

void DemoPanel::ShowSpeed(float degreesPerSecond) {
    if (speedLabel) speedLabel->setText(fmt::format("Speed {:.0f} deg/s", degreesPerSecond));
}

void RegisterDemoTypes() {
    Spinner::StaticType();
    Patrol::StaticType();
    TapMover::StaticType();
    Atmosphere::StaticType();
    DemoPanel::StaticType();
}

}  // namespace rc::demo
