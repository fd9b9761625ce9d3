/*
 * Draws camera passes and UI batches with OpenGL, either to the window or to an offscreen target
 * that can be read back. A frame starts with BeginFrame, which fixes the sizes, the scale and the
 * framebuffer that DrawPass and DrawUI use, and closes with EndFrame; the context has to be
 * current throughout. Meshes and textures are uploaded when first drawn, cached by id and sent
 * again when their version changes; released ids are freed at the next BeginFrame. One white pixel
 * stands in for a missing texture and also tells the drawing code to pick the untextured program.
 */
#include "engine/render/GLRenderDevice.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/platform/Log.hpp"
#include "engine/render/GpuResourceIds.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/Shaders.hpp"

namespace rc {

namespace {

// 3 + 3 + 2 + 4 floats, a stride of 48 bytes. The order has to match both the values written and
// the attribute offsets set in Upload.
constexpr int kMeshFloats = 12;  // position, normal, uv, colour
// 2 + 2 + 4 floats, a stride of 32 bytes. DrawUI writes this order and Init describes it to the
// vertex array.
constexpr int kUIFloats = 8;     // position, uv, colour
constexpr int kMaxErrorLines = 5;

GLint Round(float v) {
    return static_cast<GLint>(std::lround(v));
}

std::string ShaderLog(const gl::Api& gl, GLuint shader) {
    GLint length = 0;
    gl.GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the terminating zero and is 0 when there is no log, so the buffer
    // gets at least one byte. Returning through c_str() drops the terminator from the string.
    std::string log(static_cast<size_t>(std::max(length, 1)), '\0');
    gl.GetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    return log.c_str();
}

std::string ProgramLog(const gl::Api& gl, GLuint program) {
    GLint length = 0;
    gl.GetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<size_t>(std::max(length, 1)), '\0');
    gl.GetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
    return log.c_str();
}

// Returns a shader the caller has to delete, or 0 with the compiler's log in `error`; a shader
// that failed is deleted here.
GLuint Compile(const gl::Api& gl, GLenum kind, const std::string& source, std::string* error) {
    const GLuint shader = gl.CreateShader(kind);
    const char* text = source.c_str();
    gl.ShaderSource(shader, 1, &text, nullptr);
    gl.CompileShader(shader);
    GLint ok = GL_FALSE;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        if (error) *error = ShaderLog(gl, shader);
        gl.DeleteShader(shader);
        return 0;
    }
    return shader;
}

// The inverse transpose of the upper 3 x 3 of `m`, column-major: carries normals through
// non-uniform scale.
void NormalMatrix(const Mat4& m, float out[9]) {
    const Mat4 inv = m.inverse();
    // `m` is column-major, so inv.m[row * 4 + col] is the element at row `col`, column `row`:
    // reading it that way does the transposing. A scale of 2 along x gives 0.5 in the first slot,
    // which tilts normals away from the stretched axis as the surface demands.
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) out[col * 3 + row] = inv.m[row * 4 + col];
}

// Determinant of the upper 3 x 3. DrawPass uses only its sign: a scale of (-1, 1, 1) gives -1, a
// mirroring, while (-1, -1, 1) gives 1, a plain half turn.
float Determinant3(const Mat4& m) {
    const float* a = m.m;
    return a[0] * (a[5] * a[10] - a[9] * a[6]) - a[4] * (a[1] * a[10] - a[9] * a[2]) +
           a[8] * (a[1] * a[6] - a[5] * a[2]);
}

}  // namespace

