/*
 * Plays a list of timed images as a small state machine driven by Update. Init stores the callback
 * and arms it, the next Update shows the first image, and later ones compare real time with the
 * moment the current image appeared to hold it, fade it out or advance. ShowImage and HideImage
 * start the fades and the zoom but keep no time themselves. After the last image the callback runs
 * and Update goes idle.
 */
#include "game/Shell/SplashPanel.hpp"

#include <fmt/format.h>

#include <utility>

#include "engine/core/Engine.hpp"
#include "framework/Utils/GameDebug.hpp"
#include "framework/Utils/TextForm.hpp"

namespace rc {

namespace {

// The sprite's own name: the last segment of its store path.
std::string SpriteName(const std::shared_ptr<Sprite>& sprite) {
    if (!sprite) return {};
    const std::string& path = sprite->path();
    // "Launch/Logo" gives "Logo"; a path without a slash is returned whole.
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void FieldTraits<LaunchImage>::Read(LaunchImage& m, const nlohmann::json& j,
                                    const LoadContext& ctx) {
    if (!j.is_object()) throw std::invalid_argument("expected a launch image object");
    // Filled aside and moved in at the end, so a throw halfway leaves the target unchanged; a
    // missing showTime stays 0.
    LaunchImage out;
    if (auto it = j.find("sprite"); it != j.end())
        FieldTraits<std::shared_ptr<Sprite>>::Read(out.sprite, *it, ctx);
    if (auto it = j.find("showTime"); it != j.end()) out.showTime = it->get<float>();
    m = std::move(out);
}

void SplashPanel::DeclareFields(FieldList<SplashPanel>& f) {
    f.Add("splashImg", &SplashPanel::splashImg).Add("launchImages", &SplashPanel::launchImages);
}

void SplashPanel::Init(std::function<void()> onEnd) {
    m_AnimEnd = std::move(onEnd);
    if (launchImages.empty()) {
        if (m_AnimEnd) m_AnimEnd();
        return;
    }
    // BeginIndex marks that nothing is shown yet; the first image and its clock start in Update,
    // not here.
    m_CurIndex = BeginIndex;
    m_InAnim = true;
}

void SplashPanel::Start() {
    if (Image* image = splashImg.get()) {
        Color c = image->color();
        c.a = 0;
        image->setColor(c);
    } else {
        splashImg = GetComponentInChildren<Image>();
    }
}

ZUIAnimTools* SplashPanel::UIAnim() {
    if (!m_UIAnim) m_UIAnim = node().GetOrAddComponent<ZUIAnimTools>();
    return m_UIAnim.get();
}

ZTransformAnim* SplashPanel::TransformAnim() {
    if (!m_ZTransformAnim) m_ZTransformAnim = node().GetOrAddComponent<ZTransformAnim>();
    return m_ZTransformAnim.get();
}

void SplashPanel::Update() {
    if (!m_InAnim) return;
    const float now = Time::realtimeSinceStartup();
    if (m_CurIndex == BeginIndex) {
        m_CurIndex = 0;
        ShowImage(m_CurIndex);
        m_LastBeginShowTime = now;
        m_ImageHasShowedEnd = false;
    }
    // With showTime 1.5 the image holds through t = 1.5, HideImage runs once in the window up to
    // 1.7, and the first frame beyond that moves on. The show time includes the fade-in, since the
    // clock starts with ShowImage. A frame that jumps from 1.5 past 1.7 advances without a
    // fade-out.
    const float t = now - m_LastBeginShowTime;
    const float showTime = launchImages[static_cast<size_t>(m_CurIndex)].showTime;
    if (t <= showTime) return;
    if (t <= showTime + 0.2f) {
        if (!m_ImageHasShowedEnd) {
            HideImage(m_CurIndex);
            m_ImageHasShowedEnd = true;
        }
        return;
    }
    if (static_cast<size_t>(m_CurIndex) + 1 < launchImages.size()) {
        ++m_CurIndex;
        ShowImage(m_CurIndex);
        m_LastBeginShowTime = now;
        m_ImageHasShowedEnd = false;
        return;
    }
    // Cleared first, so Update is already idle when the callback runs.
    m_InAnim = false;
    if (m_AnimEnd) m_AnimEnd();
}

void SplashPanel::ShowImage(int index) {
    const LaunchImage& shown = launchImages[static_cast<size_t>(index)];
    GameDebug::LogShowy(fmt::format("显示Image:{0}   time：{1}", SpriteName(shown.sprite),
                                    FloatToString(Time::realtimeSinceStartup())));
    Image* image = splashImg.get();
    if (!image) return;
    image->setSprite(shown.sprite);
    image->SetNativeSize();
    UIAnim()->UIAlpha(&image->node(), 1, fadeTime);
    // The zoom carries on from wherever the previous image left the scale.
    ZTransformAnim* zoom = TransformAnim();
    zoom->SetCurve(AnimationCurve::Linear(0, 0, 1, 1));
    // The zoom is given the show time as its length, so it ends about when the fade-out begins.
    zoom->ScaleTo(&image->node(), {zoomScale, zoomScale, zoomScale}, shown.showTime, nullptr);
}

void SplashPanel::HideImage(int index) {
    GameDebug::LogShowy(fmt::format("隐藏Image:{0}   time：{1}",
                                    SpriteName(launchImages[static_cast<size_t>(index)].sprite),
                                    FloatToString(Time::realtimeSinceStartup())));
    if (Image* image = splashImg.get()) UIAnim()->UIAlpha(&image->node(), 0, fadeTime);
}

}  // namespace rc
