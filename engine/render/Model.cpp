/*
 * Turns glTF bytes, binary or text, into the engine's nodes, meshes, materials and textures.
 * FromFile reads the bytes and FromMemory has tinygltf parse them, with callbacks that refuse
 * outside files and a hook that decodes embedded images. A Converter then walks the node tree,
 * converting meshes, materials and images when first met and sharing them afterwards. The x axis
 * is mirrored on the way, so positions, normals, winding and node poses must all follow the same
 * rule. Faults travel as exceptions and end as a log line and null.
 */
#include "engine/render/Model.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "engine/assets/Resources.hpp"
#include "engine/platform/Files.hpp"
#include "engine/platform/Log.hpp"
#include "engine/render/Image.hpp"
#include "engine/render/TinyGltf.hpp"

namespace rc {

namespace {

// More than any model of ours needs by far; beyond it a file is taken to be broken rather
// than allowed to fill memory.
constexpr size_t kMaxElements = size_t{1} << 22;
constexpr size_t kMaxNodes = 4096;

// Initialising this constant runs the registration as a side effect; its value is not read here.
[[maybe_unused]] const bool kModelLoaderRegistered = [] {
    Resources::RegisterLoader(
        typeid(Model), {".glb"},
        [](const std::filesystem::path& file, std::string_view) -> std::shared_ptr<Asset> {
            return Model::FromFile(file);
        });
    return true;
}();

// Carries a finished message from deep in the conversion up to FromMemory, which catches it and
// adds the model's name.
struct LoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Every file a model names is refused: a model is its own bytes and nothing else.
bool NoFileExists(const std::string&, void*) {
    return false;
}
// The path comes back untouched, so neither the home directory nor environment variables enter
// into it.
std::string KeepPath(const std::string& path, void*) {
    return path;
}
bool NoFileRead(std::vector<unsigned char>*, std::string* err, const std::string& path, void*) {
    // Messages are appended, each with a newline at its end; FromMemory later folds them into one
    // log line.
    if (err) *err += "\"" + path + "\" is outside the model; only embedded data is read\n";
    return false;
}
bool NoFileWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err += "models are never written\n";
    return false;
}

// `model` is the model being read: tinygltf hands an image's buffer view over as it stands,
// without checking that the view lies inside its buffer, so that is checked here.
bool DecodeEmbeddedImage(tinygltf::Image* image, const int, std::string* err, std::string*, int,
                         int, const unsigned char* bytes, int size, void* model) {
    // Only an image held in a buffer view needs the check. One embedded as a data URI has no view,
    // and its index stays negative.
    if (const auto* gltf = static_cast<const tinygltf::Model*>(model);
        gltf && image->bufferView >= 0) {
        const tinygltf::BufferView& view =
            gltf->bufferViews[static_cast<size_t>(image->bufferView)];
        const size_t held = gltf->buffers[static_cast<size_t>(view.buffer)].data.size();
        // Compared by subtraction so that huge numbers cannot wrap a sum: with 100 bytes held and
        // an offset of 90, any length above 10 is refused. The first test keeps the subtraction
        // from going below zero.
        if (view.byteOffset > held || view.byteLength > held - view.byteOffset) {
            if (err) *err += "image: its buffer view reaches past its buffer\n";
            return false;
        }
    }
    std::string why;
    // An empty image does not reach the decoder, which leaves `why` empty and leads to the "no
    // bytes" message.
    auto decoded = size > 0 ? DecodeImage(std::string_view(reinterpret_cast<const char*>(bytes),
                                                           static_cast<size_t>(size)),
                                          &why)
                            : std::nullopt;
    if (!decoded) {
        if (err) *err += "image: " + (why.empty() ? std::string("no bytes") : why) + "\n";
        return false;
    }
    // These describe the decoded pixels, not the file's own format: four channels of eight bits
    // whatever the image had. TextureOf relies on this when it compares the byte count with width
    // * height * 4.
    image->width = decoded->width;
    image->height = decoded->height;
    image->component = 4;
    image->bits = 8;
    image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    image->image = std::move(decoded->pixels);  // already bottom-up, as textures keep them
    return true;
}

// Zero marks a component type that is not read. Access turns it into an error, so the views it
// hands to Component have a known size.
size_t ComponentBytes(int type) {
    switch (type) {
        case TINYGLTF_COMPONENT_TYPE_BYTE:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return 1;
        case TINYGLTF_COMPONENT_TYPE_SHORT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            return 2;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
            return 4;
        default:
            return 0;
    }
}

// The bytes of an accessor's elements, checked to lie inside their buffer.
struct View {
    // Points into the glTF model's buffer without owning it, so a view is good only while that
    // model lives unchanged. The stride is in bytes, from the start of one element to the start of
    // the next.
    const uint8_t* data = nullptr;
    size_t count = 0, stride = 0, components = 0;
    int componentType = 0;
    bool normalized = false;
};

// Follows the chain from accessor to buffer view to buffer and checks each link before using it.
// Component relies on this and checks nothing itself. `what` names the part of the model in the
// messages.
View Access(const tinygltf::Model& m, int index, std::string_view what) {
    if (index < 0 || static_cast<size_t>(index) >= m.accessors.size())
        throw LoadError(fmt::format("{}: accessor {} does not exist", what, index));
    const tinygltf::Accessor& a = m.accessors[static_cast<size_t>(index)];
    // A sparse accessor replaces some of its elements from a second list, so reading the base data
    // alone would give wrong values.
    if (a.sparse.isSparse) throw LoadError(fmt::format("{}: sparse accessors are not read", what));
    const int comps = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
    const size_t bytes = ComponentBytes(a.componentType);
    if (comps <= 0 || bytes == 0) throw LoadError(fmt::format("{}: unknown element type", what));
    if (a.count > kMaxElements) throw LoadError(fmt::format("{}: {} elements", what, a.count));
    if (a.bufferView < 0 || static_cast<size_t>(a.bufferView) >= m.bufferViews.size())
        throw LoadError(fmt::format("{}: no buffer view", what));
    const tinygltf::BufferView& v = m.bufferViews[static_cast<size_t>(a.bufferView)];
    if (v.buffer < 0 || static_cast<size_t>(v.buffer) >= m.buffers.size())
        throw LoadError(fmt::format("{}: no buffer", what));
    const std::vector<unsigned char>& buffer = m.buffers[static_cast<size_t>(v.buffer)].data;
    const size_t element = bytes * static_cast<size_t>(comps);
    // A stride of 0 means tightly packed, so three floats lie 12 bytes apart. A larger one leaves
    // room for interleaved attributes; one smaller than the element would make elements overlap
    // and is refused below.
    const size_t stride = v.byteStride ? v.byteStride : element;
    // Sizes are capped above, so none of these sums can wrap.
    if (stride < element || v.byteOffset > buffer.size() ||
        v.byteLength > buffer.size() - v.byteOffset || a.byteOffset > v.byteLength ||
        (a.count > 0 && (a.count - 1) * stride + element > v.byteLength - a.byteOffset))
        throw LoadError(fmt::format("{}: elements run past their buffer", what));
    // The last element needs its own bytes but no full stride: 3 elements of 12 bytes at stride 16
    // take 2 * 16 + 12 = 44 bytes, not 48. An accessor of no elements passes with nothing to read.
    View out;
    out.data = buffer.data() + v.byteOffset + a.byteOffset;
    out.count = a.count;
    out.stride = stride;
    out.components = static_cast<size_t>(comps);
    out.componentType = a.componentType;
    out.normalized = a.normalized;
    return out;
}

// Gives one number of one element as a float, with normalised integers scaled to 0 to 1 or -1 to
// 1. The caller keeps `element` and `c` within the view's count and components. Floats hold whole
// numbers exactly up to 2^24, well above kMaxElements, so vertex indices survive the trip.
float Component(const View& v, size_t element, size_t c) {
    const uint8_t* p = v.data + element * v.stride + c * ComponentBytes(v.componentType);
    // Copied byte by byte because the data need not be aligned for T. The argument only tells the
    // lambda which type to read.
    auto read = [p]<class T>(T) {
        T value;
        std::memcpy(&value, p, sizeof value);
        return value;
    };
    switch (v.componentType) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
            return read(float{});
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return static_cast<float>(read(uint8_t{})) / (v.normalized ? 255.0f : 1.0f);
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            return static_cast<float>(read(uint16_t{})) / (v.normalized ? 65535.0f : 1.0f);
        case TINYGLTF_COMPONENT_TYPE_BYTE:
            // Signed types reach one step further below zero than above: -128 / 127 is about
            // -1.008 and is held at -1.
            return v.normalized ? std::max(static_cast<float>(read(int8_t{})) / 127.0f, -1.0f)
                                : static_cast<float>(read(int8_t{}));
        case TINYGLTF_COMPONENT_TYPE_SHORT:
            return v.normalized ? std::max(static_cast<float>(read(int16_t{})) / 32767.0f, -1.0f)
                                : static_cast<float>(read(int16_t{}));
        default:
            return static_cast<float>(read(uint32_t{}));
    }
}

