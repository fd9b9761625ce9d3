#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/render/Texture.hpp"
#include "engine/ui/Image.hpp"
#include "framework/Anim/ZTransformAnim.hpp"
#include "framework/Anim/ZUIAnimTools.hpp"

namespace rc {

// One launch image and how long it stays fully shown.
struct LaunchImage {
    std::shared_ptr<Sprite> sprite;
    float showTime = 0;  // seconds
};

// {"sprite": "Launch/Logo" or null, "showTime": 1.5}
template <>
struct FieldTraits<LaunchImage> {
    static void Read(LaunchImage& m, const nlohmann::json& j, const LoadContext& ctx);
    static void Copy(const LaunchImage& s, LaunchImage& d, const CloneMap&) { d = s; }
    static constexpr bool kIsReference = false;
    static bool IsEmpty(const LaunchImage&) { return false; }
};

// The launch panel: presents its launch images one after another in real time, so time
// scaling does not stretch the start-up, and calls back when the last one is done. Each
// image is shown at its native size, fades in over 0.2 s while it zooms slowly towards 1.2
// times the unit scale, stays for its show time and fades out over 0.2 s.
class SplashPanel : public Component {
    RC_COMPONENT(SplashPanel, Component)

  public:
    static constexpr int BeginIndex = -1;

    static void DeclareFields(FieldList<SplashPanel>& f);

    // With no images `onEnd` runs at once.
    void Init(std::function<void()> onEnd);
    // The image starts transparent; without one assigned, the first image below is used.
    void Start() override;
    void Update() override;

    Ref<Image> splashImg;
    std::vector<LaunchImage> launchImages;

    static constexpr float fadeTime = 0.2f;
    static constexpr float zoomScale = 1.2f;

  private:
    void ShowImage(int index);
    void HideImage(int index);
    ZUIAnimTools* UIAnim();
    ZTransformAnim* TransformAnim();

    Ref<ZUIAnimTools> m_UIAnim;
    Ref<ZTransformAnim> m_ZTransformAnim;

    bool m_InAnim = false;
    int m_CurIndex = BeginIndex;
    float m_LastBeginShowTime = 0;
    bool m_ImageHasShowedEnd = false;
    std::function<void()> m_AnimEnd;
};

}  // namespace rc
