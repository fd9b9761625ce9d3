#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/assets/Prefab.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Routine.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"

namespace rc {

// A loading bar that fills to the end over a given time and writes its percentage. It never
// shows less than 7 %, so an empty bar still reads as a bar.
class SliderAnim : public Component {
    RC_COMPONENT(SliderAnim, Component)

  public:
    static constexpr float minShown = 0.07f;

    static void DeclareFields(FieldList<SliderAnim>& f);

    // `onEnd` runs `time` seconds of real time later, whether or not the bar could fill.
    void PlaySlider(float time, std::function<void()> onEnd);
    void SetSliderValue(float value);
    void ResetAnim() { SetSliderValue(0); }

    Ref<Slider> loadingSlider;
    Ref<Text> loadingProgressText;

  private:
    Routine Fill(float time);
    RoutineHandle m_Fill;
};

// A total shown on a bar split into consecutive stages (ascending thresholds, the last one
// the whole maximum), animated towards a larger total with a short effect at each stage.
class SliderValueChange : public Component {
    RC_COMPONENT(SliderValueChange, Component)

  public:
    static void DeclareFields(FieldList<SliderValueChange>& f);

    void Init(std::int64_t value, std::vector<std::int64_t> maxList);
    void Init(std::int64_t value, std::int64_t max);
    // Only a larger total, on an active node, animates; it is capped at the maximum.
    void OnUpdateValue(std::int64_t targetValue);
    std::int64_t GetTotalMaxValue() const;

    int curIndex() const { return IndexOf(m_totalValue); }
    std::int64_t curDegreeValue() const { return DegreeValue(m_totalValue); }
    std::int64_t CurDegreeMaxValue() const;
    std::int64_t totalValue() const { return m_totalValue; }

    Ref<Slider> m_slider;
    std::vector<std::int64_t> maxValueList;
    std::shared_ptr<Prefab> upgradeFXPref;
    float speed = 1;

  private:
    int IndexOf(std::int64_t value) const;
    std::int64_t DegreeValue(std::int64_t value) const;
    void FindSlider();
    void ShowBar(bool animated);
    void ShowStageEffect();
    Routine Animate(std::int64_t target);
    Routine StageEffect(Ref<Node> fx);

    std::int64_t m_totalValue = 0;
    std::int64_t m_animValue = 0;
    int preMaxIndex = 0;
};

}  // namespace rc
