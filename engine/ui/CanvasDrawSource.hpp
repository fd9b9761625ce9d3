#pragma once

#include <vector>

#include "engine/render/Texture.hpp"

namespace rc {

class Camera;
class Canvas;
class Graphic;

// One drawing layer: a root canvas, or a nested canvas that overrides sorting, with the
// graphics below it that no other layer claims.
struct CanvasLayer {
    Canvas* canvas = nullptr;  // the canvas that gives the layer its sorting order
    Canvas* root = nullptr;    // the root canvas, which gives render mode, camera and scale
    Camera* camera = nullptr;  // null: drawn over every camera
    int sortingOrder = 0;
    float planeDistance = 0;
    std::vector<int> hierarchyPath;  // sibling indices from the scene's root, for ties
};

// The layer `canvas` draws in (its own, or the one of the canvas it is nested in).
CanvasLayer CanvasLayerOf(Canvas& canvas);
// Every layer of the enabled canvases in drawing order, back to front: first those of each
// camera (by camera depth, then the order the cameras were enabled), then the overlays.
// Within one camera or the overlay, by sorting order, then (camera canvases) farther
// plane first, then hierarchy order.
std::vector<CanvasLayer> SortedCanvasLayers();
// Whether `a` draws in front of `b` (the inverse of the drawing order above).
bool InFrontOf(const CanvasLayer& a, const CanvasLayer& b);

struct LayerGraphic {
    Graphic* graphic = nullptr;
    Canvas* owner = nullptr;  // the nearest canvas of the graphic
    int depth = 0;            // drawing order within the layer
};
// The active, enabled graphics of a layer in drawing order (hierarchy order, depth-first;
// a node's own graphics before its children).
void CollectLayerGraphics(const CanvasLayer& layer, std::vector<LayerGraphic>& out);

// What the renderer asks while it draws a frame: the UI of each camera, then the overlay.
// Before the first request of a frame the canvases are placed and laid out.
class CanvasDrawSource : public UIDrawSource {
  public:
    static CanvasDrawSource& instance();

    void DrawCanvases(const Camera* camera, UIDrawSink& sink) override;
    // The batches DrawCanvases hands over for `camera` (null: overlays), front-most last;
    // triangles in screen pixels, coloured by each graphic's tint and material, texture
    // coordinates through the material's scale and offset, runs of one texture merged.
    std::vector<UIDrawBatch> BuildBatches(const Camera* camera);

  private:
    long long updatedFrame_ = -1;
};

}  // namespace rc
