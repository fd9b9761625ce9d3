#include "framework/View/NormalSceneLoadingAnim.hpp"

#include <utility>

#include "framework/View/ViewController.hpp"

namespace rc {

void NormalSceneLoadingAnim::DeclareFields(FieldList<NormalSceneLoadingAnim>& f) {
    f.Add("canvasSortingOrder", &NormalSceneLoadingAnim::canvasSortingOrder)
        .Add("trans", &NormalSceneLoadingAnim::trans)
        .Add("showAnimTime", &NormalSceneLoadingAnim::showAnimTime)
        .Add("loadingAnimTime", &NormalSceneLoadingAnim::loadingAnimTime)
        .Add("hideAnimTime", &NormalSceneLoadingAnim::hideAnimTime);
}

void NormalSceneLoadingAnim::Awake() {
    if (Node* t = trans.get()) t->SetActive(false);
}

void NormalSceneLoadingAnim::OnDestroy() {
    m_InLoadingEnd = nullptr;
}

rc::DoActionDelay& NormalSceneLoadingAnim::Scheduler() {
    if (!m_DoActionDelay) {
        m_DoActionDelay = node().GetOrAddComponent<rc::DoActionDelay>();
    }
    return *m_DoActionDelay;
}

void NormalSceneLoadingAnim::_PlayShowAnim(ViewController*, EndAction onAnimEnd) {
    if (Node* t = trans.get()) t->SetActive(true);
    Scheduler().DelayDoAction(showAnimTime, std::move(onAnimEnd));
}

void NormalSceneLoadingAnim::_PlayInLoadingAnim(EndAction onEnd) {
    m_InLoadingEnd = std::move(onEnd);
    Ref<NormalSceneLoadingAnim> self(this);
    Scheduler().DelayDoAction(loadingAnimTime, [self] {
        NormalSceneLoadingAnim* anim = self.get();
        if (!anim || !anim->m_InLoadingEnd) return;
        EndAction end = std::move(anim->m_InLoadingEnd);
        anim->m_InLoadingEnd = nullptr;
        end();
    });
}

void NormalSceneLoadingAnim::_PlayHideAnim(EndAction onAnimEnd) {
    Ref<NormalSceneLoadingAnim> self(this);
    Scheduler().DelayDoAction(hideAnimTime, [self, onAnimEnd = std::move(onAnimEnd)] {
        if (NormalSceneLoadingAnim* anim = self.get())
            if (Node* t = anim->trans.get()) t->SetActive(false);
        onAnimEnd();
    });
}

}  // namespace rc
