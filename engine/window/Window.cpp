/*
 * Open brings up SDL video, sets the GL attributes, creates the window and then its context, and
 * hands back an owner for all of them. The order matters, because SDL reads the attributes while
 * creating the window and context. The destructor unwinds whatever was reached, and the remaining
 * methods pass through to SDL on the live window.
 */
#include "engine/window/Window.hpp"

#include <SDL.h>
#include <fmt/format.h>

#include "engine/platform/Log.hpp"

namespace rc {

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string* error) {
    auto fail = [&](const std::string& what) -> std::unique_ptr<Window> {
        if (error) *error = what + ": " + SDL_GetError();
        return nullptr;
    };
    // Touches arrive as touches and drive the mouse themselves; SDL's mouse copies of them
    // (and touch copies of the mouse) would count every press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("no video device");

    std::unique_ptr<Window> w(new Window);
    w->es_ = options.gles;
    // GL attributes are global to SDL, so values left by an earlier window are cleared first.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        options.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    // Together with the major version this asks for ES 3.0 or desktop core 3.3.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, options.gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    // The destructor releases the video subsystem only when a window exists, so this path has to
    // balance the init itself.
    if (!w->window_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail("the window cannot be created");
    }
    // From here on a failure needs no cleanup of its own: the return value, with SDL's error text,
    // is built before w is destroyed, and w's destructor does the rest.
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_)
        return fail(options.gles ? "no OpenGL ES 3.0 context" : "no OpenGL 3.3 core context");
    if (SDL_GL_MakeCurrent(w->window_, static_cast<SDL_GLContext>(w->context_)) != 0)
        return fail("the GL context cannot be made current");
    // Adaptive sync first (late frames are not held back a whole refresh), then plain.
    if (options.vsync) {
        // SDL reports an error for -1 where adaptive sync is unsupported, which leads to the plain
        // interval of 1.
        if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    } else {
        SDL_GL_SetSwapInterval(0);
    }
    return w;
}

Window::~Window() {
    // The context goes before the window it was made for, and the video subsystem last.
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

void Window::GetSize(int& width, int& height) const {
    SDL_GetWindowSize(window_, &width, &height);
}

void Window::GetDrawableSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(window_, &width, &height);
}

float Window::dpi() const {
    float ddpi = 0;
    const int display = SDL_GetWindowDisplayIndex(window_);
    // A display that reports zero counts as unknown too, so callers can divide by the result.
    if (display < 0 || SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) != 0 || ddpi <= 0)
        return Screen::kDefaultDpi;
    return ddpi;
}

bool Window::fullscreen() const {
    // SDL's desktop full-screen flag includes this bit, so the mode set by SetFullscreen is
    // recognised as well.
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

bool Window::SetFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Error(fmt::format("full screen {} refused: {}", on ? "on" : "off", SDL_GetError()));
        return false;
    }
    return true;
}

void Window::Swap() {
    SDL_GL_SwapWindow(window_);
}

void* Window::GetProcAddress(const char* name) {
    return SDL_GL_GetProcAddress(name);
}

}  // namespace rc