GLuint GLRenderDevice::BuildProgram(const gl::Api& gl, bool es, shaders::Program which,
                                    std::string* error) {
    std::string log;
    const GLuint vs =
        Compile(gl, GL_VERTEX_SHADER, shaders::Source(which, shaders::Stage::Vertex, es), &log);
    if (!vs) {
        if (error) *error = "vertex shader: " + log;
        return 0;
    }
    const GLuint fs =
        Compile(gl, GL_FRAGMENT_SHADER, shaders::Source(which, shaders::Stage::Fragment, es), &log);
    if (!fs) {
        gl.DeleteShader(vs);
        if (error) *error = "fragment shader: " + log;
        return 0;
    }
    const GLuint p = gl.CreateProgram();
    gl.AttachShader(p, vs);
    gl.AttachShader(p, fs);
    gl.LinkProgram(p);
    // GL only marks an attached shader for deletion, so the linked program keeps working and the
    // shaders go away with it. Doing this before the link check covers the failure path too.
    gl.DeleteShader(vs);
    gl.DeleteShader(fs);
    GLint ok = GL_FALSE;
    gl.GetProgramiv(p, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        if (error) *error = "link: " + ProgramLog(gl, p);
        gl.DeleteProgram(p);
        return 0;
    }
    return p;
}

std::unique_ptr<GLRenderDevice> GLRenderDevice::Create(gl::Api::GetProc getProc, bool es,
                                                       std::string* error) {
    gl::Api api;
    std::string missing;
    if (!api.Load(getProc, &missing)) {
        if (error) *error = "the GL context has no " + missing;
        return nullptr;
    }
    // From here the destructor does the cleaning up: when Init fails halfway, returning null
    // destroys the device and frees whatever it had made.
    std::unique_ptr<GLRenderDevice> device(new GLRenderDevice(api, es));
    if (!device->Init(error)) return nullptr;
    return device;
}

bool GLRenderDevice::Init(std::string* error) {
    // Comes before anything that can fail, because the destructor calls RemoveListener however far
    // Init got.
    GpuResourceIds::AddListener();
    std::string log;
    auto loc = [&](GLuint p, const char* name) { return gl_.GetUniformLocation(p, name); };
    // Index 0 holds the plain programs and index 1 the textured ones; DrawPass and DrawUI choose
    // by the same index.
    for (int textured = 0; textured < 2; ++textured) {
        MeshProgram& m = mesh_[textured];
        m.id = BuildProgram(
            gl_, es_, textured ? shaders::Program::MeshTextured : shaders::Program::Mesh, &log);
        if (!m.id) {
            if (error) *error = "mesh program: " + log;
            return false;
        }
        // A uniform the program does not use gets location -1, which the glUniform calls ignore,
        // so both variants can share one set of lookups and one drawing path.
        m.model = loc(m.id, "uModel");
        m.view = loc(m.id, "uView");
        m.projection = loc(m.id, "uProjection");
        m.normalMatrix = loc(m.id, "uNormalMatrix");
        m.uvTransform = loc(m.id, "uUvTransform");
        m.texture = loc(m.id, "uTexture");
        m.color = loc(m.id, "uColor");
        m.emission = loc(m.id, "uEmission");
        m.lit = loc(m.id, "uLit");
        m.toLight = loc(m.id, "uToLight");
        m.lightColor = loc(m.id, "uLightColor");
        m.ambient = loc(m.id, "uAmbient");
        m.fog = loc(m.id, "uFog");
        m.fogColor = loc(m.id, "uFogColor");
        m.fogDensity = loc(m.id, "uFogDensity");
        gl_.UseProgram(m.id);
        // Samplers belong to the program, so setting them once is enough. Unit 0 is the one
        // DrawPass and DrawUI make active before they bind textures.
        gl_.Uniform1i(m.texture, 0);

        UIProgram& u = ui_[textured];
        u.id = BuildProgram(gl_, es_,
                            textured ? shaders::Program::UITextured : shaders::Program::UI, &log);
        if (!u.id) {
            if (error) *error = "UI program: " + log;
            return false;
        }
        u.screen = loc(u.id, "uScreen");
        u.texture = loc(u.id, "uTexture");
        gl_.UseProgram(u.id);
        gl_.Uniform1i(u.texture, 0);
    }
    gl_.UseProgram(0);

    gl_.GetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);
    // Bind returns this texture for whatever it cannot use, and callers compare against its name
    // to learn that.
    gl_.GenTextures(1, &white_);
    gl_.BindTexture(GL_TEXTURE_2D, white_);
    const uint8_t white[4] = {255, 255, 255, 255};
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    gl_.GenVertexArrays(1, &uiVao_);
    gl_.GenBuffers(1, &uiVbo_);
    // The vertex array remembers the buffer and layout of each attribute, so DrawUI only binds it
    // and refills the same buffer. The offsets are 0 bytes for position, 8 for uv and 16 for
    // colour.
    gl_.BindVertexArray(uiVao_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    const auto stride = static_cast<GLsizei>(kUIFloats * sizeof(float));
    gl_.EnableVertexAttribArray(0);
    gl_.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    gl_.EnableVertexAttribArray(1);
    gl_.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(2 * sizeof(float)));
    gl_.EnableVertexAttribArray(2);
    gl_.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(4 * sizeof(float)));
    gl_.BindVertexArray(0);

    gl_.CullFace(GL_BACK);
    gl_.DepthFunc(GL_LEQUAL);
    // Alpha has its own source factor of 1 so that blending over an opaque picture leaves it
    // opaque: 0.5 over 1 gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.25 + 0.5 =
    // 0.75.
    gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (const GLenum e = gl_.GetError(); e != GL_NO_ERROR) {
        if (error) *error = fmt::format("GL error 0x{:x} while setting up", e);
        return false;
    }
    return true;
}

