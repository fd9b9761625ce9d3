/*
 * Generates the built-in shapes and keeps mesh data along with what an uploader needs to spot
 * changes. Each shape function fills a Builder, which winds the triangles and moves its arrays
 * into a Mesh; Build picks the function and Primitive caches the result. The id marks the object
 * from constructor to destructor, and version_ grows with each change to the geometry, so the two
 * together tell whether an uploaded copy is stale. Changes must go through the setters, which keep
 * the version and bounds in step.
 */
#include "engine/render/Mesh.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "engine/render/GpuResourceIds.hpp"

namespace rc {

namespace {

// Indexed by the enum's value, so the order must match PrimitiveType. Its length also sizes the
// cache in Primitive.
constexpr std::array<const char*, 6> kPrimitiveNames = {"Sphere", "Capsule", "Cylinder",
                                                        "Cube",   "Plane",   "Quad"};
constexpr int kSegments = 24;  // around the y axis
constexpr int kRings = 16;     // pole to pole

// Positions, normals and uv grow together, one entry each per Vertex call, so one index serves all
// three. Done moves the arrays out and leaves the builder spent.
struct Builder {
    std::vector<Vec3> positions, normals;
    std::vector<Vec2> uv;
    std::vector<uint32_t> triangles;

    uint32_t Vertex(const Vec3& p, const Vec3& n, Vec2 t) {
        positions.push_back(p);
        normals.push_back(n);
        uv.push_back(t);
        return static_cast<uint32_t>(positions.size() - 1);
    }
    // Winds the triangle so that its face normal agrees with the vertex normals (the
    // outward side, as every primitive is built with outward normals); slivers of no area
    // (the rows at a pole) are left out.
    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        const Vec3 face = Vec3::Cross(positions[b] - positions[a], positions[c] - positions[a]);
        // The cross product is as long as twice the area, and this is its square: the limit 1e-12
        // means a length of 1e-6, an area of 5e-7.
        if (face.sqrMagnitude() < 1e-12f) return;
        const Vec3 outward = normals[a] + normals[b] + normals[c];
        if (Vec3::Dot(face, outward) < 0) std::swap(b, c);
        triangles.insert(triangles.end(), {a, b, c});
    }
    // The corners go round the edge in either direction, as Triangle settles the winding. The quad
    // is split from a to c.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    // A grid of (rows + 1) x (cols + 1) vertices laid out row by row from `first`.
    void Grid(uint32_t first, int rows, int cols) {
        // With 24 columns the stride is 25, so from `first` 0 the cell at row 1, column 2 has the
        // corners 27, 28, 53 and 52.
        const auto stride = static_cast<uint32_t>(cols + 1);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                const uint32_t i =
                    first + static_cast<uint32_t>(r) * stride + static_cast<uint32_t>(c);
                Quad(i, i + 1, i + stride + 1, i + stride);
            }
    }
    Mesh Done() {
        Mesh m;
        m.setVertices(std::move(positions));
        m.setNormals(std::move(normals));
        m.setUv(std::move(uv));
        m.setTriangles(std::move(triangles));
        return m;
    }
};

// A sphere of radius 0.5 whose upper half is lifted by `stretch` and lower half lowered by
// it: stretch 0 is the sphere, 0.5 the capsule, whose equator row is doubled to make the
// straight part. Texture v runs from the bottom (0) to the top (1).
Mesh RoundShape(float stretch) {
    Builder b;
    const float halfHeight = 0.5f + stretch;
    int rows = 0;
    // kRings is even so that one row, 8 of 16, falls on the equator. The sphere gets 17 rows of 25
    // vertices, the capsule 18.
    for (int i = 0; i <= kRings; ++i) {
        const bool equator = 2 * i == kRings;
        for (int copy = 0; copy < (equator && stretch > 0 ? 2 : 1); ++copy) {
            const float theta = kPi * static_cast<float>(i) / kRings;
            // The first equator row belongs to the upper half and the second to the lower. In the
            // capsule they lie at y 0.5 and -0.5 with equal normals, and the band between them is
            // the straight side.
            const bool upper = 2 * i < kRings || (equator && copy == 0);
            const float lift = upper ? stretch : -stretch;
            // The last column repeats the first one's position with u 1 instead of 0; sharing the
            // vertex would run the whole texture backwards across the last cell.
            for (int j = 0; j <= kSegments; ++j) {
                const float phi = 2 * kPi * static_cast<float>(j) / kSegments;
                const Vec3 n{std::sin(theta) * std::cos(phi), std::cos(theta),
                             std::sin(theta) * std::sin(phi)};
                const Vec3 p = n * 0.5f + Vec3{0, lift, 0};
                // v follows height, not angle: the capsule's upper equator row at y 0.5 gets (0.5
                // + 1) / 2 = 0.75.
                b.Vertex(
                    p, n,
                    {static_cast<float>(j) / kSegments, (p.y + halfHeight) / (2 * halfHeight)});
            }
            ++rows;
        }
    }
    b.Grid(0, rows - 1, kSegments);
    return b.Done();
}

