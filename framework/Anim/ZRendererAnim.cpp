/*
 * Supplies the colour-specific parts of an animation and leaves the running of it to PlayAnim.
 * Both ColorAnim overloads build a setter and a getter and pass them on with the target, the
 * duration and the shared blend function. The closures hold their own copies of what they need,
 * because they can be called after ColorAnim has returned.
 */
#include "framework/Anim/ZRendererAnim.hpp"

#include <utility>

#include "framework/Utils/GameDebug.hpp"
#include "framework/Utils/TextForm.hpp"

namespace rc {

Color ZRendererAnim::ColorLerpFunc(const Color& start, const Color& target, float t) {
    // Clamping once here lets the four channels use the unclamped blend: from 0.2 to 1.0 at t =
    // 1.5 a channel gives 1.0, not 1.4.
    t = Mathf::Clamp01(t);
    return {Mathf::LerpUnclamped(start.r, target.r, t), Mathf::LerpUnclamped(start.g, target.g, t),
            Mathf::LerpUnclamped(start.b, target.b, t), Mathf::LerpUnclamped(start.a, target.a, t)};
}

AnimBase::AnimHandle ZRendererAnim::ColorAnim(Renderer* renderer, const std::string& propertyID,
                                              const Color& targetColor, float time,
                                              std::function<void()> onEnd) {
    Ref<Renderer> target(renderer);
    auto set = [target, propertyID](const Color& c) {
        if (Renderer* r = target.get()) r->material()->SetColor(propertyID, c);
    };
    auto get = [target, propertyID]() -> Color {
        Renderer* r = target.get();
        // The renderer is tested first, so a missing one counts as a missing property and its
        // material is not touched.
        const bool has = r && r->material()->HasProperty(propertyID);
        if (has) return r->material()->GetColor(propertyID);
        GameDebug::LogError("hasProperty:" + ToText(has));
        return Color::white();
    };
    return PlayAnim<Color>(targetColor, time, &ZRendererAnim::ColorLerpFunc, set, get,
                           std::move(onEnd));
}

AnimBase::AnimHandle ZRendererAnim::ColorAnim(std::function<void(const Color&)> setColorFunc,
                                              std::function<Color()> getColorFunc,
                                              const Color& targetColor, float time,
                                              std::function<void()> onEnd) {
    auto set = [setColorFunc = std::move(setColorFunc)](const Color& c) {
        // Calling an empty std::function would throw, so a missing setter is skipped here.
        if (setColorFunc) setColorFunc(c);
    };
    auto get = [getColorFunc = std::move(getColorFunc)]() -> Color {
        return getColorFunc ? getColorFunc() : Color::white();
    };
    return PlayAnim<Color>(targetColor, time, &ZRendererAnim::ColorLerpFunc, set, get,
                           std::move(onEnd));
}

}  // namespace rc
