/*
 * Draws numbers in two ways. NumShow keeps a target value and writes it to a label: setNum on an
 * active node launches the Count routine, which steps the label upward frame by frame, passes the
 * values shown to onNumUpdate and runs the loop sound around the count. Its label text goes
 * through Format, so prefix, suffix and decimals are applied in one place. SpriteNum splits a
 * number into tens and units and assigns a glyph to each, unless a text label is set.
 */
#include "framework/UI/NumShow.hpp"

#include <fmt/format.h>

#include <cmath>

#include "framework/Audio/NumShowAudioPlay.hpp"
#include "framework/Utils/GameDebug.hpp"
#include "framework/Utils/TextForm.hpp"

namespace rc {

void NumShow::DeclareFields(FieldList<NumShow>& f) {
    f.Add("m_NumText", &NumShow::m_NumText)
        .Add("icon", &NumShow::icon)
        .Add("prefix", &NumShow::prefix)
        .Add("suffix", &NumShow::suffix)
        .Add("m_Round", &NumShow::m_Round)
        .Add("testAddNum", &NumShow::testAddNum);
}

void NumShow::Awake() {
    if (!m_NumText) m_NumText = GetComponent<Text>();
    if (!audioPlay) audioPlay = std::make_shared<NumShowAudioPlay>();
}

void NumShow::OnDestroy() {
    // A count cut short by destruction does not reach its own stop call, so the loop sound is
    // stopped here.
    if (audioPlay) audioPlay->StopLoopAudio(audioPlay->toPlayAudio());
}

void NumShow::Init(float num, std::string prexStr, std::string suffStr, int round) {
    m_CurShowNum = num;
    m_Num = num;
    prefix = std::move(prexStr);
    suffix = std::move(suffStr);
    m_Round = round;
    SetText(num);
}

void NumShow::setNum(float value) {
    const float old = m_Num;
    if (value == old) return;
    m_Num = value;
    if (node().activeInHierarchy()) {
        // Rises under 30 go one unit a frame, larger ones are split into 30 steps: 0 to 12 takes
        // 12 frames, 0 to 90 uses a step of 3. A fall also gets step 1, but the loop in Count does
        // not run for it.
        const float step = value - old < 30 ? 1.0f : (value - old) / 30.0f;
        StartRoutine(Count(m_CurShowNum, value, step));
    } else {
        SetText(value);
    }
    m_CurShowNum = value;
}

Routine NumShow::Count(float from, float to, float step) {
    if (audioPlay) audioPlay->PlayLoopAudio(audioPlay->toPlayAudio());
    float shown = from;
    while (shown < to) {
        shown += step;
        SetText(shown);
        if (onNumUpdate) onNumUpdate(shown);
        co_await WaitForNextFrame{};
    }
    // Steps can overshoot: 0 to 2.5 shows 1, 2, 3, so the exact target is written last.
    SetText(to);
    if (onNumUpdate) onNumUpdate(to);
    if (audioPlay) audioPlay->StopLoopAudio(audioPlay->toPlayAudio());
}

void NumShow::SetTextColor(const Color& color) {
    if (Text* t = m_NumText.get()) t->setColor(color);
}

void NumShow::SetText(float num) {
    SetText(num, prefix, suffix, m_Round);
}

void NumShow::SetText(float num, const std::string& pre, const std::string& suf, int round) {
    if (Text* t = m_NumText.get()) t->setText(Format(num, pre, suf, round));
}

std::string NumShow::Format(float num, const std::string& pre, const std::string& suf, int round) {
    if (round < 0) return {};
    if (round == 0) return pre + std::to_string(static_cast<long long>(std::trunc(num))) + suf;
    const float scale = std::pow(10.0f, static_cast<float>(round));
    // Digits are cut, not rounded: 3.149 with round 2 becomes 314.9, then 314, then 3.14.
    return pre + FloatToString(std::trunc(num * scale) / scale) + suf;
}

void SpriteNum::DeclareFields(FieldList<SpriteNum>& f) {
    f.Add("numsSprite", &SpriteNum::numsSprite)
        .Add("numText", &SpriteNum::numText)
        .Add("unitSR", &SpriteNum::unitSR)
        .Add("decadeSR", &SpriteNum::decadeSR)
        .Add("unitImg", &SpriteNum::unitImg)
        .Add("decadeImg", &SpriteNum::decadeImg)
        .Add("testShowNum", &SpriteNum::testShowNum);
}

void SpriteNum::ShowValue(int num) {
    if (Text* t = numText.get()) {
        t->setText(std::to_string(num));
        return;
    }
    const int decade = num / 10;
    const int unit = num % 10;
    const int count = static_cast<int>(numsSprite.size());
    // 47 gives glyphs 4 and 7. With ten glyphs, 123 fails on tens 12 and -5 fails on units -5; the
    // error is logged and the old glyphs stay.
    if (decade < 0 || decade >= count || unit < 0 || unit >= count) {
        GameDebug::LogError(
            fmt::format("decade>= numsSprite.Length   decade:{0}  unit:{1}", decade, unit));
        return;
    }
    if (SpriteRenderer* sr = decadeSR.get()) sr->setSprite(numsSprite[static_cast<size_t>(decade)]);
    if (SpriteRenderer* sr = unitSR.get()) sr->setSprite(numsSprite[static_cast<size_t>(unit)]);
    if (Image* img = decadeImg.get()) img->setSprite(numsSprite[static_cast<size_t>(decade)]);
    if (Image* img = unitImg.get()) img->setSprite(numsSprite[static_cast<size_t>(unit)]);
}

}  // namespace rc
