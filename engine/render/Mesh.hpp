#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/physics/Bounds.hpp"

namespace rc {

class Material;

// The built-in shapes, with the editor's numbering. Sizes: a unit cube; a sphere of
// diameter 1; a capsule and a cylinder of diameter 1 and height 2 along y; a plane of
// 10 x 10 on xz facing up; a quad of 1 x 1 on xy facing -z (towards a camera that looks
// along +z).
enum class PrimitiveType { Sphere = 0, Capsule = 1, Cylinder = 2, Cube = 3, Plane = 4, Quad = 5 };

// Names ("Cube", ...) or the numbers above.
void to_json(nlohmann::json& j, const PrimitiveType& type);
void from_json(const nlohmann::json& j, PrimitiveType& type);

// Triangles kept on the CPU side; the renderer uploads them again when `version` moves.
// Front faces wind clockwise as seen from outside the shape (in the editor's left-handed
// frame), so back faces can be skipped.
class Mesh {
  public:
    Mesh();
    Mesh(const Mesh& o);
    Mesh& operator=(const Mesh& o);
    ~Mesh();

    const std::vector<Vec3>& vertices() const { return vertices_; }
    // Also recomputes the bounds.
    void setVertices(std::vector<Vec3> v);
    const std::vector<Vec3>& normals() const { return normals_; }
    void setNormals(std::vector<Vec3> n);
    const std::vector<Vec2>& uv() const { return uv_; }
    void setUv(std::vector<Vec2> uv);
    // One colour a vertex, multiplied into the material's; empty draws as white.
    const std::vector<Color>& colors() const { return colors_; }
    void setColors(std::vector<Color> c);
    // Three vertex indices a triangle; indices past the vertices are dropped at upload.
    const std::vector<uint32_t>& triangles() const { return triangles_; }
    void setTriangles(std::vector<uint32_t> t);
    const Bounds& bounds() const { return bounds_; }
    void RecalculateBounds();
    // Face normals averaged at shared vertices.
    void RecalculateNormals();

    uint64_t id() const { return id_; }
    uint64_t version() const { return version_; }

    // The material a model's file gives this mesh (its texture, its colour), drawn when a
    // renderer that names the mesh alone ("Models/Characters/Player#Head") sets none;
    // null for meshes of no model.
    const std::shared_ptr<Material>& modelMaterial() const { return modelMaterial_; }
    void setModelMaterial(std::shared_ptr<Material> m) { modelMaterial_ = std::move(m); }

    // One shared, read-only mesh per shape.
    static std::shared_ptr<const Mesh> Primitive(PrimitiveType type);
    static Mesh Build(PrimitiveType type);

  private:
    std::vector<Vec3> vertices_, normals_;
    std::vector<Vec2> uv_;
    std::vector<Color> colors_;
    std::vector<uint32_t> triangles_;
    Bounds bounds_;
    std::shared_ptr<Material> modelMaterial_;
    uint64_t id_;
    uint64_t version_ = 0;
};

}  // namespace rc