// Needs the context to be current. It also runs after a failed Init, when some of the names are
// still 0.
GLRenderDevice::~GLRenderDevice() {
    for (auto& [id, m] : meshes_) {
        gl_.DeleteVertexArrays(1, &m.vao);
        gl_.DeleteBuffers(1, &m.vbo);
        gl_.DeleteBuffers(1, &m.ibo);
    }
    for (auto& [id, t] : textures_) gl_.DeleteTextures(1, &t.name);
    FreeTarget();
    if (uiVao_) gl_.DeleteVertexArrays(1, &uiVao_);
    if (uiVbo_) gl_.DeleteBuffers(1, &uiVbo_);
    if (white_) gl_.DeleteTextures(1, &white_);
    for (int i = 0; i < 2; ++i) {
        if (mesh_[i].id) gl_.DeleteProgram(mesh_[i].id);
        if (ui_[i].id) gl_.DeleteProgram(ui_[i].id);
    }
    GpuResourceIds::RemoveListener();
}

std::string GLRenderDevice::description() const {
    auto text = [&](GLenum name) {
        const auto* s = reinterpret_cast<const char*>(gl_.GetString(name));
        return std::string(s ? s : "?");
    };
    return text(GL_RENDERER) + ", " + text(GL_VERSION);
}

void GLRenderDevice::DrawOffscreen(int scale) {
    // At least 1, so after this call BeginFrame draws to the offscreen target. The new scale
    // counts from the next BeginFrame.
    offscreenScale_ = std::max(1, scale);
}

void GLRenderDevice::FreeTarget() {
    if (fbo_) gl_.DeleteFramebuffers(1, &fbo_);
    if (colorBuffer_) gl_.DeleteRenderbuffers(1, &colorBuffer_);
    if (depthBuffer_) gl_.DeleteRenderbuffers(1, &depthBuffer_);
    fbo_ = colorBuffer_ = depthBuffer_ = 0;
    targetWidth_ = targetHeight_ = 0;
    // The picture is gone with its buffers, so ReadFrame returns an empty image until another
    // offscreen frame ends.
    haveOffscreenFrame_ = false;
}

void GLRenderDevice::EnsureTarget(int width, int height) {
    // Storage is made again only when the size changes; otherwise the buffers are reused from
    // frame to frame.
    if (fbo_ && width == targetWidth_ && height == targetHeight_) return;
    FreeTarget();
    gl_.GenFramebuffers(1, &fbo_);
    gl_.GenRenderbuffers(1, &colorBuffer_);
    gl_.GenRenderbuffers(1, &depthBuffer_);
    gl_.BindRenderbuffer(GL_RENDERBUFFER, colorBuffer_);
    gl_.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    gl_.BindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
    gl_.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                colorBuffer_);
    gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                depthBuffer_);
    if (gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error(fmt::format("the {} x {} frame buffer is incomplete", width, height));
    targetWidth_ = width;
    targetHeight_ = height;
}