// Replaces NaN and infinity with 0, since one such number would spread through bounds and
// transforms.
float Finite(float f) {
    return std::isfinite(f) ? f : 0.0f;
}

// glTF's colours are linear; ours, like the hex colours of our prefabs and the shading
// that mixes them, are sRGB-encoded. Alpha is not a colour and stays as it is.
float ToSrgb(float linear) {
    const float c = std::clamp(Finite(linear), 0.0f, 1.0f);
    // Full intensity stays exactly 1 (in floats the curve lands a hair below), so a white
    // factor leaves what it multiplies unchanged.
    if (c >= 1.0f) return 1.0f;
    // Near black the curve is a straight line, above it a power: a linear 0.5 becomes 1.055 *
    // 0.749 - 0.055, about 0.735.
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1 / 2.4f) - 0.055f;
}

// Serves positions and normals, which mirror alike. The caller gives the count it expects, which
// keeps the attributes of a primitive at one length.
std::vector<Vec3> ReadVec3(const tinygltf::Model& m, int index, size_t count,
                           std::string_view what) {
    const View v = Access(m, index, what);
    if (v.components != 3 || v.count != count)
        throw LoadError(fmt::format("{}: expected {} three-component elements", what, count));
    std::vector<Vec3> out(count);
    // Mirrored on x: glTF is right-handed.
    for (size_t i = 0; i < count; ++i)
        out[i] = {-Finite(Component(v, i, 0)), Finite(Component(v, i, 1)),
                  Finite(Component(v, i, 2))};
    return out;
}

