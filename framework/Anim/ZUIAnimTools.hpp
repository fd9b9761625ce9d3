#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/anim/AnimationCurve.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Node.hpp"
#include "engine/core/Routine.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "framework/Utils/DoActionDelay.hpp"

namespace rc {

// Fades, recolours and slides user-interface elements: panels, toasts, the splash and the
// loading screens carry one. The graphics of a subtree are its images, text labels and raw
// images, on the node itself and below it, inactive ones included, in depth-first order and
// gathered kind by kind.
//
// The values follow scaled game time, one step per frame; the end actions of the fades and
// the moves follow real time through this component's own DoActionDelay, so they run when
// the time is up even if the animation was stopped or the component destroyed meanwhile
// (but only while this node is active: the scheduler sits on it). A component whose
// destruction has been asked for counts as gone: it starts nothing, and the fades call back
// at once instead of queueing on a scheduler that is about to vanish.
class ZUIAnimTools : public Component {
    RC_COMPONENT(ZUIAnimTools, Component)

  public:
    enum class EaseType : int32_t { Curve = 0, Line = 1, OutSine = 2 };
    using AnimHandle = RoutineHandle;
    // Called after each element's colour is set, with that colour and the element's
    // rectangle, so a caller can mirror the fade on other drawables.
    using SetColorAction = std::function<void(const Color& color, RectTransform* rect)>;

    static void DeclareFields(FieldList<ZUIAnimTools>& f);

    // The shape of EaseType::Curve: flat at both ends.
    AnimationCurve curve = AnimationCurve::EaseInOut(0, 0, 1, 1);

    // This component's own scheduler, added to this node the first time it is needed.
    rc::DoActionDelay* DoActionDelay();

    void InitCurve(const AnimationCurve& _curve) { curve = _curve; }

    // Moves the rectangle's anchored position to `targetPos`, ending exactly on it; with
    // `Line` the last step before that may overshoot by one frame's step. `callback` runs
    // after `time` seconds of real time, also when there is no rectangle to move.
    AnimHandle RectMove(RectTransform* rect, Vec2 targetPos, float time,
                        std::function<void()> callback = {}, EaseType easeType = EaseType::Curve);

    // Fades every graphic of the subtree from its own alpha to `targetAlpha`, keeping red,
    // green and blue. Without a node, or on an inactive node (which is logged and leaves the
    // graphics as they are), `callback` runs at once; otherwise after `time` seconds.
    AnimHandle UIAlpha(Node* imgTxt, float targetAlpha, float time,
                       std::function<void()> callback = {}, EaseType easeType = EaseType::Curve,
                       SetColorAction setColorAction = {});
    // Fades each graphic to the entry with its index in its kind's list; a graphic beyond
    // the end of its list goes to the first entry of the first non-empty list (images, text
    // labels, raw images). Used with GetImgTxtAlpha to fade a panel back to its designed
    // opacities. Does not look at whether the node is active.
    AnimHandle UIAlpha(Node* imgTxt, std::vector<float> imgTargetAlpha,
                       std::vector<float> txtTargetAlpha, std::vector<float> rawImgtxtTargetAlpha,
                       float time, std::function<void()> callback = {},
                       EaseType easeType = EaseType::Curve, SetColorAction setColorAction = {});

    // The current alpha, or colour, of every graphic of the subtree, kind by kind in the
    // gathering order; empty lists for a missing node.
    static void GetImgTxtAlpha(Node* imgTxt, std::vector<float>& imgAlpha,
                               std::vector<float>& txtAlpha, std::vector<float>& rawAlpha);
    static void GetImgTxtOringinalColor(Node* imgTxt, std::vector<Color>& imgOringinalColors,
                                        std::vector<Color>& txtOringinalColors);
    static void GetImgTxtOringinalColor(Node* imgTxt, std::vector<Color>& imgOringinalColors,
                                        std::vector<Color>& txtOringinalColors,
                                        std::vector<Color>& rawOringinalColors);
    // Sets the alpha of every graphic of the subtree at once, keeping its other channels.
    static void SetImgTxtAlpha(Node* imgTxt, float targetAlpha);

    // Recolours the images and text labels (not the raw images) of the subtree, or with
    // `includeChild` false those on `imgTxt` itself. Each frame moves every channel from
    // where it is towards `color` by the eased weight, so it closes in faster than the ease
    // alone; the last step sets `color` exactly and only then calls back. Without a node the
    // callback runs at once; with nothing to colour, as soon as the routine starts.
    AnimHandle UIColor(Node* imgTxt, const Color& color, float time,
                       std::function<void()> callback = {}, EaseType easeType = EaseType::Line,
                       bool includeChild = true);
    // Sets the colour of every image and text label of the subtree at once (raw images
    // excluded); `includeChild` is accepted and has no effect: the whole subtree changes.
    static void SetImgTxtColor(Node* imgTxt, const Color& targetColor, bool includeChild);

    // Stops every running animation where it stands; queued end actions still run when due.
    void StopAllAnim();

    // Eased progress of `Line`: p itself, not clamped.
    static float OnLineEvaluate(float p) { return p; }
    // Eased progress of `OutSine`: sin(clamp(p, 0, 1) * pi / 2).
    static float OnSineEvaluate(float p);

  private:
    // Destruction has been asked for this component or a node it sits under.
    bool Gone() const;
    float Ease(EaseType easeType, float p) const;
    void Queue(float time, std::function<void()> callback);

    Routine PlayRectMove(Ref<RectTransform> rect, Vec2 targetPos, float time, EaseType easeType);
    Routine PlayUIAlpha(Ref<Node> imgTxt, std::vector<float> imgTargetAlpha,
                        std::vector<float> txtTargetAlpha, std::vector<float> rawTargetAlpha,
                        float time, EaseType easeType, SetColorAction setColor);
    Routine PlayUIColor(Ref<Node> imgTxt, Color targetColor, float time,
                        std::function<void()> callback, EaseType easeType, bool includeChild);

    Ref<rc::DoActionDelay> _mDoActionDelay;
};

}  // namespace rc
