#pragma once

// tinygltf as the engine builds it: images are decoded by our own loader (one size limit
// and one decoder for every image of the game) and nothing outside a model's own bytes is
// ever opened. Include this, never <tiny_gltf.h> directly, so every file agrees.
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>