void GLRenderDevice::FreeReleased() {
    // A released id does not say whether it was a mesh or a texture, so both caches are searched.
    // One that was never uploaded here is in neither and is passed over.
    for (uint64_t id : GpuResourceIds::TakeReleased()) {
        if (auto m = meshes_.find(id); m != meshes_.end()) {
            gl_.DeleteVertexArrays(1, &m->second.vao);
            gl_.DeleteBuffers(1, &m->second.vbo);
            gl_.DeleteBuffers(1, &m->second.ibo);
            meshes_.erase(m);
        }
        if (auto t = textures_.find(id); t != textures_.end()) {
            gl_.DeleteTextures(1, &t->second.name);
            textures_.erase(t);
        }
    }
}

void GLRenderDevice::BeginFrame(int width, int height) {
    FreeReleased();
    pendingDepthClears_.clear();
    stats_ = {};
    frameWidth_ = std::max(1, width);
    frameHeight_ = std::max(1, height);
    // The scale enlarges the picture and not the layout: a frame of 800 x 600 at scale 2 is drawn
    // into 1600 x 1200 pixels while viewports and clips stay in 800 x 600 units.
    scale_ = std::max(1, offscreenScale_);
    drawWidth_ = frameWidth_ * scale_;
    drawHeight_ = frameHeight_ * scale_;
    if (offscreenScale_ > 0) {
        EnsureTarget(drawWidth_, drawHeight_);
        drawFramebuffer_ = fbo_;
    } else {
        drawFramebuffer_ = 0;
    }
    gl_.BindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer_);
    // glClear obeys the scissor and the write masks, so all of them are opened up before the clear
    // below.
    gl_.Disable(GL_SCISSOR_TEST);
    gl_.Viewport(0, 0, drawWidth_, drawHeight_);
    gl_.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl_.DepthMask(GL_TRUE);
    // Whatever a camera with depth-only clearing leaves uncovered reads as black, not as an
    // older frame.
    gl_.ClearColor(0, 0, 0, 1);
    gl_.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GLRenderDevice::SetScissor(const Rect& r) {
    const float s = static_cast<float>(scale_);
    // Rounds the edges and derives the size from them, so rectangles that touch still touch after
    // scaling. With `s` at 1, x = 0.5 and width 1 give edges 1 and 2, a width of 1.
    const GLint x0 = Round(r.x * s), y0 = Round(r.y * s);
    const GLint x1 = Round((r.x + r.width) * s), y1 = Round((r.y + r.height) * s);
    gl_.Scissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

const GLRenderDevice::GpuMesh* GLRenderDevice::Upload(const Mesh& mesh) {
    // A new mesh gets an empty entry here and its GL names below; an old one keeps its names, and
    // a changed version only refills the buffers. The result points into the cache, so it is good
    // until FreeReleased erases the entry.
    auto [it, fresh] = meshes_.try_emplace(mesh.id());
    GpuMesh& g = it->second;
    if (!fresh && g.version == mesh.version()) return &g;
    if (fresh) {
        gl_.GenVertexArrays(1, &g.vao);
        gl_.GenBuffers(1, &g.vbo);
        gl_.GenBuffers(1, &g.ibo);
    }
    const auto& p = mesh.vertices();
    const auto& n = mesh.normals();
    const auto& uv = mesh.uv();
    const auto& colors = mesh.colors();
    std::vector<float> data(p.size() * kMeshFloats);
    for (size_t i = 0; i < p.size(); ++i) {
        float* v = data.data() + i * kMeshFloats;
        // Attribute lists may be shorter than the vertex list: with 4 vertices and 2 normals, the
        // last two point up. Missing uvs are zero and missing colours white, which leaves the
        // material's colour unchanged when multiplied.
        const Vec3 normal = i < n.size() ? n[i] : Vec3::up();
        const Vec2 t = i < uv.size() ? uv[i] : Vec2{};
        const Color c = i < colors.size() ? colors[i] : Color::white();
        const float values[kMeshFloats] = {p[i].x, p[i].y, p[i].z, normal.x, normal.y, normal.z,
                                           t.x,    t.y,    c.r,    c.g,      c.b,      c.a};
        std::copy(values, values + kMeshFloats, v);
    }
    // Triangles that name a vertex the mesh does not have are left out.
    std::vector<uint32_t> indices;
    const auto& tris = mesh.triangles();
    indices.reserve(tris.size());
    // Indices that do not fill a triangle are dropped: with 7 of them the loop takes 0 and 3 and
    // stops at 6.
    for (size_t i = 0; i + 2 < tris.size(); i += 3)
        if (tris[i] < p.size() && tris[i + 1] < p.size() && tris[i + 2] < p.size())
            indices.insert(indices.end(), {tris[i], tris[i + 1], tris[i + 2]});
    // Has to come before the index buffer is bound, because that binding is stored in the vertex
    // array and DrawPass relies on it when it binds the array alone.
    gl_.BindVertexArray(g.vao);
    gl_.BindBuffer(GL_ARRAY_BUFFER, g.vbo);
    gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)),
                   data.data(), GL_STATIC_DRAW);
    gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                   GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(kMeshFloats * sizeof(float));
    // Byte offsets within a vertex are 0 for position, 12 for normal, 24 for uv and 32 for colour.
    gl_.EnableVertexAttribArray(0);
    gl_.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    gl_.EnableVertexAttribArray(1);
    gl_.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(3 * sizeof(float)));
    gl_.EnableVertexAttribArray(2);
    gl_.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(6 * sizeof(float)));
    gl_.EnableVertexAttribArray(3);
    gl_.VertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(8 * sizeof(float)));
    // May be 0, for an empty mesh or one with no valid triangle; DrawPass then skips the item.
    g.indexCount = static_cast<GLsizei>(indices.size());
    g.version = mesh.version();
    return &g;
}

