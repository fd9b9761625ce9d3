#pragma once

#include <vector>

#include "engine/render/FramePlan.hpp"
#include "engine/render/Texture.hpp"

namespace rc {

// What one frame cost the device.
struct RenderStats {
    int passes = 0;
    int drawCalls = 0;  // mesh draws plus UI draws
    int triangles = 0;
    int uiBatches = 0;
};

// Where frames go: the GL device in a window, the null device headless. A frame is
// BeginFrame, any number of passes and UI layers in drawing order, EndFrame.
class RenderDevice {
  public:
    virtual ~RenderDevice() = default;
    // `width` x `height` is the screen the plan was made for.
    virtual void BeginFrame(int width, int height) = 0;
    virtual void DrawPass(const CameraPass& pass, const FrameLighting& lighting) = 0;
    // Triangles in screen pixels over everything drawn so far.
    virtual void DrawUI(const std::vector<UIDrawBatch>& batches) = 0;
    virtual void EndFrame() = 0;

    // The frame being drawn, or the last one once it has ended.
    const RenderStats& stats() const { return stats_; }

  protected:
    RenderStats stats_;
};

// Draws nothing; counts what a GPU device would have been asked to draw (one call per
// item and per non-empty UI batch), so headless runs report the same frame costs.
class NullRenderDevice final : public RenderDevice {
  public:
    void BeginFrame(int width, int height) override;
    void DrawPass(const CameraPass& pass, const FrameLighting& lighting) override;
    void DrawUI(const std::vector<UIDrawBatch>& batches) override;
    void EndFrame() override {}
};

}  // namespace rc
