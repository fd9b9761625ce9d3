/*
 * Each animation call checks whether it can start, arranges the end action and hands the work to a
 * coroutine that writes eased values once per frame. Moves and fades put the end action on the
 * scheduler, whereas a recolour carries it inside its coroutine and runs it after the last write.
 * The coroutines keep weak handles and look them up again after each wait, since a target may
 * vanish between frames. The static getters and setters act at once.
 */
#include "framework/Anim/ZUIAnimTools.hpp"

#include <array>
#include <cmath>
#include <exception>
#include <string>
#include <utility>

#include "engine/core/Engine.hpp"
#include "engine/ui/Graphic.hpp"
#include "framework/Utils/GameDebug.hpp"

namespace rc {

namespace {

// The graphics of one kind in a subtree, as weak handles: any of them may be destroyed
// while an animation runs and is skipped from then on.
template <class T>
std::vector<Ref<Graphic>> Gather(Node& root) {
    std::vector<Ref<Graphic>> out;
    for (T* graphic : root.GetComponentsInChildren<T>(true)) out.emplace_back(graphic);
    return out;
}

template <class T, class V, class F>
void Collect(Node* root, std::vector<V>& out, F&& value) {
    out.clear();
    if (!root) return;
    for (T* graphic : root->GetComponentsInChildren<T>(true)) out.push_back(value(*graphic));
}

template <class T>
void SetAlphaOf(Node& root, float alpha) {
    for (T* graphic : root.GetComponentsInChildren<T>(true)) {
        Color c = graphic->color();
        c.a = alpha;
        graphic->setColor(c);
    }
}

template <class T>
void SetColorOf(Node& root, const Color& color) {
    for (T* graphic : root.GetComponentsInChildren<T>(true)) graphic->setColor(color);
}

// No time at all is over at once. Dividing by it would give an infinite or NaN progress,
// which the unclamped `Line` ease hands straight on to a rectangle's position.
float Progress(float timer, float time) {
    // With a time of 0.5, a timer of 0.25 gives 0.5 and one of 0.6 gives 1.2: values past 1 are
    // left to the ease.
    return time > 0 ? timer / time : 1.0f;
}

// End actions are guard points: what they throw is logged and goes no further.
void CallBack(const std::function<void()>& callback) {
    // Calling an empty std::function throws, which the handler below would log as an error
    // although the caller merely passed no action.
    if (!callback) return;
    try {
        callback();
    } catch (...) {
        GameDebug::LogException(std::current_exception());
    }
}
}  // namespace

void ZUIAnimTools::DeclareFields(FieldList<ZUIAnimTools>& f) {
    f.Add("curve", &ZUIAnimTools::curve);
}

// The weak handle goes empty when the scheduler is destroyed, and the next call then adds a fresh
// one. The type is written rc::DoActionDelay because inside the class the bare name means this
// method.
rc::DoActionDelay* ZUIAnimTools::DoActionDelay() {
    if (auto* live = _mDoActionDelay.get()) return live;
    _mDoActionDelay = Ref<rc::DoActionDelay>(node().AddComponent<rc::DoActionDelay>());
    return _mDoActionDelay.get();
}

// A progress of 1/3 gives sin(pi / 6) = 0.5, so half the way is covered in a third of the time;
// the clamp holds the result at 1 once the time has run out.
float ZUIAnimTools::OnSineEvaluate(float p) {
    return static_cast<float>(std::sin(static_cast<double>(Mathf::Clamp01(p) * kPi * 0.5f)));
}

float ZUIAnimTools::Ease(EaseType easeType, float p) const {
    switch (easeType) {
        case EaseType::Curve:
            return curve.Evaluate(p);
        case EaseType::Line:
            return OnLineEvaluate(p);
        case EaseType::OutSine:
            break;
    }
    // A number cast to an ease outside the enumeration eases as OutSine.
    return OnSineEvaluate(p);
}

bool ZUIAnimTools::Gone() const {
    if (destroyPending()) return true;
    for (const Node* n = &node(); n; n = n->parent())
        if (n->destroyPending()) return true;
    return false;
}

void ZUIAnimTools::Queue(float time, std::function<void()> callback) {
    // Returning here also spares the node a scheduler when there is no end action to run.
    if (!callback) return;
    DoActionDelay()->DelayDoAction(time, std::move(callback));
}

// A recolour's end action lives in its routine, so stopping drops it, unlike the queued ones of
// moves and fades.
void ZUIAnimTools::StopAllAnim() {
    StopAllRoutines();
}

ZUIAnimTools::AnimHandle ZUIAnimTools::RectMove(RectTransform* rect, Vec2 targetPos, float time,
                                                std::function<void()> callback, EaseType easeType) {
    if (Gone()) return {};
    Queue(time, std::move(callback));
    return StartRoutine(PlayRectMove(Ref<RectTransform>(rect), targetPos, time, easeType));
}

ZUIAnimTools::AnimHandle ZUIAnimTools::UIAlpha(Node* imgTxt, float targetAlpha, float time,
                                               std::function<void()> callback, EaseType easeType,
                                               SetColorAction setColorAction) {
    // Each early exit runs the callback itself, before anything is queued, so it cannot run a
    // second time from the scheduler.
    if (Gone()) {
        CallBack(callback);
        return {};
    }
    if (!imgTxt) {
        GameDebug::LogError("imgTxt == null!");
        CallBack(callback);
        return {};
    }
    if (!node().activeInHierarchy()) {
        // Worded before the end action runs: it may destroy this component.
        const std::string error =
            "UIAlpha on \"" + name() + "\": the node is not active in the hierarchy, nothing fades";
        CallBack(callback);
        GameDebug::LogError(error);
        return {};
    }
    Queue(time, std::move(callback));
    // One entry is enough: every graphic past the end of its kind's list takes the first
    // entry, so all of them go to targetAlpha without walking the subtree here as well.
    return StartRoutine(PlayUIAlpha(Ref<Node>(imgTxt), {targetAlpha}, {}, {}, time, easeType,
                                    std::move(setColorAction)));
}

ZUIAnimTools::AnimHandle ZUIAnimTools::UIAlpha(Node* imgTxt, std::vector<float> imgTargetAlpha,
                                               std::vector<float> txtTargetAlpha,
                                               std::vector<float> rawImgtxtTargetAlpha, float time,
                                               std::function<void()> callback, EaseType easeType,
                                               SetColorAction setColorAction) {
    if (Gone() || !imgTxt) {
        CallBack(callback);
        return {};
    }
    // With three empty lists the routine ends without touching a graphic, yet the callback still
    // waits for its time.
    Queue(time, std::move(callback));
    return StartRoutine(PlayUIAlpha(Ref<Node>(imgTxt), std::move(imgTargetAlpha),
                                    std::move(txtTargetAlpha), std::move(rawImgtxtTargetAlpha),
                                    time, easeType, std::move(setColorAction)));
}

void ZUIAnimTools::GetImgTxtAlpha(Node* imgTxt, std::vector<float>& imgAlpha,
                                  std::vector<float>& txtAlpha, std::vector<float>& rawAlpha) {
    // The lists can go back into UIAlpha unchanged: images read as {1, 0.5} return the first image
    // to 1 and the second to 0.5, provided the subtree still has the same graphics in the same
    // order.
    auto alpha = [](const Graphic& g) { return g.color().a; };
    Collect<Image>(imgTxt, imgAlpha, alpha);
    Collect<Text>(imgTxt, txtAlpha, alpha);
    Collect<RawImage>(imgTxt, rawAlpha, alpha);
}

void ZUIAnimTools::GetImgTxtOringinalColor(Node* imgTxt, std::vector<Color>& imgOringinalColors,
                                           std::vector<Color>& txtOringinalColors) {
    std::vector<Color> raw;
    GetImgTxtOringinalColor(imgTxt, imgOringinalColors, txtOringinalColors, raw);
}

void ZUIAnimTools::GetImgTxtOringinalColor(Node* imgTxt, std::vector<Color>& imgOringinalColors,
                                           std::vector<Color>& txtOringinalColors,
                                           std::vector<Color>& rawOringinalColors) {
    auto color = [](const Graphic& g) { return g.color(); };
    Collect<Image>(imgTxt, imgOringinalColors, color);
    Collect<Text>(imgTxt, txtOringinalColors, color);
    Collect<RawImage>(imgTxt, rawOringinalColors, color);
}

void ZUIAnimTools::SetImgTxtAlpha(Node* imgTxt, float targetAlpha) {
    if (!imgTxt) return;
    SetAlphaOf<Image>(*imgTxt, targetAlpha);
    SetAlphaOf<RawImage>(*imgTxt, targetAlpha);
    SetAlphaOf<Text>(*imgTxt, targetAlpha);
}

ZUIAnimTools::AnimHandle ZUIAnimTools::UIColor(Node* imgTxt, const Color& color, float time,
                                               std::function<void()> callback, EaseType easeType,
                                               bool includeChild) {
    if (Gone()) return {};
    if (!imgTxt) {
        CallBack(callback);
        return {};
    }
    // Handed to the routine instead of Queue, so the callback follows game time; while game time
    // stands still, it waits too.
    return StartRoutine(
        PlayUIColor(Ref<Node>(imgTxt), color, time, std::move(callback), easeType, includeChild));
}

void ZUIAnimTools::SetImgTxtColor(Node* imgTxt, const Color& targetColor, bool includeChild) {
    (void)includeChild;
    if (!imgTxt) return;
    SetColorOf<Image>(*imgTxt, targetColor);
    SetColorOf<Text>(*imgTxt, targetColor);
}

Routine ZUIAnimTools::PlayRectMove(Ref<RectTransform> rect, Vec2 targetPos, float time,
                                   EaseType easeType) {
    const RectTransform* first = rect.get();
    if (!first) co_return;
    float timer = 0;
    const Vec2 start = first->anchoredPosition();
    for (;;) {
        RectTransform* r = rect.get();
        if (!r) co_return;
        // Tested before the timer advances, so the exact target is written one frame after the
        // time is exceeded. With a time of 0.1 and frames of 0.04, the progress runs 0.4, 0.8,
        // 1.2, and the fourth pass sets the target.
        if (timer > time) {
            r->setAnchoredPosition(targetPos);
            co_return;
        }
        timer += Time::deltaTime();
        const float e = Ease(easeType, Progress(timer, time));
        r->setAnchoredPosition(start + (targetPos - start) * e);
        co_await WaitForNextFrame{};
    }
}

Routine ZUIAnimTools::PlayUIAlpha(Ref<Node> imgTxt, std::vector<float> imgTargetAlpha,
                                  std::vector<float> txtTargetAlpha,
                                  std::vector<float> rawTargetAlpha, float time, EaseType easeType,
                                  SetColorAction setColor) {
    // These point at the coroutine's own parameters, which live in its frame and so outlast each
    // wait. The order images, text labels, raw images must match `elements`, since both are
    // indexed by k.
    const std::array<const std::vector<float>*, 3> targets = {&imgTargetAlpha, &txtTargetAlpha,
                                                              &rawTargetAlpha};
    const std::vector<float>* firstTargets = nullptr;
    for (const auto* list : targets)
        if (!list->empty()) {
            firstTargets = list;
            break;
        }
    Node* root = imgTxt.get();
    if (!firstTargets || !root) co_return;
    // With image targets {}, text targets {0.3, 0.6} and raw targets {}, every image and raw image
    // goes to 0.3.
    const float defaultAlpha = firstTargets->front();

    const std::array<std::vector<Ref<Graphic>>, 3> elements = {
        Gather<Image>(*root), Gather<Text>(*root), Gather<RawImage>(*root)};
    if (elements[0].empty() && elements[1].empty() && elements[2].empty()) co_return;
    std::array<std::vector<float>, 3> startAlpha;
    // No wait lies between the gathering and this loop, so the handles are used unchecked. The
    // alphas are stored under the same indices as the elements.
    for (size_t k = 0; k < elements.size(); ++k)
        for (const Ref<Graphic>& g : elements[k]) startAlpha[k].push_back(g->color().a);

    float timer = 0;
    co_await WaitForNextFrame{};
    for (;;) {
        timer += Time::deltaTime();
        const float e = Ease(easeType, Progress(timer, time));
        for (size_t k = 0; k < elements.size(); ++k) {
            const std::vector<float>& kindTargets = *targets[k];
            for (size_t i = 0; i < elements[k].size(); ++i) {
                Graphic* g = elements[k][i].get();
                // A destroyed graphic is skipped but keeps its slot; removing it would shift the
                // later ones onto other graphics' start and target alphas.
                if (!g) continue;
                const float target = i < kindTargets.size() ? kindTargets[i] : defaultAlpha;
                Color c = g->color();
                // Interpolates from the recorded start, so going from 1 to 0 the weights 0.25 and
                // 0.5 give 0.75 and 0.5. The other channels are read afresh, so a recolour running
                // alongside survives.
                c.a = Mathf::Lerp(startAlpha[k][i], target, e);
                g->setColor(c);
                if (setColor) setColor(c, &g->rectTransform());
            }
        }
        // Checked after the write, so the frame that exceeds the time still writes its value. The
        // negated form also ends the loop when the time is not a number, where testing `timer >
        // time` would keep it running.
        if (!(timer <= time)) co_return;
        co_await WaitForNextFrame{};
    }
}

Routine ZUIAnimTools::PlayUIColor(Ref<Node> imgTxt, Color targetColor, float time,
                                  std::function<void()> callback, EaseType easeType,
                                  bool includeChild) {
    std::vector<Ref<Graphic>> graphics;
    if (Node* root = imgTxt.get()) {
        if (includeChild) {
            graphics = Gather<Image>(*root);
            for (Ref<Graphic>& text : Gather<Text>(*root)) graphics.push_back(std::move(text));
        } else {
            if (auto* image = root->GetComponent<Image>()) graphics.emplace_back(image);
            if (auto* text = root->GetComponent<Text>()) graphics.emplace_back(text);
        }
    }
    if (graphics.empty()) {
        CallBack(callback);
        co_return;
    }

    float timer = 0;
    co_await WaitForNextFrame{};
    for (;;) {
        timer += Time::deltaTime();
        const float e = Ease(easeType, Progress(timer, time));
        // Starts from the current colour each time: a channel going from 1 to 0 with weights 0.25
        // and 0.5 reads 0.75, then 0.375 instead of 0.5.
        for (const Ref<Graphic>& ref : graphics)
            if (Graphic* g = ref.get()) g->setColor(Color::Lerp(g->color(), targetColor, e));
        if (!(timer <= time)) break;
        co_await WaitForNextFrame{};
    }
    // Needed for an exact end, as a custom curve need not finish at 1.
    for (const Ref<Graphic>& ref : graphics)
        if (Graphic* g = ref.get()) g->setColor(targetColor);
    // Comes last because the callback may destroy this component or start another animation on the
    // same graphics.
    CallBack(callback);
}

}  // namespace rc
