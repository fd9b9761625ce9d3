/*
 * Draws the scene in EndFrame but leaves the device's frame open, so UI handed over later can
 * still go on top before FinishFrame closes it. EndFrame and DrawSnapshot finish an open frame
 * before they start another, and BeginFrame finishes one the host left open. frameOpen_ and
 * pendingUI_ carry this state between the calls.
 */
#include "engine/render/RenderSystem.hpp"

#include <vector>

#include "engine/platform/Context.hpp"

namespace rc {

namespace {
// Live systems, newest last; any of them may go first.
struct LiveState {
    std::vector<RenderSystem*> systems;
};
std::vector<RenderSystem*>& live() {
    return Context::Current<LiveState>().systems;
}
}  // namespace

RenderSystem::RenderSystem(Engine& engine, RenderDevice* device)
    : engine_(engine),
      ownDevice_(device ? nullptr : std::make_unique<NullRenderDevice>()),
      device_(device ? device : ownDevice_.get()) {
    live().push_back(this);
}

RenderSystem::~RenderSystem() {
    std::erase(live(), this);
}

RenderSystem* RenderSystem::current() {
    return live().empty() ? nullptr : live().back();
}

void RenderSystem::BeginFrame() {
    if (frameOpen_) FinishFrame();
    // Drops batches that were queued while no frame was open, which FinishFrame has not cleared.
    pendingUI_.clear();
}

void RenderSystem::DrawPasses() {
    plan_ = BuildFramePlan(engine_.scene());
    device_->BeginFrame(plan_.width, plan_.height);
    // While this is set, DrawUI sends batches straight to the device, so a camera's canvases land
    // before the next camera's pass.
    drawingPasses_ = true;
    for (const CameraPass& pass : plan_.passes) {
        device_->DrawPass(pass, plan_.lighting);
        if (uiSource_) uiSource_->DrawCanvases(pass.camera, *this);
    }
    if (uiSource_) uiSource_->DrawCanvases(nullptr, *this);
    drawingPasses_ = false;
}

void RenderSystem::EndFrame() {
    if (frameOpen_) FinishFrame();
    DrawPasses();
    frameOpen_ = true;
}

void RenderSystem::DrawSnapshot() {
    if (frameOpen_) FinishFrame();
    DrawPasses();
    if (!pendingUI_.empty()) device_->DrawUI(pendingUI_);
    // The snapshot's own cost is not copied to lastStats_.
    device_->EndFrame();
}

void RenderSystem::DrawUI(const std::vector<UIDrawBatch>& batches) {
    if (drawingPasses_)
        device_->DrawUI(batches);
    else
        pendingUI_.insert(pendingUI_.end(), batches.begin(), batches.end());
}

void RenderSystem::FinishFrame() {
    if (!frameOpen_) return;
    if (!pendingUI_.empty()) device_->DrawUI(pendingUI_);
    pendingUI_.clear();
    device_->EndFrame();
    frameOpen_ = false;
    lastStats_ = device_->stats();
}

}  // namespace rc
