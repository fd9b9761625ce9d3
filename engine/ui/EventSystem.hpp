#pragma once

#include <vector>

#include "engine/core/Component.hpp"
#include "engine/ui/EventData.hpp"

namespace rc {

class BaseInputModule;

// Routes pointer input to UI handlers. The current event system (the first one enabled)
// runs its node's input module once a frame, in its Update; the others stay idle.
class EventSystem : public Component {
    RC_COMPONENT(EventSystem, Component)

  public:
    static void DeclareFields(FieldList<EventSystem>& f);

    static EventSystem* current();
    static void setCurrent(EventSystem* system);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Pixels a press must move before it becomes a drag.
    int pixelDragThreshold() const { return m_DragThreshold; }
    void setPixelDragThreshold(int pixels) { m_DragThreshold = pixels < 0 ? 0 : pixels; }

    BaseInputModule* currentInputModule() const;
    // Whether the pointer (-1 the mouse, otherwise a finger id) is over a UI object, as of
    // the last time the input module processed it.
    bool IsPointerOverGameObject(int pointerId = -1) const;
    // Every UI object under eventData.position, front-most first: by drawing layer (camera
    // order, then canvas sorting order, then hierarchy order), then by drawing order within
    // the layer, then by distance.
    void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const;

  private:
    int m_DragThreshold = 10;
};

// Turns device input into pointer events; driven by the event system on its node.
class BaseInputModule : public Component {
    RC_COMPONENT(BaseInputModule, Component)

  public:
    virtual void Process() {}
    virtual bool IsPointerOverGameObject(int pointerId) const {
        (void)pointerId;
        return false;
    }

    EventSystem* eventSystem() const { return GetComponent<EventSystem>(); }

    // The front-most valid hit of a raycast, or an empty result.
    static RaycastResult FindFirstRaycast(const std::vector<RaycastResult>& results);
    // The deepest node that is `a` or an ancestor of it and also `b` or an ancestor of it.
    static Node* FindCommonRoot(Node* a, Node* b);

  protected:
    // Sends exit events up from the old target and enter events up to the new one,
    // leaving alone the nodes both share. Static: a handler it calls may destroy the module.
    static void HandlePointerExitAndEnter(PointerEventData& data, Node* newEnterTarget);
};

}  // namespace rc
