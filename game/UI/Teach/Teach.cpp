#include "game/UI/Teach/Teach.hpp"

#include <fmt/format.h>

#include "engine/core/Engine.hpp"
#include "engine/platform/Context.hpp"
#include "engine/platform/Prefs.hpp"
#include "framework/Utils/GameDebug.hpp"
#include "framework/View/ViewControllerNav.hpp"
#include "game/UI/Widget/BattleInfoUI.hpp"

namespace rc {

namespace {
// Whether the tutorial holds this engine's game still.
struct TeachState {
    bool inTeach = false;
};
bool& InTeach() {
    return Context::Current<TeachState>().inTeach;
}
}  // namespace

void Teach::DeclareFields(FieldList<Teach>& f) {
    f.Add("finger", &Teach::finger);
}

int Teach::curGuideStep() {
    if (!PlayerPrefs::HasKey(GuideStepKey)) return 0;
    // A key holds one kind of value: an int read of a text gives the default either way.
    const int a = PlayerPrefs::GetInt(GuideStepKey, 0);
    const int b = PlayerPrefs::GetInt(GuideStepKey, -1);
    if (a != b) {
        GameDebug::LogError(fmt::format(
            "{0}: the stored tutorial step is not a whole number; using 0", GuideStepKey));
        return 0;
    }
    if (a < 0 || a > guide_step_tap) {
        GameDebug::LogError(
            fmt::format("{0}: stored tutorial step {1} is not a step; using 0", GuideStepKey, a));
        return 0;
    }
    return a;
}

void Teach::setCurGuideStep(int step) {
    PlayerPrefs::SetInt(GuideStepKey, step);
    PlayerPrefs::Save();
}

bool Teach::s_InTeach() {
    return InTeach();
}

void Teach::BeginTeach() {
    InTeach() = true;
    Time::setTimeScale(0);
}

void Teach::EndTeach() {
    InTeach() = false;
    Time::setTimeScale(1);
}

void Teach::Awake() {
    if (RectTransform* f = finger.get()) f->node().SetActive(false);
}

void Teach::Show(Node* refer, WorldToUIPos worldPosToUICameraPos) {
    if (!refer) {
        GameDebug::LogError("refer == null");
        return;
    }
    m_Refer = refer;
    m_Shown = true;
    m_WorldToUIPos = std::move(worldPosToUICameraPos);
    if (RectTransform* f = finger.get()) f->node().SetActive(true);
    Place();
    m_FreezeSpent = false;
    if (m_WorldToUIPos)
        GameDebug::LogError(
            fmt::format("teach  pos:{0}", ToString(m_WorldToUIPos(refer->position(), {0, 0, 0}))));
}

void Teach::Place() {
    Node* refer = m_Refer.get();
    RectTransform* f = finger.get();
    if (!refer || !f || !m_WorldToUIPos) return;
    BattleInfoUI::SetPosition(f->node(),
                              m_WorldToUIPos(refer->position(), {0, 0, 0}) + Vec3(0, 1, 0));
}

bool Teach::OnTop() const {
    auto* display = node().GetComponentInParent<ViewController>(true);
    ViewControllerNav* nav = display ? display->parentNav() : nullptr;
    return !nav || nav->GetPeek() == display;
}

bool Teach::ScreensSettled() const {
    for (ViewControllerNav* nav : node().GetComponentsInParent<ViewControllerNav>(true)) {
        ViewControllerLoadAnimation* anim = nav->UIChangeAnimation.get();
        if (anim && (anim->inShowAnim || anim->inHideAnim || anim->inLoadingAnim)) return false;
    }
    return true;
}

void Teach::LateUpdate() {
    if (!m_Shown) return;
    Place();
    // Another screen over the level (settings, level list, result, the next level's loading
    // cover) runs its animations and deletes the screens it replaced on game time, so it
    // must not stand still with the level; the hint stays but does not freeze the game
    // again after that.
    if (m_Freezing && (!OnTop() || !ScreensSettled())) {
        m_Freezing = false;
        m_FreezeSpent = true;
        EndTeach();
    }
    // The screen change that brought the level in runs on game time too: freeze only once it
    // has uncovered the level.
    if (!m_Freezing && !m_FreezeSpent && OnTop() && ScreensSettled()) {
        m_Freezing = true;
        BeginTeach();
    }
}

void Teach::OnDisable() {
    if (m_Freezing) {
        m_Freezing = false;
        EndTeach();
    }
}

void Teach::Hide() {
    if (RectTransform* f = finger.get()) f->node().SetActive(false);
    m_Shown = false;
    m_Refer = nullptr;
    if (m_Freezing) {
        m_Freezing = false;
        EndTeach();
    }
}

void Teach::OnDestroy() {
    if (m_Freezing) EndTeach();
}

}  // namespace rc