// Holds the state of one conversion. The caches are indexed like glTF's own arrays, so nodes that
// share a mesh and primitives that share a material share the converted object too. Nodes sizes
// the caches and is the entry point; the other methods index into them and cannot run before it.
struct Converter {
    const tinygltf::Model& gltf;
    std::string_view name;
    std::vector<std::shared_ptr<Material>> materials;
    std::vector<std::shared_ptr<Texture>> textures;
    std::vector<std::vector<Model::Primitive>> meshes;
    // Kept apart from `meshes` because a mesh without triangles converts to an empty list, which
    // would look the same as one not yet converted.
    std::vector<bool> meshDone;
    // Made when first needed and shared by the primitives that name no valid material.
    std::shared_ptr<Material> plain;

    // Null means that the material goes without a texture, also when a reference leads nowhere. An
    // image that exists but lacks its pixels throws instead and ends the load.
    std::shared_ptr<Texture> TextureOf(int index) {
        if (index < 0 || static_cast<size_t>(index) >= gltf.textures.size()) return nullptr;
        const int source = gltf.textures[static_cast<size_t>(index)].source;
        if (source < 0 || static_cast<size_t>(source) >= gltf.images.size()) return nullptr;
        // Cached by image, not by glTF texture: textures over the same image share one Texture,
        // with the sampler settings of the one met first.
        auto& cached = textures[static_cast<size_t>(source)];
        if (cached) return cached;
        const tinygltf::Image& image = gltf.images[static_cast<size_t>(source)];
        // Negative sizes count as 0 here, because a cast of -1 to size_t would be enormous.
        const size_t expected = static_cast<size_t>(std::max(image.width, 0)) *
                                static_cast<size_t>(std::max(image.height, 0)) * 4;
        if (image.width <= 0 || image.height <= 0 || image.image.size() != expected)
            throw LoadError(fmt::format("image {} has no usable pixels", source));
        auto texture = std::make_shared<Texture>(image.width, image.height);
        texture->mutablePixels() = image.image;
        // The sampler's wishes, where it states them; else what suits a texture laid on a
        // model: repeating, smooth, and mipmapped because it is mostly seen smaller.
        texture->wrapMode = TextureWrapMode::Repeat;
        texture->mipmaps = true;
        const int sampler = gltf.textures[static_cast<size_t>(index)].sampler;
        if (sampler >= 0 && static_cast<size_t>(sampler) < gltf.samplers.size()) {
            const tinygltf::Sampler& s = gltf.samplers[static_cast<size_t>(sampler)];
            // One wrap mode serves both axes, so clamping is chosen only when both ask for it; a
            // mixed or mirrored sampler stays at Repeat.
            if (s.wrapS == TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE &&
                s.wrapT == TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE)
                texture->wrapMode = TextureWrapMode::Clamp;
            if (s.magFilter == TINYGLTF_TEXTURE_FILTER_NEAREST)
                texture->filterMode = FilterMode::Point;
            // These are the two glTF minification filters that use no mipmaps. A sampler that
            // states none keeps them on.
            if (s.minFilter == TINYGLTF_TEXTURE_FILTER_NEAREST ||
                s.minFilter == TINYGLTF_TEXTURE_FILTER_LINEAR)
                texture->mipmaps = false;
        }
        cached = texture;
        return texture;
    }

