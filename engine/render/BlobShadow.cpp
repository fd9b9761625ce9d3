/*
 * Builds the meshes and materials for two helper components and keeps their child nodes in place.
 * Each Awake creates a child node, gives it a mesh and a material, stores a handle to it and then
 * calls LateUpdate, so the child is already placed before the first regular update. From then on
 * LateUpdate alone writes world position, rotation and compensated scale, and it does nothing
 * while the handle is empty. The disc mesh and base shadow material are built once and shared by
 * the shadows, while a dome mesh is built for each sky because its colours are baked into the
 * vertices.
 */
#include "engine/render/BlobShadow.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Renderer.hpp"

namespace rc {

namespace {

// Filling this array calls StaticType() for both components during static initialization, ahead of
// any use of them by other code. The array itself is not read here, hence the maybe_unused.
[[maybe_unused]] const TypeInfo* const kTypes[] = {&BlobShadow::StaticType(),
                                                   &SkyDome::StaticType()};

constexpr int kDiscSegments = 16;
constexpr int kSkySegments = 16;
constexpr int kSkyRings = 8;

std::shared_ptr<const Mesh> MakeDisc() {
    // Vertex 0 is the centre, 1 to 16 the inner ring and 17 to 32 the outer one. The index
    // arithmetic below relies on this order.
    std::vector<Vec3> v{{0, 0, 0}};
    std::vector<Color> c{{1, 1, 1, 1}};
    // An inner ring at full darkness keeps the middle solid; the outer ring fades out.
    for (const auto& [r, a] : {std::pair{0.3f, 0.85f}, std::pair{0.5f, 0.0f}})
        for (int i = 0; i < kDiscSegments; ++i) {
            const float phi = 2 * kPi * static_cast<float>(i) / kDiscSegments;
            v.push_back({r * std::cos(phi), 0, r * std::sin(phi)});
            c.push_back({1, 1, 1, a});
        }
    std::vector<uint32_t> t;
    // The modulo closes the circle: for i = 15 the neighbour i + 1 = 16 wraps to 0, so ring(0, 16)
    // is vertex 1 again.
    const auto ring = [](int ringIndex, int i) {
        return static_cast<uint32_t>(1 + ringIndex * kDiscSegments + (i % kDiscSegments));
    };
    // Wound clockwise seen from above, so the disc faces up.
    for (int i = 0; i < kDiscSegments; ++i) {
        t.insert(t.end(), {0, ring(0, i + 1), ring(0, i)});
        t.insert(t.end(), {ring(0, i), ring(0, i + 1), ring(1, i + 1)});
        t.insert(t.end(), {ring(0, i), ring(1, i + 1), ring(1, i)});
    }
    Mesh m;
    m.setVertices(std::move(v));
    m.setNormals(std::vector<Vec3>(1 + 2 * kDiscSegments, Vec3::up()));
    m.setColors(std::move(c));
    m.setTriangles(std::move(t));
    return std::make_shared<const Mesh>(std::move(m));
}

const std::shared_ptr<Material>& ShadowMaterial() {
    static const auto m = [] {
        auto material = std::make_shared<Material>();
        material->setName("BlobShadow");
        material->setLit(false);
        material->setColor({0, 0, 0, 1});
        // Just under the transparent queue, so shadows come before materials that use that queue's
        // own value.
        material->setRenderQueue(Material::kTransparentQueue - 10);
        return material;
    }();
    return m;
}

// A unit sphere seen from inside, coloured by height.
std::shared_ptr<const Mesh> MakeDome(const Color& zenith, const Color& horizon,
                                     const Color& ground) {
    std::vector<Vec3> v;
    std::vector<Color> c;
    const auto mix = [](const Color& a, const Color& b, float t) {
        return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
    };
    for (int r = 0; r <= kSkyRings; ++r) {
        // Rings bunched towards the horizon, where the colour changes fastest.
        const float s = static_cast<float>(r) / kSkyRings * 2 - 1;  // -1 bottom .. 1 top
        // Squaring s while keeping its sign does the bunching: ring 6 has s = 0.5 and sits at 22.5
        // degrees instead of 45, and ring 4 lies exactly on the horizon.
        const float elevation = s * std::abs(s) * (kPi / 2);
        const float y = std::sin(elevation), rr = std::cos(elevation);
        // The square root leaves the horizon colour quickly: at y = 0.25 the mix is already half
        // zenith. Below the horizon the ground colour is complete from y = -0.25 down.
        const Color col = y >= 0 ? mix(horizon, zenith, std::sqrt(y))
                                 : mix(horizon, ground, std::min(1.0f, -y * 4));
        // One vertex more than there are segments: the last repeats the first one's position, so
        // at() needs no wrap-around and a row is 17 vertices long.
        for (int i = 0; i <= kSkySegments; ++i) {
            const float phi = 2 * kPi * static_cast<float>(i) / kSkySegments;
            v.push_back({rr * std::cos(phi), y, rr * std::sin(phi)});
            c.push_back(col);
        }
    }
    std::vector<uint32_t> t;
    const auto at = [](int r, int i) { return static_cast<uint32_t>(r * (kSkySegments + 1) + i); };
    for (int r = 0; r < kSkyRings; ++r)
        for (int i = 0; i < kSkySegments; ++i) {
            // Facing inwards: the camera is inside.
            t.insert(t.end(), {at(r, i), at(r, i + 1), at(r + 1, i + 1)});
            t.insert(t.end(), {at(r, i), at(r + 1, i + 1), at(r + 1, i)});
        }
    Mesh m;
    // On a unit sphere the negated position is the unit normal pointing at the centre. This must
    // be computed before v is moved into the mesh.
    std::vector<Vec3> n(v.size());
    for (size_t i = 0; i < v.size(); ++i) n[i] = -v[i];
    m.setVertices(std::move(v));
    m.setNormals(std::move(n));
    m.setColors(std::move(c));
    m.setTriangles(std::move(t));
    return std::make_shared<const Mesh>(std::move(m));
}

}  // namespace

void BlobShadow::DeclareFields(FieldList<BlobShadow>& f) {
    f.Add("size", &BlobShadow::size)
        .Add("opacity", &BlobShadow::opacity)
        .Add("groundHeight", &BlobShadow::groundHeight)
        .Add("fadeHeight", &BlobShadow::fadeHeight);
}

const std::shared_ptr<const Mesh>& BlobShadow::DiscMesh() {
    static const auto disc = MakeDisc();
    return disc;
}

// If the child cannot be created, shadow_ stays empty and the component does nothing from then on.
// The layer is copied only here.
void BlobShadow::Awake() {
    Node* n = Node::Create("BlobShadow", &node());
    if (!n) return;
    n->setLayer(node().layer());
    n->AddComponent<MeshFilter>()->setSharedMesh(DiscMesh());
    auto* r = n->AddComponent<MeshRenderer>();
    r->setSharedMaterial(ShadowMaterial());
    r->material()->setColor({0, 0, 0, opacity});
    // Must be set before the LateUpdate call, which finds the child through this handle.
    shadow_ = Ref<Node>(n);
    LateUpdate();
}

void BlobShadow::LateUpdate() {
    Node* n = shadow_.get();
    if (!n) return;
    const Vec3 p = node().position();
    const float height = std::max(0.0f, p.y - groundHeight);
    // With fadeHeight 6 and the node 3 above the ground, fade is 0.5. A fadeHeight of zero or less
    // turns fading off, which also avoids dividing by zero.
    const float fade = fadeHeight > 0 ? std::clamp(1 - height / fadeHeight, 0.0f, 1.0f) : 1.0f;
    Vec3 heading = node().forward();
    heading.y = 0;
    // A node looking straight up or down has no heading once y is removed, and a zero vector
    // cannot be normalized, so the shadow falls back to no rotation.
    const Quat yaw = heading.sqrMagnitude() > 1e-8f ? Quat::LookRotation(heading.normalized())
                                                    : Quat::identity();
    // Just clear of the road's markings, so it never flickers with them.
    n->SetPositionAndRotation({p.x, groundHeight + 0.03f, p.z}, yaw);
    // Shrinks to 60 percent at most: fade 0.5 gives 0.8, and the alpha reaches zero by the time
    // the scale gets to 0.6.
    const float grow = 0.6f + 0.4f * fade;
    const Vec3 parentScale = node().lossyScale();
    // Dividing by the parent's scale cancels it, so size stays in world units: under a parent
    // scaled by 2, a width of 1 becomes a local scale of 0.5. A parent flattened to zero gives 0
    // instead of infinity.
    const auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    n->setLocalScale({div(size.x * grow, parentScale.x), 1, div(size.y * grow, parentScale.z)});
    if (auto* r = n->GetComponent<MeshRenderer>(); r && r->sharedMaterial())
        r->sharedMaterial()->setColor({0, 0, 0, opacity * fade});
}

void BlobShadow::OnDestroy() {
    shadow_.reset();
}

void SkyDome::DeclareFields(FieldList<SkyDome>& f) {
    f.Add("zenith", &SkyDome::zenith)
        .Add("horizon", &SkyDome::horizon)
        .Add("ground", &SkyDome::ground);
}

void SkyDome::Awake() {
    Node* n = Node::Create("SkyDome", &node());
    if (!n) return;
    n->setLayer(node().layer());
    // The three colours are read once, here. Changing them later does not recolour the dome.
    n->AddComponent<MeshFilter>()->setSharedMesh(MakeDome(zenith, horizon, ground));
    auto* r = n->AddComponent<MeshRenderer>();
    auto material = std::make_shared<Material>();
    material->setName("Sky");
    material->setLit(false);
    material->setFog(false);
    // Drawn after the opaque scene so only the pixels nothing else covered are filled.
    material->setRenderQueue(Material::kGeometryQueue + 450);
    r->setSharedMaterial(std::move(material));
    sky_ = Ref<Node>(n);
    LateUpdate();
}

void SkyDome::LateUpdate() {
    Node* n = sky_.get();
    if (!n) return;
    const Camera* camera = node().GetComponent<Camera>();
    const float far = camera ? camera->farClipPlane() : 1000.0f;
    // The dome has unit radius, so this is its scale: a far plane of 1000 gives 900, leaving a
    // margin before clipping. The far plane is read again at each update, so changes to it are
    // followed.
    const float radius = std::max(1.0f, far * 0.9f);
    n->SetPositionAndRotation(node().position(), Quat::identity());
    const Vec3 s = node().lossyScale();
    const auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    // Divided by the parent's scale for the same reason as in BlobShadow::LateUpdate.
    n->setLocalScale({div(radius, s.x), div(radius, s.y), div(radius, s.z)});
}

void SkyDome::OnDestroy() {
    sky_.reset();
}

}  // namespace rc
