#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/physics/Bounds.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"

namespace rc {

class Renderer;

// One thing to draw, as a renderer describes itself for a frame.
struct DrawItem {
    const Renderer* renderer = nullptr;
    const Mesh* mesh = nullptr;
    Mat4 model;
    Bounds worldBounds;
    const Texture* texture = nullptr;  // null: plain colour
    Color color = Color::white();
    Color emission = Color::black();
    Vec4 uvTransform{1, 1, 0, 0};  // texture coordinates are uv * xy + zw
    bool lit = true;
    bool transparent = false;
    bool cullBackFaces = true;
    bool fogged = true;  // takes the render settings' fog when it is on
    int renderQueue = Material::kGeometryQueue;
    int sortingOrder = 0;
    int layer = 0;
    float distance = 0;  // from the camera that draws it; set per camera
};

// What draws a node: a mesh renderer or a sprite renderer. `material()` is this
// renderer's own copy of its material, made on first use, so changing it changes this
// renderer only; `sharedMaterial()` is the material as assigned, shared with every
// renderer it was given to.
class Renderer : public Component {
    RC_COMPONENT(Renderer, Component)

  public:
    static void DeclareFields(FieldList<Renderer>& f);

    void OnEnable() override;
    void OnDisable() override;

    std::shared_ptr<Material> material();
    void setMaterial(std::shared_ptr<Material> m) { setSharedMaterial(std::move(m)); }
    const std::shared_ptr<Material>& sharedMaterial() const { return m_Material; }
    void setSharedMaterial(std::shared_ptr<Material> m) { m_Material = std::move(m); }

    // Among transparent things of one queue, higher orders are drawn later (on top).
    int sortingOrder() const { return m_SortingOrder; }
    void setSortingOrder(int order) { m_SortingOrder = order; }

    // The world-space box around what is drawn; empty at the node when nothing is.
    Bounds bounds() const;
    // Fills `item` for this frame; false when there is nothing to draw.
    virtual bool Describe(DrawItem& item) const = 0;

    // Enabled renderers on active nodes, in the order they were enabled.
    static const std::vector<Renderer*>& allRenderers();

  protected:
    // The material drawn when none is assigned.
    virtual const std::shared_ptr<Material>& DefaultMaterial() const = 0;
    const Material& DrawnMaterial() const { return m_Material ? *m_Material : *DefaultMaterial(); }

    std::shared_ptr<Material> m_Material;
    int m_SortingOrder = 0;

  private:
    std::weak_ptr<Material> instance_;
};

// The mesh a mesh renderer on the same node draws. `mesh()` is this filter's own copy,
// made on first use; `sharedMesh()` is the mesh as assigned (the built-in shapes are
// shared and read-only).
class MeshFilter : public Component {
    RC_COMPONENT(MeshFilter, Component)

  public:
    static void DeclareFields(FieldList<MeshFilter>& f);

    const std::shared_ptr<const Mesh>& sharedMesh() const { return m_Mesh; }
    void setSharedMesh(std::shared_ptr<const Mesh> m) { m_Mesh = std::move(m); }
    std::shared_ptr<Mesh> mesh();
    void setMesh(std::shared_ptr<Mesh> m);

  private:
    std::shared_ptr<const Mesh> m_Mesh;
    std::weak_ptr<Mesh> instance_;
};

class MeshRenderer : public Renderer {
    RC_COMPONENT(MeshRenderer, Renderer)

  public:
    bool Describe(DrawItem& item) const override;

    // White, lit, opaque.
    static const std::shared_ptr<Material>& defaultMaterial();

  protected:
    // Without a material of its own, a model's mesh draws with the material its file gives
    // it (a face's texture), any other mesh white.
    const std::shared_ptr<Material>& DefaultMaterial() const override;
};

// A mesh field: a built-in shape by name ("Cube") or number, the mesh of a model's node
// ("Models/Characters/Player#Torso"), or null.
template <>
struct FieldTraits<std::shared_ptr<const Mesh>, void> {
    static void Read(std::shared_ptr<const Mesh>& m, const nlohmann::json& j, const LoadContext&);
    static void Copy(const std::shared_ptr<const Mesh>& s, std::shared_ptr<const Mesh>& d,
                     const CloneMap&) {
        d = s;
    }
    static constexpr bool kIsReference = false;
    static bool IsEmpty(const std::shared_ptr<const Mesh>&) { return false; }
};

}  // namespace rc
