#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Node.hpp"
#include "framework/Utils/DoActionDelay.hpp"
#include "framework/View/Guarded.hpp"
#include "framework/View/ViewController.hpp"
#include "framework/View/ViewControllerLoadAnimation.hpp"

namespace rc {

// A display stack: creates its displays under its own node, keeps their order (the last
// one is the active display) and plays its scene-change animation around every switch.
// The join flags belong to the stack, so it runs one switch at a time: the next load is
// started only after the previous switch has reached DidLoadView.
class ViewControllerNav : public Component {
    RC_COMPONENT(ViewControllerNav, Component)

  public:
    // The display id defaults to the display type's name.
    template <class T>
    T* LoadDisplay() {
        return LoadDisplay<T>("", true, nullptr, true);
    }
    template <class T>
    T* LoadDisplay(bool showAnim) {
        return LoadDisplay<T>("", showAnim, nullptr, true);
    }
    template <class T>
    T* LoadDisplay(std::function<void(T*)> onInit, bool deletePreUI) {
        return LoadDisplay<T>("", true, std::move(onInit), deletePreUI);
    }
    // Returns the display at once; its content loads asynchronously.
    template <class T>
    T* LoadDisplay(std::string_view displayId, bool showAnim, std::function<void(T*)> onInit,
                   bool DeletePreUI);

    // Exact run-time type: a display of a subclass of T does not match.
    template <class T>
    T* FindDisplay() const;
    template <class T>
    T* FindDisplay(std::string_view displayId) const;

    ViewController* GetPeek() const;
    // Closes the top display and reactivates the one below it.
    void GoBackToPreDC();
    void Remove(ViewController* dc);
    // Hides and deletes every display and drops the scene-change animation.
    void ReleaseAll();
    // Position in the display order, 0 when absent (panels draw at this layer).
    int GetIndex(const ViewController* dc) const;

    // The stack's own delayed-action runner, added to its node on first use.
    rc::DoActionDelay* DoActionDelay();

    // Every display created here, in creation order (never shrinks), and the display order.
    const std::vector<Ref<ViewController>>& displays() const { return m_Displays; }
    const std::vector<Ref<ViewController>>& stack() const { return m_Stack; }

    void OnDestroy() override;

    // Null plays no animation.
    Ref<ViewControllerLoadAnimation> UIChangeAnimation;
    // Raised for a display hidden because it was replaced, closed or released.
    std::function<void(ViewController*)> OnDisplayClose;
    bool animEnd = false;
    bool loadDCEnd = false;

  private:
    template <class T>
    T* CreateDisplay(const std::string& displayId);

    void RecordLoad(const std::string& displayId, bool showAnim);
    void MoveToTop(ViewController* display);
    // The activation sequence: cover, covered loading, switch, loaded, uncover.
    void ActiveDisplay(ViewController* display, ViewController* previous);
    void LoadingPhase(const Ref<ViewController>& display, const Ref<ViewController>& previous);
    void SwitchDisplay(const Ref<ViewController>& display, const Ref<ViewController>& previous);
    void Loaded(const Ref<ViewController>& display);
    // A display whose deletion is still pending gets it now, before it is shown again.
    static void DeletePending(ViewController& display);
    bool PlaysAnim(const ViewController& display) const;
    void RaiseDisplayClose(ViewController* display);

    std::vector<Ref<ViewController>> m_Displays;
    std::vector<Ref<ViewController>> m_Stack;
    std::map<std::string, bool, std::less<>> m_PlayAnim;
    Ref<rc::DoActionDelay> _mDoActionDelay;
};

template <class T>
T* ViewControllerNav::LoadDisplay(std::string_view displayId, bool showAnim,
                                  std::function<void(T*)> onInit, bool DeletePreUI) {
    static_assert(std::is_base_of_v<ViewController, T>, "displays derive from ViewController");
    const std::string id = displayId.empty() ? T::StaticType().name() : std::string(displayId);
    RecordLoad(id, showAnim);
    ViewController* previous = GetPeek();
    T* display = FindDisplay<T>(id);
    if (!display)
        display = CreateDisplay<T>(id);
    else
        MoveToTop(display);
    display->deletePreView = DeletePreUI;
    if (onInit) Guarded([&] { onInit(display); });
    ActiveDisplay(display, previous);
    return display;
}

template <class T>
T* ViewControllerNav::FindDisplay() const {
    for (const auto& entry : m_Displays) {
        ViewController* d = entry.get();
        if (d && &d->GetType() == &T::StaticType()) return static_cast<T*>(d);
    }
    return nullptr;
}

template <class T>
T* ViewControllerNav::FindDisplay(std::string_view displayId) const {
    for (const auto& entry : m_Displays) {
        ViewController* d = entry.get();
        if (d && &d->GetType() == &T::StaticType() && d->viewId() == displayId)
            return static_cast<T*>(d);
    }
    return nullptr;
}

template <class T>
T* ViewControllerNav::CreateDisplay(const std::string& displayId) {
    Node* n = Node::Create(T::StaticType().name(), &node());
    T* display = n->AddComponent<T>();
    display->setViewId(displayId);
    m_Displays.emplace_back(display);
    m_Stack.emplace_back(display);
    return display;
}

}  // namespace rc
