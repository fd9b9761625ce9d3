/*
 * Keeps the fog and ambient values in one Settings object taken from Context::Current, which the
 * getters, the setters and FogFactor share.
 */
#include "engine/render/RenderSettings.hpp"

#include <algorithm>
#include <cmath>

#include "engine/platform/Context.hpp"

namespace rc {

namespace {

struct Settings {
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogDensity = 0.01f;
    Color ambient{0.2f, 0.2f, 0.2f, 1};
};

Settings& settings() {
    return Context::Current<Settings>();
}

}  // namespace

bool RenderSettings::fog() {
    return settings().fog;
}
void RenderSettings::setFog(bool on) {
    settings().fog = on;
}
const Color& RenderSettings::fogColor() {
    return settings().fogColor;
}
void RenderSettings::setFogColor(const Color& c) {
    settings().fogColor = c;
}
float RenderSettings::fogDensity() {
    return settings().fogDensity;
}
void RenderSettings::setFogDensity(float density) {
    // A NaN or infinite density is dropped and the old value stays; -0.5 is stored as 0.
    if (std::isfinite(density)) settings().fogDensity = std::max(0.0f, density);
}
const Color& RenderSettings::ambientLight() {
    return settings().ambient;
}
void RenderSettings::setAmbientLight(const Color& c) {
    settings().ambient = c;
}

float RenderSettings::FogFactor(float distance) {
    if (!settings().fog) return 1;
    // Density 0.01 at distance 100 gives x = 1 and a factor of about 0.37; a negative distance
    // counts as 0 and gives 1.
    const float x = settings().fogDensity * std::max(0.0f, distance);
    return std::exp(-x * x);
}

void RenderSettings::Reset() {
    settings() = Settings{};
}

}  // namespace rc
