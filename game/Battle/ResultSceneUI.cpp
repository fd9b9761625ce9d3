/*
 * Fills and animates the result panel and passes its button presses on. Awake binds the buttons to
 * their handlers; Init then takes one outcome, picks the banner, writes the texts and on a win
 * starts the star routine. The handlers hold no game logic: each forwards to the listener and does
 * nothing while none is set. References are tested before use, so a node missing from the template
 * just leaves its part out.
 */
#include "game/Battle/ResultSceneUI.hpp"

#include <fmt/format.h>

#include "engine/ui/Button.hpp"
#include "engine/window/Screen.hpp"
#include "framework/Utils/TextForm.hpp"

namespace rc {

void Star::DeclareFields(FieldList<Star>& f) {
    f.Add("starIcon", &Star::starIcon);
}

void Star::Init(bool showStar) {
    // Our stars carry no particle effect, so an earned star only shows its icon.
    if (Node* icon = starIcon.get()) icon->SetActive(showStar);
}

void ResultSceneUI::DeclareFields(FieldList<ResultSceneUI>& f) {
    f.Add("addScoreText", &ResultSceneUI::addScoreText)
        .Add("levelText", &ResultSceneUI::levelText)
        .Add("winGo", &ResultSceneUI::winGo)
        .Add("loseGo", &ResultSceneUI::loseGo)
        .Add("againBtn", &ResultSceneUI::againBtn)
        .Add("adMultiBtn", &ResultSceneUI::adMultiBtn)
        .Add("nextBtn", &ResultSceneUI::nextBtn)
        .Add("skipBtn", &ResultSceneUI::skipBtn)
        .Add("goBackBtn", &ResultSceneUI::goBackBtn)
        .Add("starParent", &ResultSceneUI::starParent)
        .Add("starPref", &ResultSceneUI::starPref);
}

// A missing node, or one without a Button, stays unwired. The lambda keeps a Ref instead of a bare
// `this`, so a click that arrives after the panel is gone does nothing.
void ResultSceneUI::Wire(const Ref<Node>& button, void (ResultSceneUI::*handler)()) {
    Node* n = button.get();
    Button* b = n ? n->GetComponent<Button>() : nullptr;
    if (!b) return;
    Ref<ResultSceneUI> self(this);
    b->onClick().AddListener([self, handler] {
        if (ResultSceneUI* panel = self.get()) (panel->*handler)();
    });
}

void ResultSceneUI::Awake() {
    PanelCommon::Awake();
    if (Node* n = winGo.get()) n->SetActive(true);
    if (Node* n = loseGo.get()) n->SetActive(true);
    // The template star is hidden here, which is why ShowStars has to activate each copy.
    if (Star* s = starPref.get()) s->node().SetActive(false);
    Wire(againBtn, &ResultSceneUI::OnClickAnotherGame);
    Wire(skipBtn, &ResultSceneUI::OnClickSkip);
    Wire(adMultiBtn, &ResultSceneUI::OnClickAdMulti);
    Wire(nextBtn, &ResultSceneUI::OnClicNext);
    Wire(goBackBtn, &ResultSceneUI::OnClickGoBack);
}

void ResultSceneUI::Init(const PersonalResultPanelData& data) {
    m_Data = data;
    if (data.win) {
        if (Node* n = winGo.get()) n->SetActive(true);
        if (Node* n = loseGo.get()) n->SetActive(false);
        if (starPref && starParent) {
            // Init can come again while stars are still being lit, so the earlier routine is
            // stopped before its handle is overwritten.
            StopRoutine(m_StarRoutine);
            m_StarRoutine = StartRoutine(ShowStars(data.star));
        }
    } else {
        if (Node* n = winGo.get()) n->SetActive(false);
        if (Node* n = loseGo.get()) n->SetActive(true);
    }
    if (Text* t = levelText.get()) t->setText(fmt::format("level{0}", data.level));
    SetAddScore(static_cast<float>(data.coin));
}

void ResultSceneUI::HideAdMultiBtn() {
    if (Node* n = adMultiBtn.get()) n->SetActive(false);
}

void ResultSceneUI::SetAddScore(float coin) {
    if (Text* t = addScoreText.get()) t->setText(FloatToString(coin));
}

// Puts up three unlit stars at once, then visits them 0.3 seconds apart: with stars = 2 the calls
// are Init(true), Init(true), Init(false). A count above 3 lights three, 0 or less lights none.
Routine ResultSceneUI::ShowStars(int stars) {
    std::vector<Ref<Star>> made;
    for (int i = 0; i < 3; ++i) {
        Star* tpl = starPref.get();
        Node* parent = starParent.get();
        if (!tpl || !parent) co_return;
        Star* star = Instantiate(*tpl, parent);
        if (!star) co_return;
        star->node().SetActive(true);
        star->Init(false);
        made.emplace_back(star);
    }
    for (int i = 1; i <= 3; ++i) {
        // Other code runs during the waits, so each star is looked up again through its Ref in
        // case it was destroyed meanwhile.
        if (Star* star = made[static_cast<size_t>(i - 1)].get()) star->Init(i <= stars);
        co_await WaitForSeconds{starInterval};
    }
}

void ResultSceneUI::OnClickAnotherGame() {
    if (IResultSceneUI* l = uiListener()) l->OnClickAgain();
}

void ResultSceneUI::OnClickSkip() {
    if (IResultSceneUI* l = uiListener()) l->OnClickSkip();
}

void ResultSceneUI::OnClickAdMulti() {
    if (IResultSceneUI* l = uiListener()) l->OnClickAdMulti();
}

void ResultSceneUI::OnClicNext() {
    if (IResultSceneUI* l = uiListener()) l->OnClickNext();
}

void ResultSceneUI::OnClickGoBack() {
    if (IResultSceneUI* l = uiListener()) l->OnClickGoBack();
}

void MResultSceneUI::DeclareFields(FieldList<MResultSceneUI>& f) {
    f.Add("fx", &MResultSceneUI::fx);
}

void MResultSceneUI::Awake() {
    ResultSceneUI::Awake();
    // Half the height is an integer division: 1081 gives y = 540.
    if (Node* n = fx.get())
        n->setLocalPosition(Vec3{0, static_cast<float>(Screen::height() / 2), -19});
}

}  // namespace rc
