#pragma once

#include "engine/core/Math.hpp"

namespace rc {

// Scene-wide look: exponential-squared fog over the distance from the camera, and the
// flat ambient colour every lit surface receives on top of the directional light.
// `ambientLight` and `ambientSkyColor` are one colour: with flat ambient there is no
// ground or equator term to tell them apart.
class RenderSettings {
  public:
    static bool fog();
    static void setFog(bool on);
    static const Color& fogColor();
    static void setFogColor(const Color& c);
    // Fog factor exp(-(density * distance)^2); negative densities read as 0.
    static float fogDensity();
    static void setFogDensity(float density);
    static const Color& ambientLight();
    static void setAmbientLight(const Color& c);
    static const Color& ambientSkyColor() { return ambientLight(); }
    static void setAmbientSkyColor(const Color& c) { setAmbientLight(c); }

    // How much of a surface's own colour is left after the fog of `distance` (1: no fog).
    static float FogFactor(float distance);

    // The defaults of a new scene: fog off, grey fog, density 0.01, ambient (0.2, 0.2, 0.2).
    static void Reset();
};

}  // namespace rc
