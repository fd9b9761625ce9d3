/*
 * Builds materials from JSON, either a .mat file or a component's field, and keeps their named
 * colours. Both routes meet in FromJson and differ in the texture loader they pass: FromFile asks
 * Resources, the field reader asks its LoadContext. FromJson reports faults by throwing; FromFile
 * turns them into a log line and null, while the field reader lets them through to its caller.
 */
#include "engine/render/Material.hpp"

#include <fmt/format.h>

#include <stdexcept>

#include "engine/assets/Resources.hpp"
#include "engine/platform/Files.hpp"
#include "engine/platform/Log.hpp"

namespace rc {

namespace {

// Initialising this constant runs the registration as a side effect; its value is not read here.
[[maybe_unused]] const bool kMaterialLoaderRegistered = [] {
    Resources::RegisterLoader(
        typeid(Material), {".mat"},
        [](const std::filesystem::path& file, std::string_view) -> std::shared_ptr<Asset> {
            return Material::FromFile(file);
        });
    return true;
}();

// The result points either at a static constant or at the caller's own characters, so it must not
// outlive the argument.
std::string_view Canonical(std::string_view property) {
    return property == "_BaseColor" ? std::string_view(Material::kMainColor) : property;
}

// Puts the key in front of the message and turns the JSON library's own exception types into
// std::invalid_argument, the one type FromJson promises.
template <class T>
T Read(const nlohmann::json& j, const char* key) {
    try {
        return j.at(key).get<T>();
    } catch (const std::exception& e) {
        throw std::invalid_argument(fmt::format("\"{}\": {}", key, e.what()));
    }
}

}  // namespace

Material::Material() {
    colors_.emplace(kMainColor, Color::white());
    colors_.emplace(kEmissionColor, Color::black());
}

Material::~Material() = default;

Color Material::GetColor(std::string_view property) const {
    const auto it = colors_.find(Canonical(property));
    return it == colors_.end() ? Color::clear() : it->second;
}

void Material::SetColor(std::string_view property, const Color& c) {
    const std::string_view key = Canonical(property);
    // The map compares without converting, so a lookup by string_view makes no string; one is
    // built only for a new key.
    if (auto it = colors_.find(key); it != colors_.end())
        it->second = c;
    else
        colors_.emplace(std::string(key), c);
}

bool Material::HasProperty(std::string_view property) const {
    return colors_.find(Canonical(property)) != colors_.end();
}

std::shared_ptr<Material> Material::FromJson(const nlohmann::json& j,
                                             const TextureLoader& loadTexture) {
    if (!j.is_object()) throw std::invalid_argument("a material is a JSON object");
    auto m = std::make_shared<Material>();
    if (j.contains("name")) m->setName(Read<std::string>(j, "name"));
    if (j.contains("color")) m->setColor(Read<Color>(j, "color"));
    if (j.contains("colors")) {
        const auto& colors = j.at("colors");
        if (!colors.is_object()) throw std::invalid_argument("\"colors\": expected an object");
        // Runs after "color", so a "_Color" or "_BaseColor" entry here overrides it.
        for (const auto& [name, value] : colors.items()) {
            try {
                m->SetColor(name, value.get<Color>());
            } catch (const std::exception& e) {
                throw std::invalid_argument(fmt::format("\"colors\".\"{}\": {}", name, e.what()));
            }
        }
    }
    if (j.contains("mainTexture") && !j.at("mainTexture").is_null()) {
        const auto path = Read<std::string>(j, "mainTexture");
        // Without a loader any named texture counts as missing, so materials that name none can
        // still be read.
        auto texture = loadTexture ? loadTexture(path) : nullptr;
        if (!texture)
            throw std::invalid_argument(
                fmt::format("\"mainTexture\": missing texture \"{}\"", path));
        m->setMainTexture(std::move(texture));
    }
    if (j.contains("mainTextureScale")) m->setMainTextureScale(Read<Vec2>(j, "mainTextureScale"));
    if (j.contains("mainTextureOffset"))
        m->setMainTextureOffset(Read<Vec2>(j, "mainTextureOffset"));
    if (j.contains("renderQueue")) m->setRenderQueue(Read<int>(j, "renderQueue"));
    if (j.contains("lit")) m->setLit(Read<bool>(j, "lit"));
    if (j.contains("fog")) m->setFog(Read<bool>(j, "fog"));
    return m;
}

std::shared_ptr<Material> Material::FromFile(const std::filesystem::path& file) {
    // Checked before reading, so an oversized file is not brought into memory. If the size cannot
    // be had, the read below decides.
    const auto size = Files::FileSize(file);
    if (size && *size > Resources::kMaxFileBytes) {
        Log::Error(fmt::format("material \"{}\" is {} bytes, more than the {} an asset may have",
                               file.string(), *size, Resources::kMaxFileBytes));
        return nullptr;
    }
    const auto text = Files::ReadAllText(file);
    if (!text) {
        Log::Error(fmt::format("material \"{}\" cannot be read", file.string()));
        return nullptr;
    }
    try {
        return FromJson(nlohmann::json::parse(*text),
                        [](std::string_view path) { return Resources::Load<Texture>(path); });
    } catch (const std::exception& e) {
        Log::Error(fmt::format("material \"{}\": {}", file.string(), e.what()));
        return nullptr;
    }
}

// `m` changes only once the new value is complete: a missing asset or a faulty object throws and
// leaves the old material in place.
void FieldTraits<std::shared_ptr<Material>, void>::Read(std::shared_ptr<Material>& m,
                                                        const nlohmann::json& j,
                                                        const LoadContext& ctx) {
    if (j.is_null()) {
        m.reset();
        return;
    }
    if (j.is_string()) {
        const auto& path = j.get_ref<const std::string&>();
        // An asset of another type casts to null and is reported as missing.
        auto asset = std::dynamic_pointer_cast<Material>(ctx.LoadAsset(path, typeid(Material)));
        if (!asset) throw std::invalid_argument("missing asset \"" + path + "\"");
        m = std::move(asset);
        return;
    }
    if (j.is_object()) {
        m = Material::FromJson(j, [&ctx](std::string_view path) {
            return std::dynamic_pointer_cast<Texture>(ctx.LoadAsset(path, typeid(Texture)));
        });
        return;
    }
    throw std::invalid_argument("expected a material path or object");
}

}  // namespace rc