    // Gives a material for any index. glTF leaves out the material where a primitive has none,
    // which arrives as -1 and gets `plain`, white and lit.
    std::shared_ptr<Material> MaterialOf(int index) {
        if (index < 0 || static_cast<size_t>(index) >= gltf.materials.size()) {
            if (!plain) {
                plain = std::make_shared<Material>();
                plain->setName(std::string(name));
            }
            return plain;
        }
        auto& cached = materials[static_cast<size_t>(index)];
        if (cached) return cached;
        const tinygltf::Material& g = gltf.materials[static_cast<size_t>(index)];
        auto m = std::make_shared<Material>();
        m->setName(g.name);
        const auto& f = g.pbrMetallicRoughness.baseColorFactor;
        if (f.size() == 4)
            m->setColor({ToSrgb(static_cast<float>(f[0])), ToSrgb(static_cast<float>(f[1])),
                         ToSrgb(static_cast<float>(f[2])), Finite(static_cast<float>(f[3]))});
        if (g.emissiveFactor.size() == 3)
            m->SetColor(Material::kEmissionColor,
                        {ToSrgb(static_cast<float>(g.emissiveFactor[0])),
                         ToSrgb(static_cast<float>(g.emissiveFactor[1])),
                         ToSrgb(static_cast<float>(g.emissiveFactor[2])), 1});
        // The pixels need no conversion like the factors above: glTF stores base colour textures
        // sRGB-encoded already.
        if (auto t = TextureOf(g.pbrMetallicRoughness.baseColorTexture.index))
            m->setMainTexture(std::move(t));
        // Only BLEND moves to the transparent queue; other modes, MASK among them, stay in the
        // opaque one.
        if (g.alphaMode == "BLEND") m->setRenderQueue(Material::kTransparentQueue);
        if (g.extensions.count("KHR_materials_unlit")) m->setLit(false);
        cached = m;
        return m;
    }

