#include "engine/window/WindowHost.hpp"

#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>

#include "engine/core/Application.hpp"
#include "engine/core/ScreenCapture.hpp"
#include "engine/platform/Haptics.hpp"
#include "engine/platform/Log.hpp"
#include "engine/render/GLRenderDevice.hpp"
#include "engine/render/Image.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/window/LaunchTime.hpp"
#include "engine/window/SdlInput.hpp"

namespace rc {

// Device input at the start of every frame: SDL's queue is drained into Input, and the
// window's own events (closing, resizing, F11) are handled on the way.
class WindowHost::Events final : public EngineSystem {
  public:
    explicit Events(WindowHost& host) : host_(host) {}

    void BeginFrame() override {
        Input::BeginFrame();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT:
                    Application::Quit();
                    break;
                case SDL_WINDOWEVENT:
                    if (e.window.windowID != SDL_GetWindowID(host_.window().handle())) break;
                    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) host_.UpdateGeometry();
                    if (e.window.event == SDL_WINDOWEVENT_CLOSE) Application::Quit();
                    break;
                case SDL_KEYDOWN:
                    if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat)
                        Screen::setFullScreen(!Screen::fullScreen());
                    break;
                default:
                    break;
            }
            input.Feed(e);
        }
        host_.ApplyScreenRequests();
    }

    SdlInput input;

  private:
    WindowHost& host_;
};

WindowHost::WindowHost() = default;

WindowHost::~WindowHost() {
    Detach();
    // The controllers close before their subsystem does.
    events_.reset();
    if (gameControllers_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    // The GL objects go while their context still exists.
    device_.reset();
    window_.reset();
}

bool WindowHost::Open(const WindowOptions& options, std::string* error) {
    if (window_) return true;
    openedAt_ = clock_.Now();
    std::string why;
    window_ = Window::Open(options, &why);
    if (!window_) {
        if (error) *error = why;
        return false;
    }
    device_ = GLRenderDevice::Create(&Window::GetProcAddress, window_->es(), &why);
    if (!device_) {
        window_.reset();
        if (error) *error = "the renderer cannot start: " + why;
        return false;
    }
    // Without controller support the game still plays by pointer and keys.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
        gameControllers_ = true;
    else
        Log::Info(std::string("no game controllers: ") + SDL_GetError());
    events_ = std::make_unique<Events>(*this);
    UpdateGeometry();
    Screen::ReportFullScreen(window_->fullscreen());
    Screen::SetDpi(window_->dpi());
    Log::Info(fmt::format("window {} x {} pixels, {}", Screen::width(), Screen::height(),
                          device_->description()));
    return true;
}

void WindowHost::UpdateGeometry() {
    int w = 0, h = 0, dw = 0, dh = 0;
    window_->GetSize(w, h);
    window_->GetDrawableSize(dw, dh);
    if (dw < 1 || dh < 1) return;  // minimised
    events_->input.SetGeometry(w, h, dw, dh);
    Screen::SetSize(dw, dh);
}

void WindowHost::ApplyScreenRequests() {
    if (Screen::fullScreenChangePending()) {
        window_->SetFullscreen(!window_->fullscreen());
        Screen::ReportFullScreen(window_->fullscreen());
        UpdateGeometry();
    }
    if (Screen::sleepTimeout() != sleepTimeout_) {
        sleepTimeout_ = Screen::sleepTimeout();
        sleepTimeout_ == Screen::kNeverSleep ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver();
    }
}

void WindowHost::Attach(Engine& engine) {
    if (!window_) {
        Log::Error("WindowHost::Attach: the window is not open");
        return;
    }
    Detach();
    engine_ = &engine;
    // What Screen says is the engine's own: it is told the window's again.
    UpdateGeometry();
    Screen::ReportFullScreen(window_->fullscreen());
    Screen::SetDpi(window_->dpi());
    // Input first, so every other system and call-in of the frame sees this frame's input.
    engine.AddSystem(events_.get());
    renderer_ = std::make_unique<RenderSystem>(engine, device_.get());
    engine.AddSystem(renderer_.get());
    ScreenCapture::SetBackend([this](const std::filesystem::path& file, int superSize) {
        return CaptureScreenshot(file, superSize);
    });
    ownsCaptureBackend_ = true;
    // Haptics reach the controllers' rumble; whether to play one is the caller's to decide
    // (the settings' vibration switch).
    Haptics::SetBackend([this](HapticPattern pattern) {
        const Haptics::Rumble r = Haptics::RumbleOf(pattern);
        if (events_) events_->input.Rumble(r.low, r.high, r.milliseconds);
    });
    ownsHapticsBackend_ = true;
}

void WindowHost::Detach() {
    if (!engine_) return;
    engine_->RemoveSystem(events_.get());
    engine_->RemoveSystem(renderer_.get());
    renderer_.reset();
    engine_ = nullptr;
    if (ownsCaptureBackend_) ScreenCapture::SetBackend(nullptr);
    ownsCaptureBackend_ = false;
    if (ownsHapticsBackend_) Haptics::SetBackend(nullptr);
    ownsHapticsBackend_ = false;
}

void WindowHost::Present() {
    renderer_->FinishFrame();
    window_->Swap();
    if (firstFrameSeconds_ < 0) {
        firstFrameSeconds_ = clock_.Now() - openedAt_;
        firstFrameSinceLaunchSeconds_ = SecondsSinceLaunch();
        Log::Info(fmt::format("first frame presented {:.0f} ms after the window was asked for",
                              firstFrameSeconds_ * 1000));
        // What the player waits for: the libraries' loading and everything before the window
        // was asked for count too.
        if (firstFrameSinceLaunchSeconds_ >= 0)
            Log::Info(fmt::format("first frame presented {:.0f} ms after launch",
                                  firstFrameSinceLaunchSeconds_ * 1000));
    }
}

void WindowHost::RunFrame() {
    if (!engine_) {
        Log::Error("WindowHost::RunFrame: no engine is attached");
        return;
    }
    engine_->Tick();
    Present();
    pacer_.Wait(engine_->time().targetFrameRate);
}

int64_t WindowHost::Run(int64_t maxFrames) {
    int64_t frames = 0;
    while (engine_ && !Application::quitRequested() && (maxFrames < 0 || frames < maxFrames)) {
        RunFrame();
        ++frames;
    }
    return frames;
}

bool WindowHost::CaptureScreenshot(const std::filesystem::path& file, int superSize) {
    if (!device_ || !renderer_) {
        Log::Error("screen capture refused: no window is drawing (" + file.string() + ")");
        return false;
    }
    // The window's own frames are never copied (that would cost every frame); the scene is
    // drawn once more, offscreen, as it stands.
    device_->DrawOffscreen(std::max(1, superSize));
    renderer_->DrawSnapshot();
    const ImageData image = device_->ReadFrame();
    device_->DrawToWindow();
    if (image.pixels.empty()) {
        Log::Error("screen capture failed: the frame could not be read back (" + file.string() +
                   ")");
        return false;
    }
    return WritePng(file, image.width, image.height, image.pixels.data(), false);
}

}  // namespace rc
