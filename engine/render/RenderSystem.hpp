#pragma once

#include <memory>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/render/Texture.hpp"

namespace rc {

// The renderer in the frame loop. At the end of every frame it builds the frame plan of
// the engine's scene and hands it to its device camera by camera; after each camera it
// asks the UI source (when one is set) for the canvases of that camera, and after the
// last camera for the overlay canvases.
//
// It is also the UI's draw sink (`current()`): batches handed to DrawUI while the
// renderer asks for them are drawn at once, in that place; batches handed over at any
// other time of the frame are drawn over everything when the frame is finished
// (FinishFrame, which the window host calls before it presents), in the order given.
class RenderSystem final : public EngineSystem, public UIDrawSink {
  public:
    // Without a device, frames go to a null device of its own (headless). The device must
    // outlive the system.
    explicit RenderSystem(Engine& engine, RenderDevice* device = nullptr);
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    // The newest live render system: the sink the UI draws into.
    static RenderSystem* current();

    void BeginFrame() override;
    void EndFrame() override;
    void DrawUI(const std::vector<UIDrawBatch>& batches) override;
    // Draws the UI handed over outside the camera passes and ends the device's frame.
    // Does nothing when no frame is open; a frame left open is finished by the next
    // BeginFrame.
    void FinishFrame();
    // Draws a complete frame of the scene as it stands now, with the UI handed over so far
    // this frame, which stays queued for the frame in progress (screenshots at another
    // size). A frame left open is finished first.
    void DrawSnapshot();

    void SetUISource(UIDrawSource* source) { uiSource_ = source; }
    UIDrawSource* uiSource() const { return uiSource_; }

    RenderDevice& device() { return *device_; }
    // The costs of the last finished frame.
    const RenderStats& lastFrameStats() const { return lastStats_; }
    // The plan of the last frame drawn (kept for diagnostics and tests).
    const FramePlan& lastPlan() const { return plan_; }

  private:
    void DrawPasses();

    Engine& engine_;
    std::unique_ptr<RenderDevice> ownDevice_;
    RenderDevice* device_;
    UIDrawSource* uiSource_ = nullptr;
    FramePlan plan_;
    std::vector<UIDrawBatch> pendingUI_;
    bool frameOpen_ = false;
    bool drawingPasses_ = false;
    RenderStats lastStats_;
};

}  // namespace rc
