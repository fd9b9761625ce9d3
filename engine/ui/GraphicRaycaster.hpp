#pragma once

#include "engine/ui/EventSystem.hpp"

namespace rc {

class Canvas;

// Raycasts the graphics of the canvas on its node: those whose nearest canvas it is (a
// nested canvas needs a raycaster of its own). A graphic is hit when it is a raycast
// target, drawn, and the point falls inside its rectangle; with ignoreReversedGraphics,
// graphics turned away from the viewer are skipped. Hits come front-most first.
class GraphicRaycaster : public BaseRaycaster {
    RC_COMPONENT(GraphicRaycaster, BaseRaycaster)

  public:
    static void DeclareFields(FieldList<GraphicRaycaster>& f);

    bool ignoreReversedGraphics() const { return m_IgnoreReversedGraphics; }
    void setIgnoreReversedGraphics(bool value) { m_IgnoreReversedGraphics = value; }

    void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) override;
    Camera* eventCamera() const override;
    bool GetLayer(CanvasLayer& layer) const override;

  private:
    Canvas* canvas() const;

    bool m_IgnoreReversedGraphics = true;
};

}  // namespace rc
