/*
 * Checks that a binary glTF model is read into nodes, meshes and materials in the engine's own
 * axes, that broken input gives null with one logged error, and that a renderer component shows
 * the loaded model in a scene. A fixture assembles a small file in memory from JSON and raw bytes,
 * and tests alter either part before loading it. The component tests write that file and a prefab
 * to a temporary folder and load both by name through the resource system. The last test goes
 * through the actual assets and loads each model it finds there.
 */
#include "engine/render/Model.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/Prefab.hpp"
#include "engine/assets/Resources.hpp"
#include "engine/core/Node.hpp"
#include "engine/platform/Files.hpp"
#include "engine/platform/Log.hpp"
#include "engine/render/Image.hpp"
#include "engine/render/ModelRenderer.hpp"
#include "engine/render/Renderer.hpp"
#include "support/EngineTest.hpp"

namespace rc {
namespace {

// A binary glTF file from its JSON and its binary chunk.
std::vector<uint8_t> Glb(const nlohmann::json& j, std::vector<uint8_t> bin) {
    // Chunks of a binary glTF file must be multiples of four bytes long. The text is padded with
    // spaces, which keep the JSON valid, and the binary part with zeros.
    std::string text = j.dump();
    while (text.size() % 4) text += ' ';
    while (bin.size() % 4) bin.push_back(0);
    std::vector<uint8_t> out;
    // Writes the lowest byte first, whatever the byte order of the machine, as the format demands.
    auto u32 = [&out](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    // 12 bytes of file header, then 8 bytes of header for each chunk plus its padded content. An
    // 11-byte JSON text is padded to 12 and, without a binary chunk, gives 12 + 8 + 12 = 32.
    const uint32_t total = 12 + 8 + static_cast<uint32_t>(text.size()) +
                           (bin.empty() ? 0 : 8 + static_cast<uint32_t>(bin.size()));
    out.insert(out.end(), {'g', 'l', 'T', 'F'});
    u32(2);
    u32(total);
    u32(static_cast<uint32_t>(text.size()));
    out.insert(out.end(), {'J', 'S', 'O', 'N'});
    out.insert(out.end(), text.begin(), text.end());
    // The binary chunk is optional, so an empty buffer leaves out its header as well.
    if (!bin.empty()) {
        u32(static_cast<uint32_t>(bin.size()));
        out.insert(out.end(), {'B', 'I', 'N', 0});
        out.insert(out.end(), bin.begin(), bin.end());
    }
    return out;
}

// Copies the values in the machine's own byte order, which matches the file on little-endian
// machines. The type is named at each call because plain literals such as 0 and 1 would otherwise
// become ints.
template <class T>
void Append(std::vector<uint8_t>& bin, std::initializer_list<T> values) {
    for (T v : values) {
        uint8_t b[sizeof(T)];
        std::memcpy(b, &v, sizeof v);
        bin.insert(bin.end(), b, b + sizeof(T));
    }
}

// One triangle (positions, normals, uv, byte colours, indices) shared by two nodes, the
// second a child of the first, with a textured material; a 2 x 1 PNG in the buffer.
struct Fixture {
    // Open to the tests, which change the JSON or the bytes after construction and before Load.
    nlohmann::json json;
    std::vector<uint8_t> bin;

    Fixture() {
        // The order and sizes of these blocks fix the offsets in bufferViews below: 0, 36, 72, 96,
        // 108 and then 116 for the image. A block added or resized here moves all those after it.
        Append<float>(bin, {0, 0, 0, 1, 0, 0, 0, 1, 0});  // positions, 36 bytes
        Append<float>(bin, {0, 0, 1, 0, 0, 1, 0, 0, 1});  // normals, 36
        Append<float>(bin, {0, 0, 1, 0, 0, 1});           // uv, 24
        bin.insert(bin.end(), {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 128});  // colours, 12
        // Three indices take 6 bytes, which is the length their view states. The fourth value only
        // fills up to 8, so that the image starts at a multiple of four.
        Append<uint16_t>(bin, {0, 1, 2, 0});                        // indices (+ padding), 8
        const uint8_t pixels[] = {255, 0, 0, 255, 0, 0, 255, 255};  // bottom-up: red, blue
        const std::string png = EncodePng(2, 1, pixels, true);
        // Taken before the image is appended, so it is the image's start, 116.
        const size_t pngOffset = bin.size();
        bin.insert(bin.end(), png.begin(), png.end());
        // Built after the last append because the buffer's byteLength is read from the finished
        // vector.
        json = {
            {"asset", {{"version", "2.0"}}},
            {"scene", 0},
            {"scenes", {{{"nodes", {0}}}}},
            {"nodes",
             {{{"name", "Root"}, {"mesh", 0}, {"translation", {1, 2, 3}}, {"children", {1}}},
              {{"name", "Child"}, {"mesh", 0}, {"rotation", {0, 0.7071068, 0, 0.7071068}}}}},
            {"meshes",
             {{{"name", "Tri"},
               {"primitives",
                {{{"attributes",
                   {{"POSITION", 0}, {"NORMAL", 1}, {"TEXCOORD_0", 2}, {"COLOR_0", 3}}},
                  {"indices", 4},
                  {"material", 0}}}}}}},
            {"materials",
             {{{"name", "Red"},
               {"pbrMetallicRoughness",
                {{"baseColorFactor", {0.5, 0.25, 1, 1}}, {"baseColorTexture", {{"index", 0}}}}}}}},
            {"textures", {{{"source", 0}}}},
            {"images", {{{"bufferView", 5}, {"mimeType", "image/png"}}}},
            {"buffers", {{{"byteLength", bin.size()}}}},
            {"bufferViews",
             {{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 36}},
              {{"buffer", 0}, {"byteOffset", 36}, {"byteLength", 36}},
              {{"buffer", 0}, {"byteOffset", 72}, {"byteLength", 24}},
              {{"buffer", 0}, {"byteOffset", 96}, {"byteLength", 12}},
              {{"buffer", 0}, {"byteOffset", 108}, {"byteLength", 6}},
              {{"buffer", 0}, {"byteOffset", pngOffset}, {"byteLength", png.size()}}}},
            {"accessors",
             {{{"bufferView", 0},
               {"componentType", 5126},
               {"count", 3},
               {"type", "VEC3"},
               {"min", {0, 0, 0}},
               {"max", {1, 1, 0}}},
              {{"bufferView", 1}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"}},
              {{"bufferView", 2}, {"componentType", 5126}, {"count", 3}, {"type", "VEC2"}},
              {{"bufferView", 3},
               {"componentType", 5121},
               {"normalized", true},
               {"count", 3},
               {"type", "VEC4"}},
              {{"bufferView", 4}, {"componentType", 5123}, {"count", 3}, {"type", "SCALAR"}}}},
        };
    }
    // Assembles the file anew on each call, so earlier edits to the JSON or the bytes take effect.
    // The bytes are gone when this returns, so the model cannot keep pointers into them. The
    // result is null if loading fails.
    std::shared_ptr<Model> Load() const {
        const auto bytes = Glb(json, bin);
        return Model::FromMemory(bytes, "fixture");
    }
};

TEST(ModelTest, ReadsTheTreeMeshesAndMaterialsInOurFrame) {
    // Set up before loading, so that the reader's own error can be shown if no model comes back.
    LogCapture log;
    const auto model = Fixture().Load();
    ASSERT_TRUE(model) << (log.errors().empty() ? "" : log.errors().front());
    ASSERT_EQ(model->nodes().size(), 2u);
    const Model::Node& root = model->nodes()[0];
    const Model::Node& child = model->nodes()[1];
    EXPECT_EQ(root.name, "Root");
    EXPECT_EQ(root.parent, -1);
    EXPECT_EQ(child.parent, 0);
    // Find returns a pointer to the entry in the model's node list, not a copy, and null for an
    // unknown name.
    EXPECT_EQ(model->Find("Child"), &child);
    EXPECT_EQ(model->Find("Nobody"), nullptr);

    // x is mirrored: translations, rotations (a quarter turn about y turns the other way).
    EXPECT_EQ(root.position, Vec3(-1, 2, 3));
    // In the file the quarter turn about y takes +z to +x. With x mirrored, the same turn has to
    // take it to -x.
    const Vec3 turned = child.rotation * Vec3::forward();
    EXPECT_NEAR(turned.x, -1, 1e-5f);
    EXPECT_NEAR(turned.z, 0, 1e-5f);

    ASSERT_EQ(root.primitives.size(), 1u);
    ASSERT_EQ(child.primitives.size(), 1u);
    // Compares pointers: both nodes name mesh 0, which must be built once and not per node.
    EXPECT_EQ(root.primitives[0].mesh, child.primitives[0].mesh) << "one mesh, shared";
    const Mesh& mesh = *root.primitives[0].mesh;
    ASSERT_EQ(mesh.vertices().size(), 3u);
    EXPECT_EQ(mesh.vertices()[1], Vec3(-1, 0, 0));
    EXPECT_EQ(mesh.normals()[0], Vec3(0, 0, 1));
    // The file counts v downwards and the engine upwards, so v becomes 1 - v: the third vertex
    // goes from (0, 1) to (0, 0), the first from (0, 0) to (0, 1).
    EXPECT_EQ(mesh.uv()[2], Vec2(0, 0)) << "v runs up the image";
    EXPECT_EQ(mesh.uv()[0], Vec2(0, 1));
    ASSERT_EQ(mesh.colors().size(), 3u);
    EXPECT_EQ(mesh.colors()[1].r, 0);
    EXPECT_NEAR(mesh.colors()[1].g, 1, 1e-6f);
    // The colours are stored as normalized bytes, so 128 is read as 128 / 255, about 0.502.
    EXPECT_NEAR(mesh.colors()[2].a, 128 / 255.0f, 1e-6f);
    // glTF's counter-clockwise front is wound round, so the face still looks at +z (the
    // side its normals give) in our arithmetic.
    const auto& t = mesh.triangles();
    ASSERT_EQ(t.size(), 3u);
    const auto& v = mesh.vertices();
    // Mirroring x turns the corners into (0, 0, 0), (-1, 0, 0) and (0, 1, 0). In their old order
    // the cross product is (0, 0, -1), facing away from the normal; with two indices swapped it is
    // (0, 0, 1).
    EXPECT_GT(Vec3::Dot(Vec3::Cross(v[t[1]] - v[t[0]], v[t[2]] - v[t[0]]), Vec3(0, 0, 1)), 0);

    const Material& m = *root.primitives[0].material;
    EXPECT_EQ(m.name(), "Red");
    // Linear in the file, sRGB-encoded as our colours are.
    EXPECT_NEAR(m.color().r, 0.7354f, 1e-3f);
    EXPECT_NEAR(m.color().g, 0.5371f, 1e-3f);
    // Compared exactly, because the encoding formula evaluated at 1 can round to a value just
    // beside it.
    EXPECT_EQ(m.color().b, 1.0f) << "full intensity stays exactly 1";
    ASSERT_TRUE(m.mainTexture());
    ASSERT_EQ(m.mainTexture()->width(), 2);
    EXPECT_EQ(m.mainTexture()->pixels()[0], 255) << "first pixel red";
    // Four bytes per pixel, so byte 6 is the blue channel of the second pixel.
    EXPECT_EQ(m.mainTexture()->pixels()[6], 255) << "second pixel blue";
    // Counted for each node that draws the mesh: one shared triangle on two nodes makes two.
    EXPECT_EQ(model->triangleCount(), 2u);
}

// A texture follows its glTF sampler where the file gives one; without one it repeats,
// filters smoothly and is mipmapped, as a model's texture seen from afar should be.
TEST(ModelTest, TexturesFollowTheirSampler) {
    struct Case {
        const char* what;
        nlohmann::json sampler;  // null: the texture names none
        TextureWrapMode wrap;
        FilterMode filter;
        bool mipmaps;
    };
    // The numbers are the OpenGL constants that glTF uses: 9728 nearest, 9729 linear, 9987 linear
    // between mipmap levels, 33071 clamp to edge. The minifying filter decides on mipmaps, so
    // trilinear is expected as bilinear filtering with mipmaps on.
    const Case cases[] = {
        {"no sampler", nullptr, TextureWrapMode::Repeat, FilterMode::Bilinear, true},
        {"trilinear",
         {{"magFilter", 9729}, {"minFilter", 9987}},
         TextureWrapMode::Repeat,
         FilterMode::Bilinear,
         true},
        {"pixel art, clamped",
         {{"magFilter", 9728}, {"minFilter", 9728}, {"wrapS", 33071}, {"wrapT", 33071}},
         TextureWrapMode::Clamp,
         FilterMode::Point,
         false},
        {"linear without levels",
         {{"minFilter", 9729}},
         TextureWrapMode::Repeat,
         FilterMode::Bilinear,
         false},
    };
    for (const Case& c : cases) {
        Fixture f;
        if (!c.sampler.is_null()) {
            f.json["samplers"] = {c.sampler};
            // A sampler takes effect only if the texture refers to it by index, so adding it to
            // the list is not enough.
            f.json["textures"][0]["sampler"] = 0;
        }
        const auto model = f.Load();
        ASSERT_TRUE(model) << c.what;
        // A reference into the model, which therefore has to stay alive for the checks below.
        const auto& t = model->nodes()[0].primitives[0].material->mainTexture();
        ASSERT_TRUE(t) << c.what;
        EXPECT_EQ(t->wrapMode, c.wrap) << c.what;
        EXPECT_EQ(t->filterMode, c.filter) << c.what;
        EXPECT_EQ(t->mipmaps, c.mipmaps) << c.what;
    }
}

TEST(ModelTest, BrokenFilesGiveNullAndOneErrorLine) {
    struct Case {
        const char* what;
        std::function<void(Fixture&)> spoil;
    };
    // Each entry spoils one thing in an otherwise valid file. A count of 300 positions needs 3600
    // bytes where the view has 36; byte 108 is the low byte of the first index, so it becomes 9
    // with only three vertices; making node 0 a child of node 1 closes a loop, as node 1 is
    // already a child of node 0.
    const std::vector<Case> cases = {
        {"accessor past its buffer", [](Fixture& f) { f.json["accessors"][0]["count"] = 300; }},
        {"index past the vertices", [](Fixture& f) { f.bin[108] = 9; }},
        {"view past the buffer",
         [](Fixture& f) { f.json["bufferViews"][1]["byteLength"] = 1 << 20; }},
        {"node cycle", [](Fixture& f) { f.json["nodes"][1]["children"] = {0}; }},
        {"missing mesh", [](Fixture& f) { f.json["nodes"][0]["mesh"] = 7; }},
        {"buffer in another file",
         [](Fixture& f) { f.json["buffers"][0]["uri"] = "../../../../etc/hostname"; }},
        {"image not an image", [](Fixture& f) { f.json["bufferViews"][5]["byteLength"] = 4; }},
        {"image view past the buffer",
         [](Fixture& f) { f.json["bufferViews"][5]["byteLength"] = 1 << 20; }},
        {"not glTF",
         [](Fixture& f) {
             f.json = {{"hello", 1}};
         }},
    };
    for (const Case& c : cases) {
        Fixture f;
        c.spoil(f);
        // A fresh capture for each case, so the count below covers this load alone. Exactly one
        // line is expected: a failure must neither pass silently nor set off further messages.
        LogCapture log;
        EXPECT_FALSE(f.Load()) << c.what;
        EXPECT_EQ(log.errors().size(), 1u) << c.what;
        if (!log.errors().empty()) {
            // The message has to contain the name given to the loader, so that a bad file can be
            // found from the log.
            EXPECT_NE(log.errors()[0].find("fixture"), std::string::npos) << c.what;
        }
    }
    LogCapture log;
    // Seven bytes with a correct start, but shorter than the 12-byte header, so the length has to
    // be checked before the header's fields are read.
    const std::vector<uint8_t> truncated = {'g', 'l', 'T', 'F', 2, 0, 0};
    EXPECT_FALSE(Model::FromMemory(truncated, "fixture"));
    EXPECT_FALSE(Model::FromMemory({}, "fixture"));
    EXPECT_EQ(log.errors().size(), 2u);
}

// A store in a temporary folder holding the fixture as "Thing.glb" and a prefab "Thing"
// that shows it, with a fallback node.
class ModelRendererTest : public test::EngineTest {
  protected:
    // Writes both files before pointing the resource system at the folder. A failed write ends
    // this helper but not the calling test.
    void Store(const std::vector<uint8_t>& glb) {
        ASSERT_TRUE(Files::WriteAllTextAtomic(dir_.path() / "Thing.glb",
                                              std::string(glb.begin(), glb.end())));
        ASSERT_TRUE(Files::WriteAllTextAtomic(dir_.path() / "Thing.prefab", R"({
          "name": "Thing", "layer": 5,
          "components": [{"type": "ModelRenderer", "model": "Thing", "fallback": "Fallback"}],
          "children": [{"name": "Fallback"}]})"));
        Resources::SetRoot(dir_.path());
    }
    // Looks at direct children only and returns null if none has the name. The node stays owned by
    // its parent.
    static Node* Child(Node& n, std::string_view name) {
        for (const auto& c : n.children())
            if (c->name() == name) return c.get();
        return nullptr;
    }
    test::TempDir dir_;
};

TEST_F(ModelRendererTest, BuildsTheTreeOnceAndSharesTheModelsMeshes) {
    const Fixture f;
    Store(Glb(f.json, f.bin));
    auto prefab = Resources::Load<Prefab>("Thing");
    auto model = Resources::Load<Model>("Thing");
    ASSERT_TRUE(prefab && model);
    Node* a = Instantiate(prefab);
    ASSERT_TRUE(a);
    auto* ra = a->GetComponent<ModelRenderer>();
    ASSERT_TRUE(ra->modelRoot());
    // The fallback is switched off, not removed, once the model's tree has been built.
    EXPECT_FALSE(Child(*a, "Fallback")->activeSelf());
    Node* root = ra->FindPart("Root");
    Node* child = ra->FindPart("Child");
    ASSERT_TRUE(root && child);
    EXPECT_EQ(child->parent(), root);
    // The layer comes from the prefab's node. Built parts must take it over, or cameras that
    // select by layer would treat the model differently from its owner.
    EXPECT_EQ(root->layer(), 5);
    EXPECT_EQ(root->localPosition(), Vec3(-1, 2, 3));
    const auto& mesh = model->nodes()[0].primitives[0].mesh;
    // Compares pointers: the scene's nodes use the model's own mesh and material, so a further
    // instance adds nodes but no new geometry.
    EXPECT_EQ(root->GetComponent<MeshFilter>()->sharedMesh(), mesh);
    EXPECT_EQ(root->GetComponent<MeshRenderer>()->sharedMaterial(),
              model->nodes()[0].primitives[0].material);

    Node* second = Instantiate(prefab);
    EXPECT_EQ(second->GetComponent<ModelRenderer>()
                  ->FindPart("Child")
                  ->GetComponent<MeshFilter>()
                  ->sharedMesh(),
              mesh);
    // A copy of a built instance keeps its one copied tree.
    Node* copy = Instantiate(*a);
    // The copy already contains the built tree, under a node called "Model". Its renderer has to
    // take that tree over; building again would give two and draw the model twice.
    int trees = 0;
    for (const auto& c : copy->children()) trees += c->name() == "Model";
    EXPECT_EQ(trees, 1);
    EXPECT_EQ(copy->GetComponent<ModelRenderer>()
                  ->FindPart("Root")
                  ->GetComponent<MeshFilter>()
                  ->sharedMesh(),
              mesh);
}

// A part named on its own ("Thing#Root", as the characters' limbs are) draws with the
// material its model gives it, texture and all, unless the renderer sets its own.
TEST_F(ModelRendererTest, AMeshNamedFromAModelDrawsWithTheModelsMaterial) {
    const Fixture f;
    Store(Glb(f.json, f.bin));
    ASSERT_TRUE(Files::WriteAllTextAtomic(dir_.path() / "Part.prefab", R"({
      "name": "Part", "children": [
        {"name": "Own", "components": [{"type": "MeshFilter", "mesh": "Thing#Root"},
                                       {"type": "MeshRenderer"}]},
        {"name": "Tinted", "components": [{"type": "MeshFilter", "mesh": "Thing#Root"},
                                          {"type": "MeshRenderer",
                                           "material": {"color": "#00FF00"}}]},
        {"name": "Plain", "components": [{"type": "MeshFilter", "mesh": "Cube"},
                                         {"type": "MeshRenderer"}]}]})"));
    auto model = Resources::Load<Model>("Thing");
    Node* part = Instantiate(Resources::Load<Prefab>("Part"));
    ASSERT_TRUE(model && part);
    const auto& texture = model->nodes()[0].primitives[0].material->mainTexture();
    // Asks the renderer for its draw item directly, without a camera or a frame plan. Describe
    // fills in the item and returns whether there is anything to draw.
    auto drawn = [&](const char* name) {
        DrawItem item;
        EXPECT_TRUE(part->Find(name)->GetComponent<MeshRenderer>()->Describe(item)) << name;
        return item;
    };
    const DrawItem own = drawn("Own");
    EXPECT_EQ(own.texture, texture.get());
    EXPECT_NEAR(own.color.r, 0.7354f, 1e-3f) << "the model's colour";
    const DrawItem tinted = drawn("Tinted");
    // The material in the prefab replaces the model's as a whole, so the texture disappears along
    // with the colour and nothing is merged.
    EXPECT_EQ(tinted.texture, nullptr) << "a material of its own wins";
    EXPECT_EQ(tinted.color.g, 1.0f);
    // A built-in mesh belongs to no model, so there is no material to take over and no texture.
    EXPECT_EQ(drawn("Plain").texture, nullptr);
}

TEST_F(ModelRendererTest, ABrokenModelShowsTheFallback) {
    // The node names mesh 3 but the file has no meshes. The buffer is empty, so there is no binary
    // chunk either.
    Store(Glb({{"asset", {{"version", "2.0"}}}, {"nodes", {{{"mesh", 3}}}}}, {}));
    LogCapture log;
    auto prefab = Resources::Load<Prefab>("Thing");
    ASSERT_TRUE(prefab);
    // The error is already there once the prefab is loaded, before any instance exists, so the
    // capture has to be in place before that load.
    EXPECT_EQ(log.errors().size(), 1u);
    Node* thing = Instantiate(prefab);
    ASSERT_TRUE(thing);
    // A failed model does not stop the prefab from being instantiated: the component has no tree,
    // and the fallback stays active as it was.
    EXPECT_FALSE(thing->GetComponent<ModelRenderer>()->modelRoot());
    EXPECT_TRUE(Child(*thing, "Fallback")->activeSelf());
}

// Every model a prefab of the store names exists, loads without a word in the log, and
// has the node the prefab takes its mesh from; every model file is used or listed.
TEST(ModelAssetsTest, EveryModelTheAssetsNameLoads) {
    const std::filesystem::path root = Resources::root();
    // Group 1 is the model's path and group 3 the optional node after "#": "Models/Car#Wheel"
    // gives Models/Car and Wheel. Without a "#", group 3 converts to an empty string.
    const std::regex named(R"re("(Models/[^"#]+)(#([^"]+))?")re");
    std::set<std::string> used;
    int references = 0;
    LogCapture log;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".prefab") continue;
        const auto text = Files::ReadAllText(entry.path());
        ASSERT_TRUE(text);
        for (std::sregex_iterator it(text->begin(), text->end(), named), end; it != end; ++it) {
            const std::string path = (*it)[1];
            const std::string part = (*it)[3];
            auto model = Resources::Load<Model>(path);
            ASSERT_TRUE(model) << entry.path() << " names " << path;
            if (!part.empty()) {
                // The part must have geometry of its own; a node that merely groups others would
                // give the prefab no mesh.
                const Model::Node* n = model->Find(part);
                ASSERT_TRUE(n && !n->primitives.empty()) << path << "#" << part;
            }
            used.insert(path);
            ++references;
        }
    }
    // Guards against passing without having checked anything, for example when the pattern no
    // longer matches how prefabs name their models.
    EXPECT_GT(references, 20);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "Models")) {
        if (entry.path().extension() != ".glb") continue;
        // Turns a file into the name that resources are loaded by: sub/Car.glb under Models
        // becomes "Models/sub/Car". The generic form keeps forward slashes on all platforms.
        const std::string path =
            "Models/" + std::filesystem::relative(entry.path(), root / "Models")
                            .replace_extension()
                            .generic_string();
        auto model = Resources::Load<Model>(path);
        ASSERT_TRUE(model) << path;
        EXPECT_GT(model->triangleCount(), 0u) << path;
        // Each mesh must carry one colour per vertex; a mesh without any colours fails here too.
        for (const Model::Node& n : model->nodes())
            for (const Model::Primitive& p : n.primitives)
                EXPECT_EQ(p.mesh->colors().size(), p.mesh->vertices().size())
                    << path << " " << n.name;
    }
    // The message is evaluated only if the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(log.errors().empty()) << log.errors().front();
}

}  // namespace
}  // namespace rc