size_t GLRenderDevice::textureBytes() const {
    size_t total = 0;
    for (const auto& [id, g] : textures_) total += g.bytes;
    return total;
}

GLuint GLRenderDevice::Bind(const Texture* texture) {
    GLuint name = white_;
    // Four bytes per pixel, computed in size_t. Pixel data of any other length falls back to
    // white, because TexImage2D would read exactly this many bytes.
    const size_t expected =
        texture ? static_cast<size_t>(texture->width()) * static_cast<size_t>(texture->height()) * 4
                : 0;
    if (texture && texture->width() > 0 && texture->height() > 0 &&
        texture->width() <= maxTextureSize_ && texture->height() <= maxTextureSize_ &&
        texture->pixels().size() == expected) {
        auto [it, fresh] = textures_.try_emplace(texture->id());
        GpuTexture& g = it->second;
        if (fresh) gl_.GenTextures(1, &g.name);
        gl_.BindTexture(GL_TEXTURE_2D, g.name);
        // Switching mipmaps also counts as a change: turning them on needs the smaller levels,
        // which only this path generates.
        const bool reupload =
            fresh || g.version != texture->version() || g.mipmaps != texture->mipmaps;
        if (reupload) {
            gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
            gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0,
                           GL_RGBA, GL_UNSIGNED_BYTE, texture->pixels().data());
            // The smaller levels sum to a third of the image.
            if (texture->mipmaps) gl_.GenerateMipmap(GL_TEXTURE_2D);
            g.version = texture->version();
            // A 256 x 256 image counts 262144 bytes, or 262144 + 87381 = 349525 with mipmaps.
            // textureBytes adds these up.
            g.bytes = texture->mipmaps ? expected + expected / 3 : expected;
        }
        // A change of wrap or filter alone only sets parameters and leaves the pixels where they
        // are.
        if (reupload || g.wrap != texture->wrapMode || g.filter != texture->filterMode) {
            const GLint wrap =
                texture->wrapMode == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
            const bool point = texture->filterMode == FilterMode::Point;
            const GLint filter = point ? GL_NEAREST : GL_LINEAR;
            // Only the minifying filter has mipmap modes; magnifying takes the plain one.
            const GLint minFilter = !texture->mipmaps ? filter
                                    : point           ? GL_NEAREST_MIPMAP_NEAREST
                                                      : GL_LINEAR_MIPMAP_LINEAR;
            gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
            gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
            gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
            gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
            g.wrap = texture->wrapMode;
            g.filter = texture->filterMode;
            g.mipmaps = texture->mipmaps;
        }
        return g.name;
    }
    gl_.BindTexture(GL_TEXTURE_2D, name);
    return name;
}

