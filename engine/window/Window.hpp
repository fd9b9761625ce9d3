#pragma once

#include <memory>
#include <string>

#include "engine/window/Screen.hpp"

struct SDL_Window;

namespace rc {

struct WindowOptions {
    std::string title = "Road Chase";
    // In the desktop's coordinates; on a high-density display the drawable (and so the
    // Screen) has more pixels than this.
    int width = Screen::kDefaultWidth;
    int height = Screen::kDefaultHeight;
    bool resizable = true;
    bool highDpi = true;
    bool fullscreen = false;
    // Never shown (benchmarks and offscreen tests); it still has a context and draws.
    bool hidden = false;
    // Swap in step with the display; frame pacing for targetFrameRate happens either way.
    bool vsync = true;
    // An OpenGL ES 3.0 context instead of OpenGL 3.3 core.
    bool gles = false;
};

// An SDL window with its OpenGL context, current on the calling thread from Open until
// destruction.
class Window {
  public:
    // Null with the reason in `error` when there is no video device or no suitable context.
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string* error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* handle() const { return window_; }
    bool es() const { return es_; }
    // The size in desktop coordinates, and in pixels of the GL drawable.
    void GetSize(int& width, int& height) const;
    void GetDrawableSize(int& width, int& height) const;
    // Dots per inch of the display the window is on; 96 when SDL cannot tell.
    float dpi() const;

    bool fullscreen() const;
    // Desktop-sized full screen; false (logged) when the platform refuses.
    bool SetFullscreen(bool on);
    void Swap();

    // OpenGL entry points of the window's context.
    static void* GetProcAddress(const char* name);

  private:
    Window() = default;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool es_ = false;
};

}  // namespace rc