// Side and caps keep separate vertices where they meet, because the rim needs a sideways normal
// for one and a vertical normal for the other.
Mesh Cylinder() {
    Builder b;
    for (int side = 0; side < 2; ++side) {
        const float y = side == 0 ? 1.0f : -1.0f;
        for (int j = 0; j <= kSegments; ++j) {
            const float phi = 2 * kPi * static_cast<float>(j) / kSegments;
            const Vec3 n{std::cos(phi), 0, std::sin(phi)};
            b.Vertex(n * 0.5f + Vec3{0, y, 0}, n,
                     {static_cast<float>(j) / kSegments, side == 0 ? 1.0f : 0.0f});
        }
    }
    b.Grid(0, 1, kSegments);
    for (float y : {1.0f, -1.0f}) {
        const Vec3 n{0, y, 0};
        // The rim follows its centre directly: the top cap has its centre at 50, after the side's
        // two rows of 25, and its rim at 51 to 75.
        const uint32_t centre = b.Vertex({0, y, 0}, n, {0.5f, 0.5f});
        for (int j = 0; j <= kSegments; ++j) {
            const float phi = 2 * kPi * static_cast<float>(j) / kSegments;
            b.Vertex({0.5f * std::cos(phi), y, 0.5f * std::sin(phi)}, n,
                     {0.5f + 0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi)});
        }
        // The repeated last rim vertex closes the fan without wrapping the index. The same order
        // serves both caps, since Triangle turns it round where needed.
        for (uint32_t j = 0; j < static_cast<uint32_t>(kSegments); ++j)
            b.Triangle(centre, centre + 1 + j, centre + 2 + j);
    }
    return b.Done();
}

Mesh Cube() {
    Builder b;
    // Each face: its normal and two in-plane axes (u across, v up the face's texture).
    const struct {
        Vec3 n, u, v;
    } faces[] = {{{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
                 {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                 {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}};
    // Faces share no corners, as each needs its own flat normal: 24 vertices and 12 triangles in
    // all.
    for (const auto& f : faces) {
        const Vec3 c = f.n * 0.5f;
        const uint32_t a = b.Vertex(c - f.u * 0.5f - f.v * 0.5f, f.n, {0, 0});
        b.Vertex(c + f.u * 0.5f - f.v * 0.5f, f.n, {1, 0});
        b.Vertex(c + f.u * 0.5f + f.v * 0.5f, f.n, {1, 1});
        b.Vertex(c - f.u * 0.5f + f.v * 0.5f, f.n, {0, 1});
        b.Quad(a, a + 1, a + 2, a + 3);
    }
    return b.Done();
}

Mesh Plane() {
    Builder b;
    constexpr int kCells = 10;
    for (int r = 0; r <= kCells; ++r)
        for (int c = 0; c <= kCells; ++c) {
            // u and v double as position: u 0.3 lands at x = (0.3 - 0.5) * 10 = -2. Neighbouring
            // vertices are one unit apart.
            const float u = static_cast<float>(c) / kCells, v = static_cast<float>(r) / kCells;
            b.Vertex({(u - 0.5f) * 10, 0, (v - 0.5f) * 10}, Vec3::up(), {u, v});
        }
    b.Grid(0, kCells, kCells);
    return b.Done();
}

Mesh QuadShape() {
    Builder b;
    const Vec3 n{0, 0, -1};
    const uint32_t a = b.Vertex({-0.5f, -0.5f, 0}, n, {0, 0});
    b.Vertex({0.5f, -0.5f, 0}, n, {1, 0});
    b.Vertex({0.5f, 0.5f, 0}, n, {1, 1});
    b.Vertex({-0.5f, 0.5f, 0}, n, {0, 1});
    b.Quad(a, a + 1, a + 2, a + 3);
    return b.Done();
}

}  // namespace

void to_json(nlohmann::json& j, const PrimitiveType& type) {
    // A negative value becomes a huge size_t, so one comparison covers both ends of the range.
    const auto i = static_cast<size_t>(type);
    if (i < kPrimitiveNames.size())
        j = kPrimitiveNames[i];
    else
        j = static_cast<int>(type);
}

void from_json(const nlohmann::json& j, PrimitiveType& type) {
    if (j.is_number_integer()) {
        const int v = j.get<int>();
        if (v < 0 || v >= static_cast<int>(kPrimitiveNames.size()))
            throw std::invalid_argument("primitive " + std::to_string(v) + " is not 0 to 5");
        type = static_cast<PrimitiveType>(v);
        return;
    }
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        for (size_t i = 0; i < kPrimitiveNames.size(); ++i)
            if (s == kPrimitiveNames[i]) {
                type = static_cast<PrimitiveType>(i);
                return;
            }
        throw std::invalid_argument("unknown primitive \"" + s + "\"");
    }
    throw std::invalid_argument("a primitive is a name or a number");
}

Mesh::Mesh() : id_(GpuResourceIds::Next()) {}

// A copy draws its own id, so its upload is kept apart from the source's, and its version starts
// again at 0. Declaring this constructor leaves Mesh without a move constructor, so std::move on a
// mesh copies too.
Mesh::Mesh(const Mesh& o)
    : vertices_(o.vertices_),
      normals_(o.normals_),
      uv_(o.uv_),
      colors_(o.colors_),
      triangles_(o.triangles_),
      bounds_(o.bounds_),
      modelMaterial_(o.modelMaterial_),
      id_(GpuResourceIds::Next()) {}

// The target keeps its id and moves its own version on. Taking over the source's version could
// repeat a number already uploaded under this id, and the change would go unnoticed.
Mesh& Mesh::operator=(const Mesh& o) {
    if (this != &o) {
        vertices_ = o.vertices_;
        normals_ = o.normals_;
        uv_ = o.uv_;
        colors_ = o.colors_;
        triangles_ = o.triangles_;
        bounds_ = o.bounds_;
        modelMaterial_ = o.modelMaterial_;
        ++version_;
    }
    return *this;
}

Mesh::~Mesh() {
    GpuResourceIds::Released(id_);
}

void Mesh::setVertices(std::vector<Vec3> v) {
    vertices_ = std::move(v);
    RecalculateBounds();
    ++version_;
}

void Mesh::setNormals(std::vector<Vec3> n) {
    normals_ = std::move(n);
    ++version_;
}

void Mesh::setUv(std::vector<Vec2> uv) {
    uv_ = std::move(uv);
    ++version_;
}

void Mesh::setColors(std::vector<Color> c) {
    colors_ = std::move(c);
    ++version_;
}

void Mesh::setTriangles(std::vector<uint32_t> t) {
    triangles_ = std::move(t);
    ++version_;
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = {};
        return;
    }
    // Starts from the first vertex, not from zero, which would stretch the box of an off-centre
    // shape to the origin.
    Vec3 lo = vertices_.front(), hi = lo;
    for (const Vec3& p : vertices_) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    bounds_ = Bounds::FromMinMax(lo, hi);
}