    // Turns one primitive into a mesh and its material. The positions set the vertex count, and an
    // attribute of any other length throws instead of being cut or padded.
    Model::Primitive Convert(const tinygltf::Primitive& p, std::string_view what) {
        const auto position = p.attributes.find("POSITION");
        if (position == p.attributes.end()) throw LoadError(fmt::format("{}: no positions", what));
        const View pv = Access(gltf, position->second, what);
        const size_t n = pv.count;
        Mesh mesh;
        mesh.setVertices(ReadVec3(gltf, position->second, n, what));
        if (auto it = p.attributes.find("NORMAL"); it != p.attributes.end())
            mesh.setNormals(ReadVec3(gltf, it->second, n, what));
        if (auto it = p.attributes.find("TEXCOORD_0"); it != p.attributes.end()) {
            const View v = Access(gltf, it->second, what);
            if (v.components != 2 || v.count != n)
                throw LoadError(fmt::format("{}: texture coordinates do not match", what));
            std::vector<Vec2> uv(n);
            // glTF's v runs down the image, ours up.
            for (size_t i = 0; i < n; ++i)
                uv[i] = {Finite(Component(v, i, 0)), 1.0f - Finite(Component(v, i, 1))};
            mesh.setUv(std::move(uv));
        }
        if (auto it = p.attributes.find("COLOR_0"); it != p.attributes.end()) {
            const View v = Access(gltf, it->second, what);
            if ((v.components != 3 && v.components != 4) || v.count != n)
                throw LoadError(fmt::format("{}: vertex colours do not match", what));
            std::vector<Color> colors(n);
            for (size_t i = 0; i < n; ++i)
                colors[i] = {ToSrgb(Component(v, i, 0)), ToSrgb(Component(v, i, 1)),
                             ToSrgb(Component(v, i, 2)),
                             v.components == 4 ? Finite(Component(v, i, 3)) : 1.0f};
            mesh.setColors(std::move(colors));
        }
        std::vector<uint32_t> triangles;
        if (p.indices >= 0) {
            const View v = Access(gltf, p.indices, what);
            // A float index would otherwise be cut silently, 1.5 to 1, so only integer types pass.
            if (v.components != 1 || v.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT)
                throw LoadError(fmt::format("{}: indices are not whole numbers", what));
            // Keeps whole triangles only: 8 indices give 6.
            triangles.resize(v.count / 3 * 3);
            for (size_t i = 0; i < triangles.size(); ++i) {
                const float f = Component(v, i, 0);
                // Signed index types can hold negatives, and the negated test would turn away a
                // NaN as well. After this loop each index fits the vertex arrays.
                if (!(f >= 0) || f >= static_cast<float>(n))
                    throw LoadError(fmt::format("{}: an index is past the vertices", what));
                triangles[i] = static_cast<uint32_t>(f);
            }
        } else {
            // Without indices, each three vertices in a row make a triangle.
            triangles.resize(n / 3 * 3);
            for (size_t i = 0; i < triangles.size(); ++i) triangles[i] = static_cast<uint32_t>(i);
        }
        // Mirroring turned every triangle inside out; wind them round again.
        for (size_t i = 0; i + 2 < triangles.size(); i += 3)
            std::swap(triangles[i + 1], triangles[i + 2]);
        mesh.setTriangles(std::move(triangles));
        // Has to come after the mirrored positions and the rewound triangles are set, because the
        // normals take their outward side from the winding.
        if (mesh.normals().empty()) mesh.RecalculateNormals();
        auto material = MaterialOf(p.material);
        mesh.setModelMaterial(material);
        // Mesh has no move constructor, so this copies the arrays. The shared mesh gets an id of
        // its own, and the local one's id is released on return.
        return {std::make_shared<const Mesh>(std::move(mesh)), std::move(material)};
    }

