/*
 * Checks the assets the renderer draws with: meshes, materials, images and textures, built
 * directly or loaded through Resources. Image bytes pass from encoder or file to decoder to
 * texture, and a material finds its texture through a loader or a store path. Meshes and textures
 * carry an id and a version, and the tests hold copies to new ids and edits to higher versions.
 * Tests that need nodes or files use fixtures based on EngineTest, with a temporary folder as the
 * Resources root for files.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/assets/Resources.hpp"
#include "engine/core/Node.hpp"
#include "engine/platform/Files.hpp"
#include "engine/platform/Log.hpp"
#include "engine/render/Image.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/Texture.hpp"
#include "support/EngineTest.hpp"

namespace rc {
namespace {

// The expected size and facing of one primitive. The flat shapes can't be tested against their
// centre: it lies in the plane of their triangles, so the dot product would be zero.
struct Shape {
    PrimitiveType type;
    Vec3 size;
    bool closed;  // every face looks away from the centre
};

const Shape kShapes[] = {
    {PrimitiveType::Cube, {1, 1, 1}, true},     {PrimitiveType::Sphere, {1, 1, 1}, true},
    {PrimitiveType::Capsule, {1, 2, 1}, true},  {PrimitiveType::Cylinder, {1, 2, 1}, true},
    {PrimitiveType::Plane, {10, 0, 10}, false}, {PrimitiveType::Quad, {1, 1, 0}, false},
};

TEST(PrimitiveMeshTest, ShapesHaveTheirSizesAndFacesLookOutwards) {
    for (const Shape& s : kShapes) {
        const auto mesh = Mesh::Primitive(s.type);
        const std::string name = nlohmann::json(s.type).get<std::string>();
        ASSERT_TRUE(mesh) << name;
        // Asking twice must return the same object, not an equal copy.
        EXPECT_EQ(Mesh::Primitive(s.type), mesh) << name << ": shared";
        const Vec3 size = mesh->bounds().size();
        EXPECT_NEAR(size.x, s.size.x, 1e-4f) << name;
        EXPECT_NEAR(size.y, s.size.y, 1e-4f) << name;
        EXPECT_NEAR(size.z, s.size.z, 1e-4f) << name;
        EXPECT_EQ(mesh->normals().size(), mesh->vertices().size()) << name;
        EXPECT_EQ(mesh->uv().size(), mesh->vertices().size()) << name;
        const auto& v = mesh->vertices();
        const auto& t = mesh->triangles();
        // The loop reads three indices at a time, so an incomplete last triangle would run past
        // the end.
        ASSERT_EQ(t.size() % 3, 0u) << name;
        ASSERT_FALSE(t.empty()) << name;
        for (size_t i = 0; i < t.size(); i += 3) {
            // Checked before the vertices are read, as a bad index would go out of bounds below.
            ASSERT_LT(std::max({t[i], t[i + 1], t[i + 2]}), v.size()) << name;
            const Vec3 a = v[t[i]], b = v[t[i + 1]], c = v[t[i + 2]];
            const Vec3 face = Vec3::Cross(b - a, c - a);
            const Vec3 centroid = (a + b + c) / 3;
            // Outward: away from the centre for closed shapes; up for the plane, -z for the
            // quad. Clockwise from outside in the editor's frame is this right-handed cross.
            const Vec3 outward = s.closed                         ? centroid - mesh->bounds().center
                                 : s.type == PrimitiveType::Plane ? Vec3::up()
                                                                  : Vec3::back();
            // The comparison is strict, so a triangle without area fails too: its cross product is
            // zero.
            ASSERT_GT(Vec3::Dot(face, outward), 0) << name << " triangle " << i / 3;
        }
    }
}

TEST(PrimitiveMeshTest, PrimitiveNamesReadBothWays) {
    EXPECT_EQ(nlohmann::json("Capsule").get<PrimitiveType>(), PrimitiveType::Capsule);
    // Numbers are accepted as well as names. Unknown ones of either kind throw instead of falling
    // back to some shape.
    EXPECT_EQ(nlohmann::json(3).get<PrimitiveType>(), PrimitiveType::Cube);
    EXPECT_THROW(nlohmann::json("Cone").get<PrimitiveType>(), std::invalid_argument);
    EXPECT_THROW(nlohmann::json(9).get<PrimitiveType>(), std::invalid_argument);
}

TEST(MeshTest, CopiesAreNewMeshesAndEditsMoveTheVersion) {
    // Build gives a mesh of its own to edit, where Primitive hands out the shared one.
    Mesh m = Mesh::Build(PrimitiveType::Quad);
    const Mesh copy = m;
    EXPECT_NE(copy.id(), m.id()) << "a GPU cache must not mistake one for the other";
    const uint64_t before = m.version();
    m.setVertices({{0, 0, 0}, {2, 0, 0}, {0, 3, 0}});
    // The order 0, 2, 1 gives edges (0,3,0) and (2,0,0), whose cross product is (0,0,-6). That is
    // why the normal below must be -z.
    m.setTriangles({0, 2, 1});
    EXPECT_GT(m.version(), before);
    // The bounds follow the new vertices without a separate call to refresh them.
    EXPECT_EQ(m.bounds().size(), (Vec3{2, 3, 0}));
    m.RecalculateNormals();
    ASSERT_EQ(m.normals().size(), 3u);
    EXPECT_NEAR(m.normals()[0].z, -1, 1e-6f) << "wound clockwise seen from -z: faces -z";
}

class MeshFilterTest : public test::EngineTest {};

TEST_F(MeshFilterTest, FiltersOwnTheirMeshOnceAsked) {
    Node* a = Node::Create("A");
    auto* f = a->AddComponent<MeshFilter>();
    f->setSharedMesh(Mesh::Primitive(PrimitiveType::Cube));
    // The first call replaces the shared cube with a private copy. From then on mesh and
    // sharedMesh both return that copy.
    const auto own = f->mesh();
    EXPECT_NE(own.get(), Mesh::Primitive(PrimitiveType::Cube).get())
        << "the shared cube is never edited";
    EXPECT_EQ(f->mesh(), own);
    EXPECT_EQ(f->sharedMesh(), own);
    // Emptying the private copy must leave the cube that other filters use intact.
    own->setVertices({});
    EXPECT_FALSE(Mesh::Primitive(PrimitiveType::Cube)->vertices().empty());
}

TEST(MaterialTest, NamedColoursWithTheMainColourUnderTwoNames) {
    Material m;
    EXPECT_EQ(m.color(), Color::white());
    EXPECT_TRUE(m.HasProperty("_Color"));
    EXPECT_TRUE(m.HasProperty("_BaseColor"));
    EXPECT_TRUE(m.HasProperty("_EmissionColor"));
    EXPECT_FALSE(m.HasProperty("_TintColor"));
    // An unset colour reads as clear and raises no error.
    EXPECT_EQ(m.GetColor("_TintColor"), Color::clear());
    // "_BaseColor" is another name for the main colour, so color() must see the change.
    m.SetColor("_BaseColor", {0.5f, 0, 0, 1});
    EXPECT_EQ(m.color(), (Color{0.5f, 0, 0, 1}));
    m.SetColor("_TintColor", {0, 1, 0, 1});
    EXPECT_TRUE(m.HasProperty("_TintColor"));
    EXPECT_EQ(m.GetColor("_TintColor"), (Color{0, 1, 0, 1}));
    EXPECT_FALSE(m.transparent());
    // Only the queue changes between the two checks, so it alone decides transparency here.
    m.setRenderQueue(2501);
    EXPECT_TRUE(m.transparent());
}

TEST(MaterialTest, JsonFormAndItsErrorsNameTheKey) {
    auto texture = std::make_shared<Texture>(2, 2);
    // Knows a single path and returns null for others, which lets the missing texture case run
    // without files.
    const auto loader = [&](std::string_view path) {
        return path == "Tex/Road" ? texture : nullptr;
    };
    const auto m = Material::FromJson(nlohmann::json::parse(R"({
        "name": "Road", "color": "#FF000080", "colors": {"_EmissionColor": [0, 0, 1]},
        "mainTexture": "Tex/Road", "mainTextureScale": [2, 4], "mainTextureOffset": [0.5, 0],
        "renderQueue": 3000, "lit": false})"),
                                      loader);
    EXPECT_EQ(m->name(), "Road");
    EXPECT_FLOAT_EQ(m->color().r, 1);
    // The last two hex digits are alpha: 0x80 is 128, or about 0.502.
    EXPECT_NEAR(m->color().a, 128 / 255.0f, 1e-3f);
    // Three numbers are enough for a colour; alpha then becomes 1.
    EXPECT_EQ(m->GetColor("_EmissionColor"), (Color{0, 0, 1, 1}));
    EXPECT_EQ(m->mainTexture(), texture);
    EXPECT_EQ(m->mainTextureScale(), (Vec2{2, 4}));
    EXPECT_EQ(m->mainTextureOffset(), (Vec2{0.5f, 0}));
    EXPECT_TRUE(m->transparent());
    EXPECT_FALSE(m->lit());
    // Returns the message of the exception, or "no error" if none came. That text contains none of
    // the keys searched for below, so a missing exception fails those checks too.
    const auto error = [&](const char* text) {
        try {
            Material::FromJson(nlohmann::json::parse(text), loader);
        } catch (const std::invalid_argument& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_NE(error(R"({"color": "red"})").find("\"color\""), std::string::npos);
    EXPECT_NE(error(R"({"mainTexture": "Tex/Missing"})").find("Tex/Missing"), std::string::npos);
    EXPECT_NE(error(R"({"colors": {"_X": true}})").find("_X"), std::string::npos);
    EXPECT_NE(error(R"([1, 2])"), "no error");
}

class RenderAssetTest : public test::EngineTest {
  protected:
    void SetUp() override { Resources::SetRoot(dir_.path()); }
    // Takes a path below the Resources root, with its extension, while Load is called without one.
    // A failed ASSERT here ends only this helper, not the calling test.
    void Write(const std::string& storeFile, std::string_view bytes) {
        const auto file = dir_.path() / storeFile;
        ASSERT_TRUE(Files::CreateDirectories(file.parent_path()));
        ASSERT_TRUE(Files::WriteAllTextAtomic(file, bytes));
    }
    test::TempDir dir_;
};

// A 2 x 2 image: red at the bottom-left, green bottom-right, blue top-left, white top-right.
std::vector<uint8_t> Corners() {
    // Each pixel is four bytes, red, green, blue and alpha, with the bottom row first. The
    // half-transparent alpha of 128 is the last byte, at index 15.
    return {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
}

TEST(ImageTest, PngRoundTripKeepsRowsBottomUp) {
    const auto pixels = Corners();
    const std::string png = EncodePng(2, 2, pixels.data(), true);
    ASSERT_FALSE(png.empty());
    // A PNG starts with one non-letter byte, so its name is at positions 1 to 3.
    EXPECT_EQ(png.substr(1, 3), "PNG");
    std::string error;
    const auto image = DecodeImage(png, &error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->width, 2);
    EXPECT_EQ(image->pixels, pixels);
    // Without alpha (screenshots) the picture stays and reads back opaque.
    const auto opaque = DecodeImage(EncodePng(2, 2, pixels.data(), false), &error);
    ASSERT_TRUE(opaque) << error;
    // Index 15 is the alpha of the top-right pixel, which was 128. The top-left pixel starts at
    // index 8, so its blue is at index 10.
    EXPECT_EQ(opaque->pixels[15], 255);
    EXPECT_EQ(opaque->pixels[8], 0);
    EXPECT_EQ(opaque->pixels[10], 255) << "blue stays top-left";
}

TEST(ImageTest, UnusableBytesAreRefusedWithAReason) {
    std::string error;
    EXPECT_FALSE(DecodeImage("", &error));
    EXPECT_FALSE(DecodeImage("not a picture at all", &error));
    EXPECT_FALSE(error.empty());
    // One row that is one pixel wider than the limit keeps the data small.
    const std::vector<uint8_t> row(static_cast<size_t>(kMaxImageSide + 1) * 4, 7);
    // The encoder accepts this width, so the refusal below comes from the decoder. The 8193 in the
    // message is the limit of 8192 plus one.
    const std::string wide = EncodePng(kMaxImageSide + 1, 1, row.data(), true);
    ASSERT_FALSE(wide.empty());
    EXPECT_FALSE(DecodeImage(wide, &error));
    EXPECT_NE(error.find("8193"), std::string::npos) << error;
    const std::string png = EncodePng(2, 2, Corners().data(), true);
    // The decoder's own reason can be empty or stale from probing another format.
    for (const size_t cut : {png.size() / 2, png.size() - 20}) {
        EXPECT_FALSE(DecodeImage(png.substr(0, cut), &error)) << "cut short";
        // The header comes first in the file and survives both cuts, so the message can still give
        // the size.
        EXPECT_NE(error.find("2 x 2 PNG"), std::string::npos) << error;
    }
    // A 4 x 4 PNG whose pixel stream stops short: the decoder underneath would read zeros on
    // and ask for gigabytes (a fuzzing find). It is refused before that.
    const auto cutStream =
        Files::ReadAllText(std::string(ROADCHASE_TEST_FIXTURES) + "/images/cut_off_stream.png");
    ASSERT_TRUE(cutStream);
    EXPECT_FALSE(DecodeImage(*cutStream, &error));
    EXPECT_NE(error.find("4 x 4 PNG"), std::string::npos) << error;
    EXPECT_NE(error.find("cut off or corrupt"), std::string::npos) << error;
    // A whole 3 x 2 PNG followed by the start of a chunk that claims a gigabyte, with fewer
    // bytes left than a chunk's header and check (another fuzzing find): the decoder would
    // make room for all of it before finding the bytes missing.
    const auto hugeChunk =
        Files::ReadAllText(std::string(ROADCHASE_TEST_FIXTURES) + "/images/huge_last_chunk.png");
    ASSERT_TRUE(hugeChunk);
    EXPECT_FALSE(DecodeImage(*hugeChunk, &error));
    EXPECT_NE(error.find("3 x 2 PNG"), std::string::npos) << error;
    EXPECT_NE(error.find("cut off or corrupt"), std::string::npos) << "refused before decoding";
}

TEST_F(RenderAssetTest, PngFilesLoadAsTexturesAndSpritesSharingOneImage) {
    const auto pixels = Corners();
    Write("UI/Icon.png", EncodePng(2, 2, pixels.data(), true));
    const auto texture = Resources::Load<Texture>("UI/Icon");
    ASSERT_TRUE(texture);
    // y counts upwards: (0, 0) is the red bottom-left pixel and (0, 1) the blue one above it.
    EXPECT_EQ(texture->GetPixel(0, 0), (Color{1, 0, 0, 1}));
    EXPECT_EQ(texture->GetPixel(0, 1), (Color{0, 0, 1, 1}));
    // Reading outside the image gives clear and is not an error.
    EXPECT_EQ(texture->GetPixel(5, 5), Color::clear());
    const auto sprite = Resources::Load<Sprite>("UI/Icon");
    ASSERT_TRUE(sprite);
    // The same pointer, so loading an image both ways keeps one copy of its pixels. By default the
    // sprite covers the whole picture with its pivot in the middle.
    EXPECT_EQ(sprite->texture, texture);
    EXPECT_EQ(sprite->rect, (Rect{0, 0, 2, 2}));
    EXPECT_EQ(sprite->pivot, (Vec2{0.5f, 0.5f}));

    // These bytes have no PNG header, so loading fails at once and logs one error naming the file.
    Write("UI/Broken.png", "definitely not a png");
    LogCapture log;
    EXPECT_FALSE(Resources::Load<Texture>("UI/Broken"));
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find("Broken.png"), std::string::npos);
}

TEST_F(RenderAssetTest, ImagesDecodeOnFirstUseAndABrokenBodyIsReportedThen) {
    const std::string png = EncodePng(2, 2, Corners().data(), true);
    Write("UI/Icon.png", png);
    const auto texture = Resources::Load<Texture>("UI/Icon");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width(), 2);
    EXPECT_EQ(texture->height(), 2);
    // The size above is known before the pixels are decoded; the first pixel read below triggers
    // that.
    EXPECT_FALSE(texture->decoded()) << "a run that never draws never holds the pixels";
    const uint64_t version = texture->version();
    EXPECT_EQ(texture->GetPixel(1, 0), (Color{0, 1, 0, 1}));
    EXPECT_TRUE(texture->decoded());
    // Decoding on demand is not an edit. A higher version would make the image look changed.
    EXPECT_EQ(texture->version(), version) << "the same image to the renderer";
    EXPECT_EQ(Texture(*texture).GetPixel(1, 1).a, 128.0f / 255);

    // The header is sound, the body cut short: it loads, and its first use says why it
    // shows nothing.
    Write("UI/Cut.png", png.substr(0, png.size() - 20));
    LogCapture log;
    const auto cut = Resources::Load<Texture>("UI/Cut");
    ASSERT_TRUE(cut);
    EXPECT_TRUE(log.errors().empty());
    // The failed image keeps its size: 2 x 2 pixels of 4 bytes make 16, and they read as clear.
    EXPECT_EQ(cut->pixels().size(), 16u);
    EXPECT_EQ(cut->GetPixel(0, 0), Color::clear());
    // Two uses of the broken image, but only one error.
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find("Cut.png"), std::string::npos) << log.errors()[0];
}

TEST_F(RenderAssetTest, MaterialFieldsTakeStorePathsOrInlineObjects) {
    const auto pixels = Corners();
    Write("Tex/Road.png", EncodePng(2, 2, pixels.data(), true));
    Write("Mat/Road.mat", R"({"color": [0, 1, 0], "mainTexture": "Tex/Road"})");
    Write("Mat/Bad.mat", R"({"color": 12})");
    Node* n = Node::Create("Box");
    auto* r = n->AddComponent<MeshRenderer>();
    const FieldInfo* field = MeshRenderer::StaticType().FindField("material");
    ASSERT_NE(field, nullptr) << "declared on the renderer base";
    // Passes the path and the wanted type on to Resources, so the field reads from the files
    // written above.
    const LoadContext ctx(
        n, [](std::string_view path, std::type_index type) { return Resources::Load(path, type); });
    field->read(*r, "Mat/Road", ctx);
    ASSERT_TRUE(r->sharedMaterial());
    EXPECT_EQ(r->sharedMaterial()->color(), (Color{0, 1, 0, 1}));
    // The material must hold the same texture object that Resources hands out.
    EXPECT_EQ(r->sharedMaterial()->mainTexture(), Resources::Load<Texture>("Tex/Road"));
    // An object is taken as the material itself, with no file involved.
    field->read(*r, nlohmann::json::parse(R"({"color": [0, 0, 1], "renderQueue": 3000})"), ctx);
    EXPECT_TRUE(r->sharedMaterial()->transparent());
    // A JSON null clears the field.
    field->read(*r, nullptr, ctx);
    EXPECT_FALSE(r->sharedMaterial());
    LogCapture log;
    // A path whose file doesn't parse throws to the caller, and the log names the file. A bare
    // number, neither path nor object, throws as well.
    EXPECT_THROW(field->read(*r, "Mat/Bad", ctx), std::invalid_argument);
    EXPECT_TRUE(log.Contains("Bad.mat"));
    EXPECT_THROW(field->read(*r, 5, ctx), std::invalid_argument);
}

TEST(TextureTest, CopiesAreNewTexturesAndPixelEditsMoveTheVersion) {
    Texture t(3, 2);
    const uint64_t v = t.version();
    t.SetPixel(2, 1, {1, 0.5f, 0, 1});
    EXPECT_GT(t.version(), v);
    // Channels are stored in 8 bits: 0.5 is 127.5 of 255, so rounding moves it by about 0.002,
    // within the tolerance.
    EXPECT_NEAR(t.GetPixel(2, 1).g, 0.5f, 0.003f);
    t.SetPixel(3, 0, Color::white());  // outside: ignored
    const Texture copy = t;
    EXPECT_NE(copy.id(), t.id());
    EXPECT_EQ(copy.pixels(), t.pixels());
    Texture other(1, 1);
    const uint64_t before = other.version();
    const uint64_t id = other.id();
    // Since the id stays the same, the higher version is what shows that the content was replaced.
    // A copy instead gets a new id, as checked above.
    other = t;
    EXPECT_EQ(other.id(), id) << "assignment keeps the texture, changes its content";
    EXPECT_GT(other.version(), before);
    EXPECT_EQ(other.width(), 3);
    t.Fill({0, 0, 1, 1});
    EXPECT_EQ(t.GetPixel(0, 0), (Color{0, 0, 1, 1}));
}

}  // namespace
}  // namespace rc