void Mesh::RecalculateNormals() {
    std::vector<Vec3> n(vertices_.size());
    // The condition leaves out one or two indices at the end that make no whole triangle.
    for (size_t i = 0; i + 2 < triangles_.size(); i += 3) {
        const uint32_t a = triangles_[i], b = triangles_[i + 1], c = triangles_[i + 2];
        if (a >= vertices_.size() || b >= vertices_.size() || c >= vertices_.size()) continue;
        // Clockwise from outside in the left-handed frame is counter-clockwise in the
        // right-handed arithmetic of Cross: this is the outward face normal.
        const Vec3 face = Vec3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        // Added at full length, twice the face's area, so large faces weigh more in the average
        // than small ones.
        n[a] += face;
        n[b] += face;
        n[c] += face;
    }
    // A vertex that no triangle uses, or whose faces cancel out, points up instead of being
    // divided by zero.
    for (Vec3& v : n) v = v.sqrMagnitude() > 0 ? v.normalized() : Vec3::up();
    setNormals(std::move(n));
}

Mesh Mesh::Build(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Sphere:
            return RoundShape(0);
        case PrimitiveType::Capsule:
            return RoundShape(0.5f);
        case PrimitiveType::Cylinder:
            return Cylinder();
        case PrimitiveType::Cube:
            return Cube();
        case PrimitiveType::Plane:
            return Plane();
        case PrimitiveType::Quad:
            return QuadShape();
    }
    // Reached only with a value cast from outside the enum.
    return Cube();
}

// Shapes are built on first use and held by the cache from then on. A value outside the enum gives
// null here, whereas Build gives a cube.
std::shared_ptr<const Mesh> Mesh::Primitive(PrimitiveType type) {
    static std::array<std::shared_ptr<const Mesh>, kPrimitiveNames.size()> cache;
    const auto i = static_cast<size_t>(type);
    if (i >= cache.size()) return nullptr;
    if (!cache[i]) cache[i] = std::make_shared<const Mesh>(Build(type));
    return cache[i];
}

}  // namespace rc
