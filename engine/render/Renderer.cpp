/*
 * Turns enabled mesh and sprite renderers into DrawItems. A renderer enters a shared registry when
 * enabled; Describe then combines its node's transform, its mesh or sprite and its material into
 * one item holding bare pointers, so the item must not outlive what it points to. Materials and
 * meshes are shared until material() or mesh() asks for a private copy, and a weak pointer
 * remembers which copy is private. The end of the file reads mesh references from JSON.
 */
#include "engine/render/Renderer.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/assets/Resources.hpp"
#include "engine/core/Node.hpp"
#include "engine/platform/Context.hpp"
#include "engine/render/Model.hpp"
#include "engine/render/SpriteRenderer.hpp"

namespace rc {

namespace {

// Registered up front so prefabs can name the types before any code has touched them.
[[maybe_unused]] const TypeInfo* const kTypes[] = {
    &MeshFilter::StaticType(), &MeshRenderer::StaticType(), &SpriteRenderer::StaticType()};

struct RegistryState {
    std::vector<Renderer*> renderers;
};
std::vector<Renderer*>& registry() {
    return Context::Current<RegistryState>().renderers;
}

// The world box around a local box carried by `m`.
Bounds Transform(const Mat4& m, const Bounds& local) {
    const Vec3 c = m.MultiplyPoint(local.center);
    const Vec3 e = local.extents;
    Vec3 out;
    for (int row = 0; row < 3; ++row) {
        // Each world extent sums the absolute entries of one matrix row times the local extents,
        // which covers rotation and mirroring without visiting the eight corners. Extents (1, 1,
        // 0) turned 45 degrees about z give 0.707 + 0.707 = 1.414 on x and on y.
        const float v =
            std::abs(m.m[row]) * e.x + std::abs(m.m[4 + row]) * e.y + std::abs(m.m[8 + row]) * e.z;
        (row == 0 ? out.x : row == 1 ? out.y : out.z) = v;
    }
    Bounds b;
    b.center = c;
    b.extents = out;
    return b;
}

void FillFromMaterial(const Material& m, DrawItem& item) {
    item.texture = m.mainTexture().get();
    item.color = m.color();
    item.emission = m.GetColor(Material::kEmissionColor);
    const Vec2 s = m.mainTextureScale(), o = m.mainTextureOffset();
    item.uvTransform = {s.x, s.y, o.x, o.y};
    item.lit = m.lit();
    item.transparent = m.transparent();
    item.renderQueue = m.renderQueue();
    item.fogged = m.fog();
}

}  // namespace

void Renderer::DeclareFields(FieldList<Renderer>& f) {
    f.Add("material", &Renderer::m_Material).Add("sortingOrder", &Renderer::m_SortingOrder);
}

void Renderer::OnEnable() {
    registry().push_back(this);
}

void Renderer::OnDisable() {
    std::erase(registry(), this);
}

// This is the live list, not a copy: enabling or disabling a renderer while looping over it
// invalidates the iterators.
const std::vector<Renderer*>& Renderer::allRenderers() {
    return registry();
}

std::shared_ptr<Material> Renderer::material() {
    // instance_ marks the copy made here, so a material assigned since then fails the comparison
    // and is copied in turn. The null test matters: with no material and an expired instance_ both
    // sides would be null, compare equal and return null.
    if (m_Material && instance_.lock() == m_Material) return m_Material;
    auto own = std::make_shared<Material>(DrawnMaterial());
    own->setName(own->name() + " (Instance)");
    m_Material = own;
    instance_ = own;
    return own;
}

Bounds Renderer::bounds() const {
    // Nothing is cached: each call describes the renderer afresh, so the box follows the node's
    // current transform.
    DrawItem item;
    if (!Describe(item)) return Bounds(node().position(), Vec3::zero());
    return item.worldBounds;
}

void MeshFilter::DeclareFields(FieldList<MeshFilter>& f) {
    f.Add("mesh", &MeshFilter::m_Mesh);
}

std::shared_ptr<Mesh> MeshFilter::mesh() {
    if (auto own = instance_.lock(); own && own == m_Mesh) return own;
    // A filter without a mesh gets an empty one to fill. m_Mesh only gives const access, so
    // instance_ keeps the way back to the mutable copy.
    auto own = m_Mesh ? std::make_shared<Mesh>(*m_Mesh) : std::make_shared<Mesh>();
    m_Mesh = own;
    instance_ = own;
    return own;
}

void MeshFilter::setMesh(std::shared_ptr<Mesh> m) {
    // The given mesh counts as the filter's own, so mesh() returns it without copying, and two
    // filters given the same mesh share edits. This line must come before the move, which empties
    // m.
    instance_ = m;
    m_Mesh = std::move(m);
}

const std::shared_ptr<Material>& MeshRenderer::defaultMaterial() {
    // Built once and shared, so a change made through this pointer shows on every renderer that
    // falls back to it.
    static const auto m = [] {
        auto material = std::make_shared<Material>();
        material->setName("Default-Material");
        return material;
    }();
    return m;
}

const std::shared_ptr<Material>& MeshRenderer::DefaultMaterial() const {
    const MeshFilter* filter = node().GetComponent<MeshFilter>();
    const Mesh* mesh = filter ? filter->sharedMesh().get() : nullptr;
    if (mesh && mesh->modelMaterial()) return mesh->modelMaterial();
    return defaultMaterial();
}

bool MeshRenderer::Describe(DrawItem& item) const {
    const MeshFilter* filter = node().GetComponent<MeshFilter>();
    const Mesh* mesh = filter ? filter->sharedMesh().get() : nullptr;
    // Leaves before `item` is touched, so a false result leaves it as it was.
    if (!mesh || mesh->triangles().empty()) return false;
    item.renderer = this;
    item.mesh = mesh;
    item.model = node().localToWorldMatrix();
    item.worldBounds = Transform(item.model, mesh->bounds());
    item.layer = node().layer();
    item.sortingOrder = m_SortingOrder;
    FillFromMaterial(DrawnMaterial(), item);
    return true;
}

void SpriteRenderer::DeclareFields(FieldList<SpriteRenderer>& f) {
    f.Add("sprite", &SpriteRenderer::m_Sprite)
        .Add("color", &SpriteRenderer::m_Color)
        .Add("flipX", &SpriteRenderer::m_FlipX)
        .Add("flipY", &SpriteRenderer::m_FlipY);
}

const std::shared_ptr<Material>& SpriteRenderer::defaultMaterial() {
    static const auto m = [] {
        auto material = std::make_shared<Material>();
        material->setName("Sprites-Default");
        material->setLit(false);
        material->setRenderQueue(Material::kTransparentQueue);
        return material;
    }();
    return m;
}

bool SpriteRenderer::Describe(DrawItem& item) const {
    if (!m_Sprite || !m_Sprite->texture || m_Sprite->pixelsPerUnit <= 0) return false;
    const Texture& texture = *m_Sprite->texture;
    const Rect& r = m_Sprite->rect;
    // Rejecting empty textures here also keeps the divisions by tw and th below away from zero.
    if (texture.width() <= 0 || texture.height() <= 0 || r.width <= 0 || r.height <= 0)
        return false;
    // A 64 x 32 pixel rect at 32 pixels per unit becomes 2 x 1 units.
    const float w = r.width / m_Sprite->pixelsPerUnit, h = r.height / m_Sprite->pixelsPerUnit;
    const Vec2 pivot = m_Sprite->pivot;
    // The quad's centre sits away from the pivot; flipping mirrors about the pivot.
    const float sx = m_FlipX ? -1.0f : 1.0f, sy = m_FlipY ? -1.0f : 1.0f;
    // The pivot is a fraction of the rect: with w = 2 and pivot.x = 0 the centre lies at x = 1,
    // and flipX moves it to -1 and makes the x scale -2.
    const Mat4 local = Mat4::TRS({(0.5f - pivot.x) * w * sx, (0.5f - pivot.y) * h * sy, 0},
                                 Quat::identity(), {w * sx, h * sy, 1});
    // The static pointer keeps the quad alive for the bare pointer stored in the item.
    static const auto quad = Mesh::Primitive(PrimitiveType::Quad);
    item.renderer = this;
    item.mesh = quad.get();
    item.model = node().localToWorldMatrix() * local;
    item.worldBounds = Transform(item.model, quad->bounds());
    item.layer = node().layer();
    item.sortingOrder = m_SortingOrder;
    FillFromMaterial(DrawnMaterial(), item);
    const float tw = static_cast<float>(texture.width()), th = static_cast<float>(texture.height());
    // These lines must follow FillFromMaterial, as they replace the material's texture and uv
    // transform and multiply its colour by the sprite's. A rect with x = 64 and width 32 on a 256
    // pixel wide page gives a u scale of 0.125 and an offset of 0.25.
    item.texture = &texture;
    item.uvTransform = {r.width / tw, r.height / th, r.x / tw, r.y / th};
    item.color = {item.color.r * m_Color.r, item.color.g * m_Color.g, item.color.b * m_Color.b,
                  item.color.a * m_Color.a};
    // Flipping one axis makes the scale negative and reverses the winding, so culling would hide
    // the flipped sprite.
    item.cullBackFaces = false;
    item.fogged = false;
    return true;
}

void FieldTraits<std::shared_ptr<const Mesh>, void>::Read(std::shared_ptr<const Mesh>& m,
                                                          const nlohmann::json& j,
                                                          const LoadContext& ctx) {
    if (j.is_null()) {
        m.reset();
        return;
    }
    if (j.is_string()) {
        // "Models/Characters/Player#Torso": the mesh of a node of a model.
        const auto& s = j.get_ref<const std::string&>();
        // The first "#" splits the string, so a later one belongs to the node's name.
        if (const auto hash = s.find('#'); hash != std::string::npos) {
            const std::string path = s.substr(0, hash), part = s.substr(hash + 1);
            auto model = std::dynamic_pointer_cast<Model>(ctx.LoadAsset(path, typeid(Model)));
            if (!model) {
                if (!Resources::Exists<Model>(path))
                    throw std::invalid_argument("missing asset \"" + path + "\"");
                // A broken model draws nothing; its loader has said why.
                m.reset();
                return;
            }
            const Model::Node* n = model->Find(part);
            if (!n || n->primitives.empty())
                throw std::invalid_argument("model \"" + path + "\" has no mesh \"" + part + "\"");
            // Only the node's first primitive is taken.
            m = n->primitives.front().mesh;
            return;
        }
    }
    // Numbers and strings without "#" end up here as built-in shapes.
    m = Mesh::Primitive(j.get<PrimitiveType>());
}

}  // namespace rc
