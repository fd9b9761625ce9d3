/*
 * Creates a scene node for a built-in shape, naming it with the string the enum value converts to
 * in JSON.
 */
#include "engine/render/Primitives.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/Node.hpp"
#include "engine/render/Renderer.hpp"

namespace rc {

Node* CreatePrimitive(PrimitiveType type, Node* parent) {
    Node* node = Node::Create(nlohmann::json(type).get<std::string>(), parent);
    node->AddComponent<MeshFilter>()->setSharedMesh(Mesh::Primitive(type));
    node->AddComponent<MeshRenderer>();
    return node;
}

}  // namespace rc