void GLRenderDevice::DrawPass(const CameraPass& pass, const FrameLighting& l) {
    ++stats_.passes;
    gl_.BindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer_);
    const float s = static_cast<float>(scale_);
    // Edges are rounded before the size is taken, so split screens meet without a gap. At scale 1,
    // a width of 101 cut at 50.5 gives one viewport from 0 with width 51 and one from 51 with
    // width 50.
    const GLint x0 = Round(pass.viewport.x * s), y0 = Round(pass.viewport.y * s);
    const GLint w = Round((pass.viewport.x + pass.viewport.width) * s) - x0;
    const GLint h = Round((pass.viewport.y + pass.viewport.height) * s) - y0;
    if (w <= 0 || h <= 0) return;
    gl_.Viewport(x0, y0, w, h);
    // The viewport does not limit glClear, so the scissor confines the clears to this camera's
    // rectangle.
    gl_.Enable(GL_SCISSOR_TEST);
    gl_.DepthMask(GL_TRUE);
    const PixelBox box{x0, y0, w, h};
    // Depth is only read by the meshes of a pass, never by the UI: the depth clear of a
    // pass that draws no mesh (an overlay camera of the UI) waits for the next pass that
    // does, and is dropped when that pass clears the same pixels itself. A software
    // rasteriser pays for each clear of the whole screen.
    const bool drawsMeshes = !pass.items.empty();
    if (drawsMeshes) {
        for (const PixelBox& p : pendingDepthClears_) {
            // A waiting clear is dropped only if it lies wholly inside a box this pass clears. One
            // of 800 x 600 survives a pass covering the left 400 pixels and is carried out first.
            if (pass.clearDepth && p.x >= x0 && p.y >= y0 && p.x + p.w <= x0 + w &&
                p.y + p.h <= y0 + h)
                continue;
            gl_.Scissor(p.x, p.y, p.w, p.h);
            gl_.Clear(GL_DEPTH_BUFFER_BIT);
        }
        pendingDepthClears_.clear();
    } else if (pass.clearDepth) {
        pendingDepthClears_.push_back(box);
    }
    GLbitfield clear = 0;
    if (pass.clearColor) {
        const Color& c = pass.background;
        gl_.ClearColor(c.r, c.g, c.b, 1);
        clear |= GL_COLOR_BUFFER_BIT;
    }
    if (pass.clearDepth && drawsMeshes) clear |= GL_DEPTH_BUFFER_BIT;
    gl_.Scissor(box.x, box.y, box.w, box.h);
    if (clear) gl_.Clear(clear);
    gl_.Disable(GL_SCISSOR_TEST);
    if (!drawsMeshes) return;

    const Color light = l.hasLight ? l.lightColor : Color::black();
    // Uniforms belong to a program and the items may use either one, so both get the values of the
    // pass up front.
    for (const MeshProgram& m : mesh_) {
        gl_.UseProgram(m.id);
        gl_.UniformMatrix4fv(m.view, 1, GL_FALSE, pass.view.m);
        gl_.UniformMatrix4fv(m.projection, 1, GL_FALSE, pass.projection.m);
        gl_.Uniform3f(m.toLight, l.toLight.x, l.toLight.y, l.toLight.z);
        gl_.Uniform3f(m.lightColor, light.r, light.g, light.b);
        gl_.Uniform3f(m.ambient, l.ambient.r, l.ambient.g, l.ambient.b);
        gl_.Uniform3f(m.fogColor, l.fogColor.r, l.fogColor.g, l.fogColor.b);
        gl_.Uniform1f(m.fogDensity, l.fogDensity);
    }
    // The loop above left the second program in use.
    const MeshProgram* current = &mesh_[1];
    gl_.ActiveTexture(GL_TEXTURE0);
    gl_.Enable(GL_DEPTH_TEST);

    // -1 equals neither 0 nor 1, so the first item drawn sets each state whatever was left behind;
    // after that GL is called only on a change.
    int blendState = -1, cullState = -1, frontState = -1;
    for (const DrawItem& item : pass.items) {
        const GpuMesh* mesh = Upload(*item.mesh);
        if (mesh->indexCount == 0) continue;
        if (const int blend = item.transparent ? 1 : 0; blend != blendState) {
            blend ? gl_.Enable(GL_BLEND) : gl_.Disable(GL_BLEND);
            // Transparent items are tested against depth but do not write it, so they never hide
            // one another.
            gl_.DepthMask(blend ? GL_FALSE : GL_TRUE);
            blendState = blend;
        }
        if (const int cull = item.cullBackFaces ? 1 : 0; cull != cullState) {
            cull ? gl_.Enable(GL_CULL_FACE) : gl_.Disable(GL_CULL_FACE);
            cullState = cull;
        }
        // Front faces wind clockwise on screen; a mirroring transform turns them round.
        if (const int front = Determinant3(item.model) < 0 ? 1 : 0; front != frontState) {
            gl_.FrontFace(front ? GL_CCW : GL_CW);
            frontState = front;
        }
        // Bind also leaves the texture bound for the draw, so it has to run for each item, not
        // just when the program might change.
        const bool textured = Bind(item.texture) != white_;
        if (const MeshProgram* m = &mesh_[textured ? 1 : 0]; m != current) {
            gl_.UseProgram(m->id);
            current = m;
        }
        float normal[9];
        NormalMatrix(item.model, normal);
        const MeshProgram& m = *current;
        gl_.UniformMatrix4fv(m.model, 1, GL_FALSE, item.model.m);
        gl_.UniformMatrix3fv(m.normalMatrix, 1, GL_FALSE, normal);
        gl_.Uniform4f(m.uvTransform, item.uvTransform.x, item.uvTransform.y, item.uvTransform.z,
                      item.uvTransform.w);
        gl_.Uniform4f(m.color, item.color.r, item.color.g, item.color.b, item.color.a);
        gl_.Uniform3f(m.emission, item.emission.r, item.emission.g, item.emission.b);
        gl_.Uniform1i(m.lit, item.lit ? 1 : 0);
        gl_.Uniform1i(m.fog, l.fog && item.fogged ? 1 : 0);
        gl_.BindVertexArray(mesh->vao);
        gl_.DrawElements(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
        stats_.triangles += mesh->indexCount / 3;
    }
    gl_.BindVertexArray(0);
    gl_.Disable(GL_BLEND);
    gl_.Disable(GL_CULL_FACE);
    // A transparent item may have switched depth writes off, and depth clears obey that mask.
    gl_.DepthMask(GL_TRUE);
}

