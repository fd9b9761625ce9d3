#pragma once

#include <functional>
#include <string>

#include "engine/core/Math.hpp"
#include "engine/render/Renderer.hpp"
#include "framework/Anim/AnimBase.hpp"

namespace rc {

// Animates a colour: a named colour of a renderer's own material instance, or any colour
// reached through a getter and a setter.
class ZRendererAnim : public AnimBase {
    RC_COMPONENT(ZRendererAnim, AnimBase)

  public:
    using AnimBase::StopAnim;

    // Starts from the property's colour; when the renderer is gone or its material lacks the
    // property, logs "hasProperty:False" as an error and starts from white. Changes only this
    // renderer (its own material instance), and nothing once the renderer is gone.
    AnimHandle ColorAnim(Renderer* renderer, const std::string& propertyID,
                         const Color& targetColor, float time, std::function<void()> onEnd);
    // Starts from `getColorFunc` (white without one); without `setColorFunc` nothing changes.
    AnimHandle ColorAnim(std::function<void(const Color&)> setColorFunc,
                         std::function<Color()> getColorFunc, const Color& targetColor, float time,
                         std::function<void()> onEnd);
    // Stops every running animation; their callbacks still run when due.
    void StopAnim() { StopAllAnim(); }

    // Each channel on its own, t clamped to [0, 1].
    static Color ColorLerpFunc(const Color& start, const Color& target, float t);
};

}  // namespace rc