    // The caller has checked `index`. The reference stays good while other meshes are converted,
    // because `meshes` is sized once in Nodes and does not grow.
    const std::vector<Model::Primitive>& MeshOf(int index) {
        const auto i = static_cast<size_t>(index);
        if (!meshDone[i]) {
            const tinygltf::Mesh& g = gltf.meshes[i];
            for (size_t k = 0; k < g.primitives.size(); ++k) {
                // Only plain triangle lists are converted, so strips and fans are passed over as
                // well. A mode of -1 means none was given, and glTF's default is triangles.
                const tinygltf::Primitive& p = g.primitives[k];
                // Points and lines have no place in our scenes.
                if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) continue;
                meshes[i].push_back(Convert(p, fmt::format("mesh \"{}\" primitive {}", g.name, k)));
            }
            meshDone[i] = true;
        }
        return meshes[i];
    }

    // Reads a node's pose from its matrix or from separate parts, whichever the file gives, and
    // mirrors it at the end, so both routes share that step. Parts left out keep the defaults set
    // here.
    static void Pose(const tinygltf::Node& g, Model::Node& node) {
        Vec3 t, s{1, 1, 1};
        Quat r = Quat::identity();
        if (g.matrix.size() == 16) {
            const auto& m = g.matrix;  // column-major
            // Column c starts at element 4 * c, and its fourth number is skipped. Column 3,
            // elements 12 to 14, is the translation; the first three are the scaled axes.
            auto col = [&](int c) {
                return Vec3{static_cast<float>(m[4 * c]), static_cast<float>(m[4 * c + 1]),
                            static_cast<float>(m[4 * c + 2])};
            };
            Vec3 x = col(0), y = col(1), z = col(2);
            t = col(3);
            s = {x.magnitude(), y.magnitude(), z.magnitude()};
            // Lengths cannot show that a matrix mirrors, but a negative determinant does. The sign
            // goes on x, and the rotation built from y and z fits that choice.
            if (Vec3::Dot(Vec3::Cross(x, y), z) < 0) s.x = -s.x;
            // An axis scaled to nothing has no direction left to divide out, so the rotation then
            // stays at identity.
            if (s.x != 0 && s.y != 0 && s.z != 0) {
                x = x / s.x;
                y = y / s.y;
                z = z / s.z;
                // Forward and up fix the rotation, and x follows from them. Any shear in the
                // matrix is lost, as position, rotation and scale cannot express it.
                r = Quat::LookRotation(z, y);
            }
        } else {
            if (g.translation.size() == 3)
                t = {static_cast<float>(g.translation[0]), static_cast<float>(g.translation[1]),
                     static_cast<float>(g.translation[2])};
            if (g.rotation.size() == 4)
                r = {static_cast<float>(g.rotation[0]), static_cast<float>(g.rotation[1]),
                     static_cast<float>(g.rotation[2]), static_cast<float>(g.rotation[3])};
            if (g.scale.size() == 3)
                s = {static_cast<float>(g.scale[0]), static_cast<float>(g.scale[1]),
                     static_cast<float>(g.scale[2])};
        }
        // Mirrored on x like the vertices: a rotation about x keeps its sense, rotations
        // about y and z turn the other way.
        node.position = {-Finite(t.x), Finite(t.y), Finite(t.z)};
        // A quarter turn about y, (0, 0.707, 0, 0.707), becomes (0, -0.707, 0, 0.707), the same
        // turn the other way.
        Quat q{Finite(r.x), -Finite(r.y), -Finite(r.z), Finite(r.w)};
        // Brought to unit length, since a file may hold rounded or scaled quaternions. One of
        // almost no length gives no direction and becomes identity.
        const float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
        node.rotation =
            len > 1e-6f ? Quat{q.x / len, q.y / len, q.z / len, q.w / len} : Quat::identity();
        node.scale = {Finite(s.x), Finite(s.y), Finite(s.z)};
    }

    // Flattens the scene's tree into a list where a parent stands before its children, so `parent`
    // points back into the part already built and is -1 for a root. Meshes are converted as the
    // nodes that show them are reached.
    std::vector<Model::Node> Nodes() {
        materials.resize(gltf.materials.size());
        textures.resize(gltf.images.size());
        meshes.resize(gltf.meshes.size());
        meshDone.assign(gltf.meshes.size(), false);
        if (gltf.nodes.size() > kMaxNodes)
            throw LoadError(fmt::format("{} nodes is more than {}", gltf.nodes.size(), kMaxNodes));
        std::vector<int> roots;
        // A file that states no default scene gets its first.
        const int sceneIndex = gltf.defaultScene >= 0 ? gltf.defaultScene : 0;
        if (static_cast<size_t>(sceneIndex) < gltf.scenes.size())
            roots = gltf.scenes[static_cast<size_t>(sceneIndex)].nodes;
        else
            for (size_t i = 0; i < gltf.nodes.size(); ++i) roots.push_back(static_cast<int>(i));

        std::vector<Model::Node> out;
        // A node may be reached only once. This stops a loop of children, which would otherwise
        // run forever, and refuses a node with two parents.
        std::vector<bool> seen(gltf.nodes.size(), false);
        // Depth first without recursion, so a deep file cannot exhaust the stack.
        std::vector<std::pair<int, int>> pending;  // (glTF node, parent in `out`)
        // Pushed in reverse because the stack hands back the last entry first; roots, and children
        // further down, thus come out in the file's order.
        for (auto it = roots.rbegin(); it != roots.rend(); ++it) pending.emplace_back(*it, -1);
        while (!pending.empty()) {
            const auto [index, parent] = pending.back();
            pending.pop_back();
            if (index < 0 || static_cast<size_t>(index) >= gltf.nodes.size())
                throw LoadError(fmt::format("node {} does not exist", index));
            if (seen[static_cast<size_t>(index)])
                throw LoadError(fmt::format("node {} is reached twice", index));
            seen[static_cast<size_t>(index)] = true;
            const tinygltf::Node& g = gltf.nodes[static_cast<size_t>(index)];
            Model::Node node;
            node.name = g.name.empty() ? fmt::format("Node{}", index) : g.name;
            node.parent = parent;
            Pose(g, node);
            if (g.mesh >= 0) {
                if (static_cast<size_t>(g.mesh) >= gltf.meshes.size())
                    throw LoadError(
                        fmt::format("node \"{}\": mesh {} does not exist", node.name, g.mesh));
                // Copies the list, but its entries point at the shared meshes and materials, so a
                // mesh shown by many nodes is held once.
                node.primitives = MeshOf(g.mesh);
            }
            // Taken before the push, when the list's size is the index the new node is about to
            // get.
            const int self = static_cast<int>(out.size());
            out.push_back(std::move(node));
            for (auto c = g.children.rbegin(); c != g.children.rend(); ++c)
                pending.emplace_back(*c, self);
        }
        return out;
    }
};

}  // namespace

