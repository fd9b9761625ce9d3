#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/core/Asset.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/TypeInfo.hpp"
#include "engine/render/Texture.hpp"

namespace rc {

// How a surface looks: named colours, a main texture with its scale and offset, whether
// the light and ambient colour shade it, and its render queue.
//
// The shaders read the main colour ("_Color", also known as "_BaseColor": one colour
// under two names) and the emission colour ("_EmissionColor", added after lighting).
// Any other named colour is kept for the code that animates it but not drawn. A material
// has the two drawn colours from the start; SetColor adds others.
//
// Queues above 2500 are transparent: drawn after the opaque ones, farthest first,
// blended by alpha, without writing depth.
class Material : public Asset {
  public:
    static constexpr int kGeometryQueue = 2000;
    static constexpr int kTransparentQueue = 3000;
    static constexpr const char* kMainColor = "_Color";
    static constexpr const char* kEmissionColor = "_EmissionColor";

    Material();
    // Defined with the store's .mat loader, so every user of materials links it.
    ~Material() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    Color color() const { return GetColor(kMainColor); }
    void setColor(const Color& c) { SetColor(kMainColor, c); }
    // A colour the material does not have reads as clear (0, 0, 0, 0).
    Color GetColor(std::string_view property) const;
    void SetColor(std::string_view property, const Color& c);
    bool HasProperty(std::string_view property) const;
    bool HasColor(std::string_view property) const { return HasProperty(property); }

    const std::shared_ptr<Texture>& mainTexture() const { return mainTexture_; }
    void setMainTexture(std::shared_ptr<Texture> t) { mainTexture_ = std::move(t); }
    // Texture coordinates are uv * scale + offset.
    Vec2 mainTextureScale() const { return mainTextureScale_; }
    void setMainTextureScale(Vec2 s) { mainTextureScale_ = s; }
    Vec2 mainTextureOffset() const { return mainTextureOffset_; }
    void setMainTextureOffset(Vec2 o) { mainTextureOffset_ = o; }

    bool lit() const { return lit_; }
    void setLit(bool value) { lit_ = value; }
    // Whether the render settings' fog covers it (a sky does not want to be fogged out).
    bool fog() const { return fog_; }
    void setFog(bool value) { fog_ = value; }
    int renderQueue() const { return renderQueue_; }
    void setRenderQueue(int queue) { renderQueue_ = queue; }
    bool transparent() const { return renderQueue_ > 2500; }

    // The named colours, drawn or not, by canonical name.
    const std::map<std::string, Color, std::less<>>& colors() const { return colors_; }

    // A material from its JSON form:
    //   {"name": "Road", "color": [r, g, b, a] or "#RRGGBB(AA)",
    //    "colors": {"_EmissionColor": ...}, "mainTexture": "store/path",
    //    "mainTextureScale": [1, 1], "mainTextureOffset": [0, 0],
    //    "renderQueue": 2000, "lit": true, "fog": true}
    // Every key is optional. Texture paths go through `loadTexture`. Throws
    // std::invalid_argument naming the key when a value is malformed or a texture is
    // missing.
    using TextureLoader = std::function<std::shared_ptr<Texture>(std::string_view path)>;
    static std::shared_ptr<Material> FromJson(const nlohmann::json& j,
                                              const TextureLoader& loadTexture);
    // A .mat file of the store (the JSON form above); null with one error line naming the
    // file and the fault.
    static std::shared_ptr<Material> FromFile(const std::filesystem::path& file);

  private:
    std::string name_;
    std::map<std::string, Color, std::less<>> colors_;
    std::shared_ptr<Texture> mainTexture_;
    Vec2 mainTextureScale_{1, 1};
    Vec2 mainTextureOffset_{0, 0};
    bool lit_ = true;
    bool fog_ = true;
    int renderQueue_ = kGeometryQueue;
};

// A material field of a component: a store path of a .mat file, an inline material
// object in the JSON form above, or null.
template <>
struct FieldTraits<std::shared_ptr<Material>, void> {
    static void Read(std::shared_ptr<Material>& m, const nlohmann::json& j, const LoadContext& ctx);
    static void Copy(const std::shared_ptr<Material>& s, std::shared_ptr<Material>& d,
                     const CloneMap&) {
        d = s;
    }
    static constexpr bool kIsReference = true;
    static bool IsEmpty(const std::shared_ptr<Material>& m) { return !m; }
};

}  // namespace rc
