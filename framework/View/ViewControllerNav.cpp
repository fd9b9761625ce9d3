/*
 * Switches between the displays of a stack. ActiveDisplay covers the screen, LoadingPhase starts
 * the loading animation and SwitchDisplay, and Loaded finishes the display and uncovers it.
 * Animation and content load side by side: one sets animEnd, the other loadDCEnd, and whichever
 * comes last calls Loaded. Going back skips the cover and loading phases and reloads the display
 * below directly. Delayed steps hold Ref handles and check them again, since a stack or display
 * can disappear between steps.
 */
#include "framework/View/ViewControllerNav.hpp"

#include <algorithm>
#include <memory>
#include <utility>

#include "framework/Utils/GameDebug.hpp"

namespace rc {

namespace {

// An end action that runs at most once: a phase that ends and then throws, or a guard that
// stands in for an end that never came, must not advance the sequence twice.
std::function<void()> Once(std::function<void()> action) {
    // The flag is shared on the heap because copying a std::function copies its closure; with a
    // plain bool inside, each copy could run the action once.
    auto done = std::make_shared<bool>(false);
    return [done, action = std::move(action)] {
        if (*done) return;
        *done = true;
        action();
    };
}

}  // namespace

// Null when the stack is empty, and also when the top display no longer exists.
ViewController* ViewControllerNav::GetPeek() const {
    return m_Stack.empty() ? nullptr : m_Stack.back().get();
}

// Only takes the entry off the stack; it runs no hide or delete step, and an unknown display
// changes nothing.
void ViewControllerNav::Remove(ViewController* dc) {
    auto it = std::find_if(m_Stack.begin(), m_Stack.end(),
                           [dc](const Ref<ViewController>& e) { return e.get() == dc; });
    if (it != m_Stack.end()) m_Stack.erase(it);
}

// Counts from the bottom of the stack; a display that is not in it also gives 0.
int ViewControllerNav::GetIndex(const ViewController* dc) const {
    for (size_t i = 0; i < m_Stack.size(); ++i)
        if (m_Stack[i].get() == dc) return static_cast<int>(i);
    return 0;
}

// The handle is checked on each call, so a scheduler that has been destroyed is replaced by a new
// one.
rc::DoActionDelay* ViewControllerNav::DoActionDelay() {
    if (auto* live = _mDoActionDelay.get()) return live;
    _mDoActionDelay = Ref<rc::DoActionDelay>(node().AddComponent<rc::DoActionDelay>());
    return _mDoActionDelay.get();
}

void ViewControllerNav::RecordLoad(const std::string& displayId, bool showAnim) {
    GameDebug::Log("toload  displayId:" + displayId);
    m_PlayAnim[displayId] = showAnim;
}

void ViewControllerNav::MoveToTop(ViewController* display) {
    // Removing first keeps a display from standing in the stack twice: with A, B, C, moving B up
    // gives A, C, B.
    Remove(display);
    m_Stack.emplace_back(display);
}

// An id that was never recorded counts as no animation here, which decides the cover and the
// uncover; LoadingPhase takes the same case as a yes.
bool ViewControllerNav::PlaysAnim(const ViewController& display) const {
    auto it = m_PlayAnim.find(display.viewId());
    return it != m_PlayAnim.end() && it->second;
}

void ViewControllerNav::RaiseDisplayClose(ViewController* display) {
    if (OnDisplayClose) Guarded([&] { OnDisplayClose(display); });
}

// Carries out a marked deletion now and clears the mark, so Update cannot repeat it later on
// content that has been created anew.
void ViewControllerNav::DeletePending(ViewController& display) {
    if (!display.toDelete()) return;
    Guarded([&] { display.OnViewDelete(); });
    display.setToDelete(false);
}

void ViewControllerNav::ActiveDisplay(ViewController* display, ViewController* previous) {
    DeletePending(*display);
    Ref<ViewControllerNav> self(this);
    auto loading = [self, d = Ref<ViewController>(display), p = Ref<ViewController>(previous)] {
        if (auto* nav = self.get()) nav->LoadingPhase(d, p);
    };
    ViewControllerLoadAnimation* anim = UIChangeAnimation.get();
    if (PlaysAnim(*display) && anim) {
        auto covered = Once(loading);
        // If the animation throws before it reports its end, this call moves the switch on to
        // loading.
        if (!Guarded([&] { anim->PlayShowAnimation(display, covered); })) covered();
    } else {
        // Even without a cover, loading goes through the scheduler instead of running inside the
        // caller's own call.
        DoActionDelay()->DelayDoAction(0.01f, loading);
    }
}

void ViewControllerNav::LoadingPhase(const Ref<ViewController>& display,
                                     const Ref<ViewController>& previous) {
    ViewController* d = display.get();
    if (!d) return;
    loadDCEnd = false;
    // A display loaded under an id this stack has never recorded still gets the animation.
    auto it = m_PlayAnim.find(d->viewId());
    const bool wantsAnim = it == m_PlayAnim.end() || it->second;
    ViewControllerLoadAnimation* anim = UIChangeAnimation.get();
    if (wantsAnim && anim) {
        // Both flags must be down before the animation starts, as it may end within the call. In
        // that case animEnd is set at once, loadDCEnd is still false, and SwitchDisplay calls
        // Loaded later. With a 0.2 second animation and quick content it is the other way round,
        // and the animation's end calls Loaded.
        animEnd = false;
        Ref<ViewControllerNav> self(this);
        auto loadingEnd = Once([self, display] {
            ViewControllerNav* nav = self.get();
            if (!nav) return;
            nav->animEnd = true;
            if (nav->loadDCEnd) nav->Loaded(display);
        });
        if (!Guarded([&] { anim->PlayInLoadingAnimation(loadingEnd); })) loadingEnd();
        DoActionDelay()->DelayDoAction(0.01f, [self, display, previous] {
            if (auto* nav = self.get()) nav->SwitchDisplay(display, previous);
        });
    } else {
        // There is no animation to wait for, so the end of the content loading leads straight to
        // Loaded.
        animEnd = true;
        SwitchDisplay(display, previous);
    }
}

void ViewControllerNav::SwitchDisplay(const Ref<ViewController>& display,
                                      const Ref<ViewController>& previous) {
    ViewController* d = display.get();
    if (!d) return;
    // The new display decides whether the one before it closes; with deletePreView off, the
    // previous display gets no hide step and keeps its content.
    if (ViewController* p = previous.get(); p && d->deletePreView) {
        Guarded([&] { p->WillHideView(); });
        RaiseDisplayClose(p);
        // This only sets the mark. The old content goes after the display's own delay, so it is
        // still there while the new display loads.
        p->setToDelete(true);
    }
    GameDebug::Log("OnDCToActive:" + d->node().name());
    Ref<ViewControllerNav> self(this);
    d->WillLoadView([self, display](ViewController*) {
        ViewControllerNav* nav = self.get();
        if (!nav) return;
        nav->loadDCEnd = true;
        if (nav->animEnd) nav->Loaded(display);
    });
}

void ViewControllerNav::Loaded(const Ref<ViewController>& display) {
    ViewController* d = display.get();
    if (!d) return;
    Ref<ViewControllerNav> self(this);
    // The uncover starts only after DidLoadView has run, and OnLoadedViewEnd waits for the uncover
    // to end, or follows at once when none is played.
    d->OnDidLoadView([self, display] {
        ViewControllerNav* nav = self.get();
        ViewController* shown = display.get();
        if (!nav || !shown) return;
        auto loadedEnd = Once([display] {
            if (ViewController* v = display.get()) Guarded([&] { v->OnLoadedViewEnd(); });
        });
        ViewControllerLoadAnimation* anim = nav->UIChangeAnimation.get();
        if (nav->PlaysAnim(*shown) && anim) {
            if (!Guarded([&] { anim->PlayHideAnimation(loadedEnd); })) loadedEnd();
        } else {
            loadedEnd();
        }
    });
}

void ViewControllerNav::GoBackToPreDC() {
    if (m_Stack.empty()) {
        GameDebug::LogError("GoBackToPreDC: the display stack is empty");
        return;
    }
    // The handle is copied before the pop because the hide and delete steps below still need the
    // display.
    Ref<ViewController> closed = m_Stack.back();
    m_Stack.pop_back();
    ViewController* d = closed.get();
    if (!d) return;
    // One guard spans both steps, so a throw in either leaves the mark unset. The content is still
    // deleted through deleteContent at the end of the uncover. When the mark is set, Update may
    // call OnViewDelete a second time, which displays have to allow for.
    if (Guarded([&] {
            d->WillHideView();
            if (OnDisplayClose) OnDisplayClose(d);
        }))
        d->setToDelete(true);

    ViewController* next = GetPeek();
    GameDebug::Log("GoBackToPreDC OnDCToDisActive:" + d->node().name());
    Ref<ViewControllerNav> self(this);
    d->OnDidHideView([self, closed] {
        ViewControllerNav* nav = self.get();
        ViewController* v = closed.get();
        if (!nav || !v) return;
        auto deleteContent = Once([closed] {
            if (ViewController* c = closed.get()) Guarded([&] { c->OnViewDelete(); });
        });
        ViewControllerLoadAnimation* anim = nav->UIChangeAnimation.get();
        if (nav->PlaysAnim(*v) && anim) {
            if (!Guarded([&] { anim->PlayHideAnimation(deleteContent); })) deleteContent();
        } else {
            deleteContent();
        }
    });
    // The closed display's deletePreView tells whether the one below was closed when it was
    // covered; only then does its content need loading again. If the last display was closed,
    // `next` is null and nothing is loaded.
    if (d->deletePreView && next) {
        // Its deletion may still be pending from when `d` covered it; left pending, it would
        // delete the content it is about to show again.
        DeletePending(*next);
        next->WillLoadView([self](ViewController* v) {
            if (auto* nav = self.get()) nav->Loaded(Ref<ViewController>(v));
        });
    }
}

void ViewControllerNav::ReleaseAll() {
    // Index loop: a display step may create displays and so grow the list.
    for (size_t i = 0; i < m_Displays.size(); ++i) {
        // The handle is copied because growth of the list could move its elements. It is tested
        // again after the steps below, since one of them may destroy the display and leave `d`
        // dangling.
        Ref<ViewController> entry = m_Displays[i];
        ViewController* d = entry.get();
        if (!d) continue;
        Guarded([&] { d->WillHideView(); });
        if (!entry) continue;
        RaiseDisplayClose(d);
        if (!entry) continue;
        d->OnDidHideView(nullptr);
        if (!entry) continue;
        Guarded([&] { d->OnViewDelete(); });
    }
    m_Stack.clear();
    if (ViewControllerLoadAnimation* anim = UIChangeAnimation.get()) Destroy(&anim->node());
}

// The animation's node may sit outside this stack's tree, where destroying the stack does not
// reach it, so it is destroyed here explicitly.
void ViewControllerNav::OnDestroy() {
    ViewControllerLoadAnimation* anim = UIChangeAnimation.get();
    if (!anim) return;
    Node& animNode = anim->node();
    // An animation inside this stack's own tree goes with it anyway.
    if (&animNode == &node() || animNode.IsChildOf(node())) return;
    Destroy(&animNode);
}

}  // namespace rc
