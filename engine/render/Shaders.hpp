#pragma once

#include <string>

namespace rc::shaders {

// Meshes and UI, each with and without a texture: a software rasteriser pays for every
// texture fetch, so plain colours skip it.
enum class Program { Mesh, MeshTextured, UI, UITextured };
enum class Stage { Vertex, Fragment };

// The GLSL of one stage. The bodies are written in the common ground of GLSL 3.30 and
// GLSL ES 3.00 (explicit attribute locations, in / out, texture(), declared precision);
// only the version line differs.
std::string Source(Program program, Stage stage, bool es);

}  // namespace rc::shaders