// When names repeat, the first in depth-first order wins. The pointer leads into the model's own
// list and is good only as long as the model.
const Model::Node* Model::Find(std::string_view name) const {
    for (const Node& n : nodes_)
        if (n.name == name) return &n;
    return nullptr;
}

// Counts what is shown, not what is stored: two nodes sharing a mesh of 12 triangles give 24.
size_t Model::triangleCount() const {
    size_t n = 0;
    for (const Node& node : nodes_)
        for (const Primitive& p : node.primitives) n += p.mesh->triangles().size() / 3;
    return n;
}

// Parsing and conversion have a handler each, and both end in `fail`. `name` serves the messages
// and also names the plain material.
std::shared_ptr<Model> Model::FromMemory(std::span<const uint8_t> bytes, std::string_view name) {
    auto fail = [&](std::string_view why) -> std::shared_ptr<Model> {
        Log::Error(fmt::format("model \"{}\" is not usable: {}", name, why));
        return nullptr;
    };
    if (bytes.empty()) return fail("no bytes");
    if (bytes.size() > Resources::kMaxFileBytes) return fail("too many bytes");
    tinygltf::TinyGLTF reader;
    reader.SetFsCallbacks({&NoFileExists, &KeepPath, &NoFileRead, &NoFileWrite, nullptr});
    tinygltf::Model gltf;
    // The hook receives the model while it is still being filled. tinygltf reads buffers and
    // buffer views before images, so DecodeEmbeddedImage finds them in place.
    reader.SetImageLoader(&DecodeEmbeddedImage, &gltf);
    std::string err, warn;
    const auto size = static_cast<unsigned int>(bytes.size());
    // Binary glTF begins with these four letters; anything else is tried as JSON text. The length
    // test keeps the comparison inside the bytes.
    const bool binary = bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0;
    bool ok = false;
    try {
        ok = binary
                 ? reader.LoadBinaryFromMemory(&gltf, &err, &warn, bytes.data(), size, "")
                 : reader.LoadASCIIFromString(
                       &gltf, &err, &warn, reinterpret_cast<const char*>(bytes.data()), size, "");
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    if (!ok) {
        while (!err.empty() && (err.back() == '\n' || err.back() == '\r')) err.pop_back();
        // The newlines at the end are gone by now, and those between messages become semicolons,
        // which keeps the error on one log line.
        std::replace(err.begin(), err.end(), '\n', ';');
        return fail(err.empty() ? "not glTF" : err);
    }
    try {
        // The caches start empty and are sized in Nodes. The converter only borrows `gltf`; the
        // finished model keeps copies of its data and does not depend on it.
        Converter converter{gltf, name, {}, {}, {}, {}, nullptr};
        auto model = std::make_shared<Model>();
        model->nodes_ = converter.Nodes();
        return model;
    } catch (const std::exception& e) {
        return fail(e.what());
    }
}

std::shared_ptr<Model> Model::FromFile(const std::filesystem::path& file) {
    // Checked before reading, so an oversized file is not brought into memory. If the size cannot
    // be had, FromMemory applies the same limit to the bytes read.
    const auto size = Files::FileSize(file);
    if (size && *size > Resources::kMaxFileBytes) {
        Log::Error(fmt::format("model \"{}\" is {} bytes, more than the {} an asset may have",
                               file.string(), *size, Resources::kMaxFileBytes));
        return nullptr;
    }
    const auto bytes = Files::ReadAllText(file);
    if (!bytes) {
        Log::Error(fmt::format("model \"{}\" cannot be read", file.string()));
        return nullptr;
    }
    // The span borrows `bytes`, which lives until the call has returned.
    return FromMemory(std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()),
                      file.string());
}

// Takes a path or null and, unlike a material field, no inline object. The field is overwritten
// even when loading fails, so the earlier model does not linger.
void FieldTraits<std::shared_ptr<Model>, void>::Read(std::shared_ptr<Model>& m,
                                                     const nlohmann::json& j,
                                                     const LoadContext& ctx) {
    if (j.is_null()) {
        m.reset();
        return;
    }
    if (!j.is_string()) throw std::invalid_argument("expected a model path");
    const auto& path = j.get_ref<const std::string&>();
    // A broken model leaves the field empty: the component shows its fallback, and the
    // model's loader has already said why. A path that names nothing is the prefab's fault.
    m = std::dynamic_pointer_cast<Model>(ctx.LoadAsset(path, typeid(Model)));
    if (!m && !Resources::Exists<Model>(path))
        throw std::invalid_argument("missing asset \"" + path + "\"");
}

}  // namespace rc
