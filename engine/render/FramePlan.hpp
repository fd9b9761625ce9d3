#pragma once

#include <vector>

#include "engine/core/Math.hpp"
#include "engine/render/Renderer.hpp"

namespace rc {

class Camera;
class Scene;

// The light every lit surface of a frame gets, from the render settings and the scene's
// directional light.
struct FrameLighting {
    bool hasLight = false;
    Vec3 toLight{0, 1, 0};  // unit vector from a surface towards the light
    Color lightColor;       // colour times intensity
    Color ambient;
    bool fog = false;
    Color fogColor;
    float fogDensity = 0;
};

// One camera's share of a frame: where it draws, what it clears and what it draws, in
// drawing order (opaque queue order nearest first, then transparent farthest first).
struct CameraPass {
    const Camera* camera = nullptr;
    bool overlay = false;  // drawn over its base camera's picture
    Rect viewport;         // screen pixels
    bool clearColor = false;
    bool clearDepth = false;
    Color background;
    Mat4 view;
    Mat4 projection;
    std::vector<DrawItem> items;
};

struct FramePlan {
    int width = 0, height = 0;  // the screen
    FrameLighting lighting;
    std::vector<CameraPass> passes;
};

struct OrderedCamera {
    Camera* camera;
    bool overlay;
};

// The scene's enabled cameras in drawing order: cameras that no other active camera
// stacks, by depth (the earliest enabled among equals), each followed by the overlays of
// its stack in list order. Every camera appears once; a stacked camera that no drawn
// camera reaches this way (its base is disabled, or it is only in the stack of another
// overlay) is drawn on its own, by its depth.
std::vector<OrderedCamera> OrderCameras(const Scene& scene);

// Everything the scene's cameras draw this frame, culled by each camera's culling mask
// and view volume and sorted. Needs no GPU: headless runs and tests build the same plan.
FramePlan BuildFramePlan(const Scene& scene);

// The lighting of a frame: render settings plus the brightest enabled directional light
// of the scene (the earliest enabled among equals).
FrameLighting CollectLighting(const Scene& scene);

}  // namespace rc
