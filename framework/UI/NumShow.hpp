#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Routine.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "framework/Audio/IPlayLoopAudio.hpp"

namespace rc {

// A number on a text label that counts up to each new value in at most about 30 frames,
// with an optional loop sound while it counts. A fall is shown at once.
class NumShow : public Component {
    RC_COMPONENT(NumShow, Component)

  public:
    static void DeclareFields(FieldList<NumShow>& f);

    void Awake() override;
    void OnDestroy() override;

    void Init(float num, std::string prexStr, std::string suffStr, int round);
    float num() const { return m_Num; }
    // Starts a count from the shown value when the node is active, else writes at once.
    void setNum(float value);
    float curShowNum() const { return m_CurShowNum; }

    void SetTextColor(const Color& color);
    void SetText(float num);
    void SetText(float num, const std::string& prefix, const std::string& suffix, int round);
    // Editor command.
    void TestAdd10() { setNum(m_Num + static_cast<float>(testAddNum)); }

    // prefix + the value with `round` decimals (truncated) + suffix; empty for round < 0.
    static std::string Format(float num, const std::string& prefix, const std::string& suffix,
                              int round);

    Ref<Text> m_NumText;
    Ref<Image> icon;
    std::function<void(float)> onNumUpdate;
    std::string prefix;
    std::string suffix;
    int m_Round = 0;
    std::shared_ptr<IPlayLoopAudio> audioPlay;
    int testAddNum = 100;

  private:
    Routine Count(float from, float to, float step);

    float m_CurShowNum = 0;
    float m_Num = -1;
};

// A two-digit number shown as text or as two digit glyphs (index d holds digit d).
class SpriteNum : public Component {
    RC_COMPONENT(SpriteNum, Component)

  public:
    static void DeclareFields(FieldList<SpriteNum>& f);

    int num() const { return m_Num; }
    void setNum(int value) {
        m_Num = value;
        ShowValue(value);
    }
    void ShowValue(int num);
    void TestShowValue() { ShowValue(testShowNum); }

    std::vector<std::shared_ptr<Sprite>> numsSprite;
    Ref<Text> numText;
    Ref<SpriteRenderer> unitSR;
    Ref<SpriteRenderer> decadeSR;
    Ref<Image> unitImg;
    Ref<Image> decadeImg;
    int testShowNum = 0;

  private:
    int m_Num = 0;
};

}  // namespace rc
