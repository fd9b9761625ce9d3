#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Asset.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/TypeInfo.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"

namespace rc {

// A 3D model of the store: a binary glTF file (.glb), read by tinygltf, of the scene it
// names as its default (else its first). What is kept: the node tree with names and local
// poses, and per node the primitives of its mesh as our meshes (positions, normals,
// texture coordinates, vertex colours) with materials made from the glTF materials (base
// colour, base-colour texture, emission, blended alpha as the transparent queue). glTF's
// linear colour factors and vertex colours are converted to the sRGB colours we shade in.
//
// glTF's frame is right-handed and ours left-handed: x is mirrored on load (positions,
// normals, translations and rotations), and the triangles are wound round again, so a
// model faces +z in both, with its right side on our +x.
//
// A glTF mesh is converted once and shared by every node that names it and every
// instance of the model, so the renderer uploads it once. Only what the file itself holds
// is read: a buffer or image that names another file is refused, so a model can never
// make the game read a file outside it.
class Model : public Asset {
  public:
    struct Primitive {
        std::shared_ptr<const Mesh> mesh;
        std::shared_ptr<Material> material;
    };
    struct Node {
        std::string name;
        int parent = -1;  // index into nodes(); parents come before their children
        Vec3 position;
        Quat rotation = Quat::identity();
        Vec3 scale{1, 1, 1};
        std::vector<Primitive> primitives;
    };

    const std::vector<Node>& nodes() const { return nodes_; }
    // The first node of that name, depth first; null when there is none.
    const Node* Find(std::string_view name) const;
    // Triangles over all nodes, as a renderer would draw the whole model once.
    size_t triangleCount() const;

    // Malformed, truncated or unsupported data gives null and one error line naming
    // `name`; never throws.
    static std::shared_ptr<Model> FromMemory(std::span<const uint8_t> bytes, std::string_view name);
    static std::shared_ptr<Model> FromFile(const std::filesystem::path& file);

  private:
    std::vector<Node> nodes_;
};

// A model field of a component: a store path of a .glb file, or null.
template <>
struct FieldTraits<std::shared_ptr<Model>, void> {
    static void Read(std::shared_ptr<Model>& m, const nlohmann::json& j, const LoadContext& ctx);
    static void Copy(const std::shared_ptr<Model>& s, std::shared_ptr<Model>& d, const CloneMap&) {
        d = s;
    }
    static constexpr bool kIsReference = true;
    static bool IsEmpty(const std::shared_ptr<Model>& m) { return !m; }
};

}  // namespace rc
