#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/anim/AnimationCurve.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "engine/core/Routine.hpp"
#include "framework/Utils/DoActionDelay.hpp"

namespace rc {

// Animates a value from where it is now to a target over a time, paced by `m_Curve`, and
// calls back when the time is up. The value follows scaled game time, one step per frame;
// the callback follows real time through the shared DoActionDelay, so under slow motion
// the callback comes before the value has arrived.
class AnimBase : public Component {
    RC_COMPONENT(AnimBase, Component)

  public:
    // One running animation; empty when nothing was started.
    using AnimHandle = RoutineHandle;
    template <class T>
    using LerpFunc = std::function<T(const T& start, const T& target, float eased)>;

    static void DeclareFields(FieldList<AnimBase>& f);

    AnimBase();

    void SetCurve(const AnimationCurve& _curve) { m_Curve = _curve; }
    const AnimationCurve& curve() const { return m_Curve; }

    // Stops the animation; its callback is dropped if it has not run yet.
    void StopAnim(const AnimHandle& anim);
    // Stops every animation of this component. Their callbacks stay queued and still run
    // when due: callers rely on the end action even when a newer animation took over.
    void StopAllAnim();

    void OnDestroy() override;

  protected:
    // Nothing starts (no handle, no callback ever) when this component's node is inactive.
    // `callback` may be empty; so may the three functions, in which case nothing moves but
    // the callback still runs after `time` seconds.
    template <class T>
    AnimHandle PlayAnim(T targetValue, float time, LerpFunc<T> lerpFunc,
                        std::function<void(const T&)> setCurValueAction,
                        std::function<T()> getCurValueFunc, std::function<void()> callback);

    AnimationCurve m_Curve;
    // Shared with the queued callbacks, which still look it up after this component has
    // been destroyed: destroying it stops the motion, not the end actions.
    std::shared_ptr<std::vector<AnimHandle>> m_CallBackAnims;

  private:
    template <class T>
    Routine Animate(T target, float time, LerpFunc<T> lerp, std::function<void(const T&)> set,
                    std::function<T()> get);

    static bool SameAnim(const AnimHandle& a, const AnimHandle& b);
};

template <class T>
AnimBase::AnimHandle AnimBase::PlayAnim(T targetValue, float time, LerpFunc<T> lerpFunc,
                                        std::function<void(const T&)> setCurValueAction,
                                        std::function<T()> getCurValueFunc,
                                        std::function<void()> callback) {
    if (!isActiveAndEnabled()) return {};
    AnimHandle anim =
        StartRoutine(Animate<T>(std::move(targetValue), time, std::move(lerpFunc),
                                std::move(setCurValueAction), std::move(getCurValueFunc)));
    if (callback) m_CallBackAnims->push_back(anim);
    DoActionDelay::DelayAction(
        time, [list = m_CallBackAnims, anim, callback = std::move(callback)] {
            if (!callback) return;
            auto it = std::find_if(list->begin(), list->end(),
                                   [&](const AnimHandle& h) { return SameAnim(h, anim); });
            if (it == list->end()) return;
            list->erase(it);
            callback();
        });
    return anim;
}

template <class T>
Routine AnimBase::Animate(T target, float time, LerpFunc<T> lerp, std::function<void(const T&)> set,
                          std::function<T()> get) {
    if (!lerp || !set || !get) co_return;
    float timer = 0;
    const T start = get();
    while (!(timer > time)) {
        timer += Time::deltaTime();
        // A zero time is over at once, even on a frame whose time step is zero.
        const float progress = time == 0 ? 1.0f : timer / time;
        set(lerp(start, target, m_Curve.Evaluate(progress)));
        co_await WaitForNextFrame{};
    }
}

}  // namespace rc
