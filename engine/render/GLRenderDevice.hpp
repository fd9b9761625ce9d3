#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/GLApi.hpp"
#include "engine/render/Image.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/render/Shaders.hpp"

namespace rc {

// Draws frames with OpenGL 3.3 core (or OpenGL ES 3.0): straight into the window's back
// buffer, or, for screenshots, into an offscreen target of the screen's size or a multiple
// of it, which can be read back. Meshes and textures are uploaded on first use and again
// when their version moves; the copies of destroyed ones are freed at the next frame.
// Every call needs the context the device was made on to be current, its destruction
// included.
class GLRenderDevice final : public RenderDevice {
  public:
    // Null, with the reason in `error`, when the context lacks an entry point or a shader
    // does not build. `es`: the context is OpenGL ES 3.
    static std::unique_ptr<GLRenderDevice> Create(gl::Api::GetProc getProc, bool es,
                                                  std::string* error);
    ~GLRenderDevice() override;
    GLRenderDevice(const GLRenderDevice&) = delete;
    GLRenderDevice& operator=(const GLRenderDevice&) = delete;

    void BeginFrame(int width, int height) override;
    void DrawPass(const CameraPass& pass, const FrameLighting& lighting) override;
    void DrawUI(const std::vector<UIDrawBatch>& batches) override;
    void EndFrame() override;

    // Where frames from the next one on go: the window's back buffer (the default), or an
    // offscreen target `scale` times the screen's width and height, screen-pixel inputs
    // scaled with it.
    void DrawToWindow() { offscreenScale_ = 0; }
    void DrawOffscreen(int scale);
    // The last frame drawn offscreen, RGBA rows bottom-up; empty when there is none.
    ImageData ReadFrame();

    bool es() const { return es_; }
    const gl::Api& api() const { return gl_; }
    // GL_RENDERER and GL_VERSION, for the start-up log line.
    std::string description() const;
    // Bytes of texture memory held on the GPU: every texture uploaded and not yet released.
    size_t textureBytes() const;

    // Compiles and links one of the engine's programs on the current context; 0 with the
    // compiler's log in `error` on failure.
    static GLuint BuildProgram(const gl::Api& gl, bool es, shaders::Program program,
                               std::string* error);

  private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
        uint64_t version = 0;
    };
    struct GpuTexture {
        GLuint name = 0;
        uint64_t version = 0;
        size_t bytes = 0;
        TextureWrapMode wrap = TextureWrapMode::Clamp;
        FilterMode filter = FilterMode::Bilinear;
        bool mipmaps = false;
    };
    struct MeshProgram {
        GLuint id = 0;
        GLint model, view, projection, normalMatrix, uvTransform, texture, color, emission, lit,
            toLight, lightColor, ambient, fog, fogColor, fogDensity;
    };
    struct PixelBox {
        GLint x, y, w, h;
    };
    struct UIProgram {
        GLuint id = 0;
        GLint screen, texture;
    };

    GLRenderDevice(const gl::Api& api, bool es) : gl_(api), es_(es) {}
    bool Init(std::string* error);
    void EnsureTarget(int width, int height);
    void FreeTarget();
    void FreeReleased();
    const GpuMesh* Upload(const Mesh& mesh);
    GLuint Bind(const Texture* texture);
    void SetScissor(const Rect& screenRect);

    gl::Api gl_;
    bool es_;
    // Without and with a texture.
    MeshProgram mesh_[2]{};
    UIProgram ui_[2]{};
    GLuint uiVao_ = 0, uiVbo_ = 0;
    GLuint white_ = 0;
    GLint maxTextureSize_ = 0;
    GLuint fbo_ = 0, colorBuffer_ = 0, depthBuffer_ = 0;
    int targetWidth_ = 0, targetHeight_ = 0;
    int frameWidth_ = 0, frameHeight_ = 0;  // screen pixels of the frame being drawn
    int drawWidth_ = 0, drawHeight_ = 0;    // pixels of the framebuffer drawn into
    GLuint drawFramebuffer_ = 0;
    int offscreenScale_ = 0;  // 0: the window
    int scale_ = 1;           // of the frame being drawn
    bool haveOffscreenFrame_ = false;
    int errorsLogged_ = 0;
    std::unordered_map<uint64_t, GpuMesh> meshes_;
    std::unordered_map<uint64_t, GpuTexture> textures_;
    std::vector<float> uiVertices_;
    // Depth clears of passes that drew no mesh, not yet made (see DrawPass).
    std::vector<PixelBox> pendingDepthClears_;
};

}  // namespace rc