void GLRenderDevice::DrawUI(const std::vector<UIDrawBatch>& batches) {
    // All batches go into one buffer in their order, so the drawing loop below can address them by
    // a running offset.
    uiVertices_.clear();
    for (const UIDrawBatch& b : batches) {
        // Whole triangles only; a stray vertex or two at the end is left out.
        const size_t n = b.vertices.size() / 3 * 3;
        for (size_t i = 0; i < n; ++i) {
            const UIVertex& v = b.vertices[i];
            const float values[kUIFloats] = {v.position.x, v.position.y, v.uv.x,    v.uv.y,
                                             v.color.r,    v.color.g,    v.color.b, v.color.a};
            uiVertices_.insert(uiVertices_.end(), values, values + kUIFloats);
        }
    }
    if (uiVertices_.empty()) return;
    gl_.BindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer_);
    gl_.Viewport(0, 0, drawWidth_, drawHeight_);
    gl_.Disable(GL_DEPTH_TEST);
    gl_.Disable(GL_CULL_FACE);
    gl_.Enable(GL_BLEND);
    for (const UIProgram& u : ui_) {
        gl_.UseProgram(u.id);
        // The size is in frame pixels, not scaled ones, so UI positions mean the same at every
        // scale; the viewport does the enlarging.
        gl_.Uniform2f(u.screen, static_cast<float>(frameWidth_), static_cast<float>(frameHeight_));
    }
    gl_.ActiveTexture(GL_TEXTURE0);
    gl_.BindVertexArray(uiVao_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVertices_.size() * sizeof(float)),
                   uiVertices_.data(), GL_STREAM_DRAW);

    // Neighbouring batches with one texture and one clip go out as one draw.
    GLint first = 0;
    size_t i = 0;
    while (i < batches.size()) {
        size_t j = i;
        GLint count = 0;
        // Only neighbours are merged, which keeps the painting order. Batches of 6, 3 and 6
        // vertices, the first two alike, become a draw of 9 from vertex 0 and a draw of 6 from
        // vertex 9.
        while (j < batches.size() && batches[j].texture == batches[i].texture &&
               batches[j].clip == batches[i].clip) {
            count += static_cast<GLint>(batches[j].vertices.size() / 3 * 3);
            ++j;
        }
        if (count > 0) {
            const Rect& clip = batches[i].clip;
            // A clip without area means the batch is not clipped.
            if (clip.width > 0 && clip.height > 0) {
                gl_.Enable(GL_SCISSOR_TEST);
                SetScissor(clip);
            } else {
                gl_.Disable(GL_SCISSOR_TEST);
            }
            gl_.UseProgram(ui_[Bind(batches[i].texture) != white_ ? 1 : 0].id);
            gl_.DrawArrays(GL_TRIANGLES, first, count);
            ++stats_.drawCalls;
            stats_.triangles += count / 3;
        }
        // Counts the batches as they came in, before merging, while `drawCalls` counts the merged
        // draws.
        for (size_t k = i; k < j; ++k)
            if (batches[k].vertices.size() >= 3) ++stats_.uiBatches;
        // `count` drops the same stray vertices as the filling loop did; if the two differed,
        // every later draw would start at the wrong vertex.
        first += count;
        i = j;
    }
    gl_.Disable(GL_SCISSOR_TEST);
    gl_.Disable(GL_BLEND);
    gl_.BindVertexArray(0);
}

