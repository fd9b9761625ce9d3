/*
 * Counts work instead of drawing: BeginFrame zeroes the totals and the draw calls add to them
 * until the next frame begins.
 */
#include "engine/render/RenderDevice.hpp"

namespace rc {

void NullRenderDevice::BeginFrame(int, int) {
    stats_ = {};
}

void NullRenderDevice::DrawPass(const CameraPass& pass, const FrameLighting&) {
    ++stats_.passes;
    for (const DrawItem& item : pass.items) {
        ++stats_.drawCalls;
        stats_.triangles += static_cast<int>(item.mesh->triangles().size() / 3);
    }
}

void NullRenderDevice::DrawUI(const std::vector<UIDrawBatch>& batches) {
    for (const UIDrawBatch& b : batches) {
        // Fewer than three vertices make no triangle, so such a batch counts as nothing.
        if (b.vertices.size() < 3) continue;
        ++stats_.uiBatches;
        ++stats_.drawCalls;
        stats_.triangles += static_cast<int>(b.vertices.size() / 3);
    }
}

}  // namespace rc
