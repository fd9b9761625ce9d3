#pragma once

#include <string>

namespace rc::shaders {

enum class Program { Mesh, UI };
enum class Stage { Vertex, Fragment };

// The GLSL of one stage. The bodies are written in the common ground of GLSL 3.30 and
// GLSL ES 3.00 (explicit attribute locations, in / out, texture(), declared precision);
// only the version line differs.
std::string Source(Program program, Stage stage, bool es);

}  // namespace rc::shaders
