#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.hpp"
#include "engine/window/FramePacer.hpp"
#include "engine/window/Window.hpp"

namespace rc {

class GLRenderDevice;
class RenderSystem;

// The windowed platform: an SDL window with its GL renderer, SDL device input and the
// frame loop on the real clock. Use:
//
//     rc::WindowHost host;
//     std::string error;
//     if (!host.Open({}, &error)) { /* no display: run headless instead */ }
//     rc::Engine engine;          // the real clock
//     host.Attach(engine);        // input, renderer and screenshots join the frame loop
//     /* build or load the scene */
//     host.Run();                 // until Application::Quit or the window is closed
//
// Each frame: SDL events feed Input (closing the window asks Application::Quit; F11
// toggles full screen; size changes update Screen), the engine ticks and its renderer
// draws, the frame is presented, and the loop sleeps out the rest of the frame's slot of
// Time::targetFrameRate (no pacing when the target is 0 or less). Screen keeps the
// drawable's size in pixels.
class WindowHost {
  public:
    WindowHost();
    ~WindowHost();
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    // False, with the reason in `error`, when there is no display or no usable OpenGL.
    bool Open(const WindowOptions& options = {}, std::string* error = nullptr);
    bool isOpen() const { return window_ != nullptr; }

    // One engine at a time; attaching another one detaches the first.
    void Attach(Engine& engine);
    void Detach();

    // Runs frames until quitting is asked for or `maxFrames` frames have run (negative: no
    // limit). Returns the frames run.
    int64_t Run(int64_t maxFrames = -1);
    // One frame of the loop.
    void RunFrame();

    // The scene as it stands, drawn once more offscreen at the screen's size times
    // `superSize` (at least 1), written as a PNG. False (logged) when it is not written.
    bool CaptureScreenshot(const std::filesystem::path& file, int superSize = 1);

    Window& window() { return *window_; }
    GLRenderDevice& device() { return *device_; }
    // Null until an engine is attached.
    RenderSystem* renderer() { return renderer_.get(); }
    // Seconds from Open to the first presented frame; negative before it.
    double firstFrameSeconds() const { return firstFrameSeconds_; }
    // Seconds from the process's launch to the first presented frame (see
    // SecondsSinceLaunch); negative before it or where the launch time cannot be read.
    double firstFrameSinceLaunchSeconds() const { return firstFrameSinceLaunchSeconds_; }

  private:
    class Events;

    void UpdateGeometry();
    void ApplyScreenRequests();
    void Present();

    std::unique_ptr<Window> window_;
    std::unique_ptr<GLRenderDevice> device_;
    std::unique_ptr<Events> events_;
    std::unique_ptr<RenderSystem> renderer_;
    Engine* engine_ = nullptr;
    SystemClock clock_;
    FramePacer pacer_{clock_};
    double openedAt_ = 0;
    double firstFrameSeconds_ = -1;
    double firstFrameSinceLaunchSeconds_ = -1;
    int sleepTimeout_ = 0;
    bool ownsCaptureBackend_ = false;
    bool ownsHapticsBackend_ = false;
    bool gameControllers_ = false;
};

}  // namespace rc
