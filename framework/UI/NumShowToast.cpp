/*
 * Shows a running total as a label that pops in, waits, drifts and fades. Show sets or adds to the
 * total and restarts the pop; chained callbacks then lead from the scaling through a delay to
 * ShowEnd, which starts the drift and schedules the fade. Each Show takes a new number from m_Seq,
 * and ShowEnd and the fade compare it, so the steps of an earlier show end there.
 */
#include "framework/UI/NumShowToast.hpp"

#include <fmt/format.h>

#include <cstdlib>

namespace rc {

void NumShowToast::DeclareFields(FieldList<NumShowToast>& f) {
    f.Add("numText", &NumShowToast::numText)
        .Add("m_TextOutline", &NumShowToast::m_TextOutline)
        .Add("showTime", &NumShowToast::showTime)
        .Add("moveVec", &NumShowToast::moveVec)
        .Add("prex", &NumShowToast::prex);
}

void NumShowToast::Start() {
    // The place is taken once, before a drift can shift the label, so later shows do not start
    // from a drifted position.
    if (Text* t = numText.get(); t && !m_StartPosTaken) {
        m_TextStartPos = t->node().localPosition();
        m_StartPosTaken = true;
    }
}

ZUIAnimTools* NumShowToast::UIAnim() {
    if (!m_UIAnim.get()) m_UIAnim = node().GetOrAddComponent<ZUIAnimTools>();
    return m_UIAnim.get();
}

ZTransformAnim* NumShowToast::TransformAnim() {
    if (!m_TransformAnim.get()) m_TransformAnim = node().GetOrAddComponent<ZTransformAnim>();
    return m_TransformAnim.get();
}

void NumShowToast::Show(int value) {
    if (m_InShowing) {
        // Show(5) then Show(3) before ShowEnd gives 8; after it, the next value starts a new
        // total.
        m_CurValue += value;
    } else {
        m_CurValue = value;
        m_InShowing = true;
    }
    const int seq = ++m_Seq;
    Text* t = numText.get();
    if (!t) return;
    // A show asked for before the first frame still starts from the designed place.
    if (!m_StartPosTaken) {
        m_TextStartPos = t->node().localPosition();
        m_StartPosTaken = true;
    }
    Node& label = t->node();
    // Only the size of the total is shown; any sign has to come from prex.
    t->setText(prex + std::to_string(std::abs(m_CurValue)));
    label.setLocalScale({0.5f, 0.5f, 0.5f});
    label.setLocalPosition(m_TextStartPos);
    if (Outline* o = m_TextOutline.get()) o->setEnabled(true);
    UIAnim()->UIAlpha(&label, 1, 0.1f);
    Ref<NumShowToast> self(this);
    TransformAnim()->ScaleTo(&label, {1, 1, 1}, 0.2f, [self, seq] {
        NumShowToast* toast = self.get();
        if (!toast) return;
        toast->UIAnim()->DoActionDelay()->DelayDoAction(toast->showTime * 0.5f, [self, seq] {
            if (NumShowToast* me = self.get()) me->ShowEnd(seq);
        });
    });
}

void NumShowToast::ShowEnd(int seq) {
    if (seq != m_Seq) return;
    m_InShowing = false;
    Text* t = numText.get();
    if (!t) return;
    Node& label = t->node();
    const float half = showTime * 0.5f;
    TransformAnim()->MoveTo(&label, label.localPosition() + moveVec, half, {}, true);
    Ref<NumShowToast> self(this);
    // With showTime 1 the drift lasts 0.5 s and the fade starts at 0.38 s, so its 0.12 s end
    // together with the drift.
    UIAnim()->DoActionDelay()->DelayDoAction(half - 0.12f, [self, seq] {
        NumShowToast* me = self.get();
        // A show that began meanwhile keeps the label up.
        if (!me || seq != me->m_Seq) return;
        if (Text* label = me->numText.get()) me->UIAnim()->UIAlpha(&label->node(), 0, 0.12f);
        if (Outline* o = me->m_TextOutline.get()) o->setEnabled(false);
    });
}

}  // namespace rc
