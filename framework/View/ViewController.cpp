/*
 * Carries out a display's steps for its stack: the overloads and OnDid wrappers run the virtual
 * step, then hand control back through the end action. The stack marks a display for deletion, and
 * Update counts the delay and deletes the content unless the stack has cleared the mark first.
 */
#include "framework/View/ViewController.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "framework/View/Guarded.hpp"
#include "framework/View/ViewControllerNav.hpp"

namespace rc {

void ViewController::DeclareFields(FieldList<ViewController>& f) {
    f.Add("m_ViewId", &ViewController::m_ViewId)
        .Add("deletePreView", &ViewController::deletePreView)
        .Add("deleteDelayTime", &ViewController::deleteDelayTime);
}

ViewControllerNav* ViewController::parentNav() const {
    // Hidden displays stay under their stack, so inactive ancestors count too.
    return node().GetComponentInParent<ViewControllerNav>(true);
}

void ViewController::Update() {
    if (!m_ToDelete) return;
    timer += Time::deltaTime();
    if (timer > deleteDelayTime) {
        timer = 0;
        // Cleared before the step runs, so one mark gives one deletion and a mark set during the
        // step is kept.
        m_ToDelete = false;
        Guarded([&] { OnViewDelete(); });
    }
}

void ViewController::WillLoadView(const std::function<void(ViewController*)>& onEnd) {
    Guarded([&] { WillLoadView(); });
    if (onEnd) onEnd(this);
}

void ViewController::OnDidLoadView(const std::function<void()>& initEnd) {
    // A mark cleared by the stack midway leaves a partial count; starting from 0 gives the next
    // mark its full delay.
    timer = 0;
    Guarded([&] { DidLoadView(); });
    if (initEnd) initEnd();
}

void ViewController::OnDidHideView(const std::function<void()>& onEnd) {
    Guarded([&] { DidHideView(); });
    if (onEnd) onEnd();
}

void ViewController::RemoveFromNav() {
    if (ViewControllerNav* nav = parentNav()) nav->Remove(this);
}

}  // namespace rc