void GLRenderDevice::EndFrame() {
    if (drawFramebuffer_ == fbo_ && fbo_) haveOffscreenFrame_ = true;
    // GL may hold several error flags and GetError hands out one at a time, so all are drained and
    // none shows up in a later frame. The line limit runs across frames, as `errorsLogged_` is not
    // reset by BeginFrame.
    for (GLenum e = gl_.GetError(); e != GL_NO_ERROR; e = gl_.GetError())
        if (errorsLogged_ < kMaxErrorLines) {
            ++errorsLogged_;
            Log::Error(fmt::format("GL error 0x{:x} while drawing a frame{}", e,
                                   errorsLogged_ == kMaxErrorLines ? " (no more are logged)" : ""));
        }
}

// Returns the last finished offscreen frame at its scaled size, four bytes per pixel with the
// bottom row first, as glReadPixels delivers it. The image is empty when there is no such frame.
ImageData GLRenderDevice::ReadFrame() {
    ImageData image;
    if (!haveOffscreenFrame_) return image;
    image.width = targetWidth_;
    image.height = targetHeight_;
    image.pixels.resize(static_cast<size_t>(targetWidth_) * static_cast<size_t>(targetHeight_) * 4);
    gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    gl_.PixelStorei(GL_PACK_ALIGNMENT, 4);
    gl_.ReadPixels(0, 0, targetWidth_, targetHeight_, GL_RGBA, GL_UNSIGNED_BYTE,
                   image.pixels.data());
    // Leaves the window's framebuffer bound; BeginFrame, DrawPass and DrawUI each bind the one
    // they need.
    gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
    return image;
}

}  // namespace rc
