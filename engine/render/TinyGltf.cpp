// tinygltf's code, compiled into the engine so the sanitizer and fuzz builds check it
// with everything else.
#define TINYGLTF_IMPLEMENTATION
#include "engine/render/TinyGltf.hpp"
