#pragma once

#include <string>

#include "engine/render/Mesh.hpp"

namespace rc {

class Node;

// A new node named after the shape ("Cube", "Sphere", ...) with a mesh filter holding the
// shared built-in mesh and a mesh renderer with the default material, in the current
// scene or under `parent`. Physics shapes are not added: colliders are the physics
// layer's business.
Node* CreatePrimitive(PrimitiveType type, Node* parent = nullptr);

}  // namespace rc
