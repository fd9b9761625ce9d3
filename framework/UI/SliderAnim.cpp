/*
 * Drives two kinds of bar. The first fills from its current value to 1 over a given time, with the
 * end callback scheduled apart from the fill. The second maps a total onto stages: Init stores the
 * thresholds and the total, OnUpdateValue starts Animate, and Animate moves m_animValue frame by
 * frame while ShowBar draws it. During that run m_totalValue already holds the goal, which is why
 * ShowBar is told whether it is drawing an animation.
 */
#include "framework/UI/SliderAnim.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/Engine.hpp"
#include "engine/ui/RectTransform.hpp"
#include "framework/Utils/DoActionDelay.hpp"

namespace rc {

void SliderAnim::DeclareFields(FieldList<SliderAnim>& f) {
    f.Add("loadingSlider", &SliderAnim::loadingSlider)
        .Add("loadingProgressText", &SliderAnim::loadingProgressText);
}

void SliderAnim::PlaySlider(float time, std::function<void()> onEnd) {
    // Scheduled ahead of the active check, so the callback still comes when the node is inactive
    // and no fill starts.
    DoActionDelay::DelayAction(time, std::move(onEnd));
    if (!node().activeInHierarchy()) return;
    // Two fills running at once would both write the slider every frame.
    StopRoutine(m_Fill);
    m_Fill = StartRoutine(Fill(time));
}

Routine SliderAnim::Fill(float time) {
    const Slider* slider = loadingSlider.get();
    const float start = slider ? slider->value() : 0;
    float timer = 0;
    while (timer < time) {
        timer += Time::deltaTime();
        // Moves linearly from the starting value: from 0.2 with half the time gone it gives 0.2 +
        // 0.8 * 0.5 = 0.6. The clamp keeps a last frame that overshoots the time from going past
        // the full bar.
        SetSliderValue(start + (1 - start) * std::clamp(timer / time, 0.0f, 1.0f));
        co_await WaitForNextFrame{};
    }
}

void SliderAnim::SetSliderValue(float value) {
    const float v = std::max(value, minShown);
    if (Slider* s = loadingSlider.get()) s->setValue(v);
    // A percentage with one decimal.
    if (Text* t = loadingProgressText.get()) t->setText(fmt::format("{:.1f}%", v * 100.0f));
}

void SliderValueChange::DeclareFields(FieldList<SliderValueChange>& f) {
    f.Add("m_slider", &SliderValueChange::m_slider)
        .Add("maxValueList", &SliderValueChange::maxValueList)
        .Add("upgradeFXPref", &SliderValueChange::upgradeFXPref)
        .Add("speed", &SliderValueChange::speed);
}

void SliderValueChange::FindSlider() {
    if (!m_slider) m_slider = GetComponent<Slider>();
}

void SliderValueChange::Init(std::int64_t value, std::vector<std::int64_t> maxList) {
    // IndexOf takes the first larger threshold and GetTotalMaxValue takes the last entry, so both
    // depend on ascending order.
    std::sort(maxList.begin(), maxList.end());
    maxValueList = std::move(maxList);
    FindSlider();
    m_totalValue = value;
    preMaxIndex = curIndex();
    ShowBar(false);
}

void SliderValueChange::Init(std::int64_t value, std::int64_t max) {
    // The leading 0 puts a single maximum in stage 1: with a maximum of 100, a value of 40 is 40 -
    // 0 out of 100 - 0.
    maxValueList = {0, max};
    FindSlider();
    m_totalValue = value;
    ShowBar(false);
}

std::int64_t SliderValueChange::GetTotalMaxValue() const {
    return maxValueList.empty() ? 0 : maxValueList.back();
}

// Finds the first threshold strictly above the value, so a value equal to a threshold belongs to
// the next stage: with {10, 30, 60}, 9 gives 0 and 10 gives 1. The result is also 0 for an empty
// list and for a value at or past the last threshold.
int SliderValueChange::IndexOf(std::int64_t value) const {
    const size_t n = maxValueList.size();
    if (n == 1) return 0;
    for (size_t i = 0; i < n; ++i)
        if (value < maxValueList[i]) return static_cast<int>(i);
    return 0;
}

// Progress inside the stage, counted from the threshold below it: with {10, 30, 60}, 35 is in
// stage 2 and gives 35 - 30 = 5.
std::int64_t SliderValueChange::DegreeValue(std::int64_t value) const {
    const int i = IndexOf(value);
    return i > 0 ? value - maxValueList[static_cast<size_t>(i - 1)] : value;
}

std::int64_t SliderValueChange::CurDegreeMaxValue() const {
    const size_t n = maxValueList.size();
    if (n == 0) return 0;
    if (n == 1) return maxValueList[0];
    const int i = curIndex();
    if (i > 0)
        return maxValueList[static_cast<size_t>(i)] - maxValueList[static_cast<size_t>(i - 1)];
    return maxValueList[0];
}

void SliderValueChange::ShowBar(bool animated) {
    Slider* slider = m_slider.get();
    if (!slider) return;
    Node* fillArea = slider->node().Find("Fill Area");
    if (m_totalValue < GetTotalMaxValue()) {
        const std::int64_t shown = animated ? m_animValue : m_totalValue;
        const int i = IndexOf(shown);
        std::int64_t size = 0;
        if (maxValueList.size() == 1)
            size = maxValueList[0];
        else if (i > 0)
            size = maxValueList[static_cast<size_t>(i)] - maxValueList[static_cast<size_t>(i - 1)];
        else if (!maxValueList.empty())
            size = maxValueList[0];
        // A stage of size 0 (the leading 0 of a single maximum) reads as empty, not as NaN.
        slider->setValue(
            size > 0 ? static_cast<float>(DegreeValue(shown)) / static_cast<float>(size) : 0.0f);
        if (!animated && fillArea) fillArea->SetActive(m_totalValue > 0);
    } else {
        if (fillArea) fillArea->SetActive(true);
        slider->setValue(slider->maxValue());
    }
}

void SliderValueChange::OnUpdateValue(std::int64_t targetValue) {
    if (!node().activeInHierarchy() || targetValue <= m_totalValue) return;
    targetValue = std::min(targetValue, GetTotalMaxValue());
    StartRoutine(Animate(targetValue));
}

Routine SliderValueChange::Animate(std::int64_t target) {
    preMaxIndex = IndexOf(m_totalValue);
    m_animValue = m_totalValue;
    // Stored before the bar moves, so totalValue() and the check in OnUpdateValue work with the
    // goal, not with what is drawn.
    m_totalValue = target;
    while (m_animValue < target) {
        const int i = IndexOf(m_animValue);
        std::int64_t size = maxValueList.empty() ? 0 : maxValueList[0];
        if (maxValueList.size() > 1 && i > 0)
            size = maxValueList[static_cast<size_t>(i)] - maxValueList[static_cast<size_t>(i - 1)];
        // At speed 1 a step is a thirtieth of the current stage, so a stage of 300 advances 10 a
        // frame. The distance left caps the step, and the minimum of 1 keeps the loop moving where
        // the cast to an integer would give 0.
        const float want = std::min(speed * static_cast<float>(size) / 30.0f,
                                    static_cast<float>(target - m_animValue));
        m_animValue += static_cast<std::int64_t>(std::max(want, 1.0f));
        ShowBar(true);
        const int now = IndexOf(m_animValue);
        if (now != preMaxIndex) {
            if (Slider* s = m_slider.get()) s->setValue(s->minValue());
            preMaxIndex = now;
            // The {0, max} list of the single-maximum Init has two entries, so it plays no stage
            // effect.
            if (maxValueList.size() > 2) ShowStageEffect();
        }
        co_await WaitForNextFrame{};
    }
    m_animValue = target;
    co_await WaitForNextFrame{};
    ShowBar(false);
}

void SliderValueChange::ShowStageEffect() {
    if (!upgradeFXPref) return;
    Node* fx = Instantiate(*upgradeFXPref, &node());
    if (!fx) return;
    fx->setLocalScale(Vec3{1, 1, 1});
    if (auto* rect = fx->GetComponent<RectTransform>()) rect->setAnchoredPosition(Vec2{0, 0});
    StartRoutine(StageEffect(fx));
}

// Taking a Ref lets the wait outlast the effect: if the node goes away within the half second,
// there is nothing left to destroy.
Routine SliderValueChange::StageEffect(Ref<Node> fx) {
    co_await WaitForSeconds{0.5f};
    if (Node* n = fx.get()) Destroy(n);
}

}  // namespace rc
