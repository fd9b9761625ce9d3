#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/render/GLApi.hpp"
#include "engine/render/Image.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/render/Shaders.hpp"

namespace rc {

// Draws frames with OpenGL 3.3 core (or OpenGL ES 3.0) into an offscreen framebuffer of
// the screen's size, so the last finished frame can be presented to the window and read
// back for screenshots at any time. Meshes and textures are uploaded on first use and
// again when their version moves; the copies of destroyed ones are freed at the next
// frame. Every call needs the context the device was made on to be current, its
// destruction included.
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

    // Copies the last finished frame onto the default framebuffer of `width` x `height`
    // (the window's drawable), scaled when the sizes differ.
    void Present(int width, int height);
    // The last finished frame, RGBA rows bottom-up; empty before the first one.
    Image ReadFrame();
    // Frames from the next one on are drawn `scale` times wider and taller (1: the screen's
    // size); screen-pixel inputs are scaled with them.
    void SetScale(int scale);
    int scale() const { return scale_; }

    bool es() const { return es_; }
    const gl::Api& api() const { return gl_; }
    // GL_RENDERER and GL_VERSION, for the start-up log line.
    std::string description() const;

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
        TextureWrapMode wrap = TextureWrapMode::Clamp;
        FilterMode filter = FilterMode::Bilinear;
    };
    struct MeshUniforms {
        GLint model, view, projection, normalMatrix, uvTransform, texture, color, emission, lit,
            toLight, lightColor, ambient, fog, fogColor, fogDensity;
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
    GLuint meshProgram_ = 0, uiProgram_ = 0;
    MeshUniforms mu_{};
    GLint uiScreen_ = -1, uiTexture_ = -1;
    GLuint uiVao_ = 0, uiVbo_ = 0;
    GLuint white_ = 0;
    GLint maxTextureSize_ = 0;
    GLuint fbo_ = 0, colorBuffer_ = 0, depthBuffer_ = 0;
    int targetWidth_ = 0, targetHeight_ = 0;
    int frameWidth_ = 0, frameHeight_ = 0;  // screen pixels of the frame being drawn
    int scale_ = 1;
    bool haveFrame_ = false;
    int errorsLogged_ = 0;
    std::unordered_map<uint64_t, GpuMesh> meshes_;
    std::unordered_map<uint64_t, GpuTexture> textures_;
    std::vector<float> uiVertices_;
};

}  // namespace rc
