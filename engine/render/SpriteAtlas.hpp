#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Asset.hpp"
#include "engine/render/Texture.hpp"

namespace rc {

// A page of sprites: one texture and the named rectangles on it, so every image that names
// a sprite of the page draws from the same texture and batches with its neighbours.
//
// In the store an atlas is "<Name>.atlas" (JSON) beside its page "<Name>.png":
//   {"texture": "<Name>", "size": [w, h],
//    "sprites": {"coin": {"rect": [x, y, w, h], "border": [l, b, r, t], "pivot": [0.5, 0.5],
//                         "pixelsPerUnit": 100}, ...}}
// Rectangles are in pixels from the page's bottom-left corner; "border", "pivot",
// "pixelsPerUnit" and "size" are optional ("size", when given, must be the page's). The
// page is a file name in the atlas's own folder. A sprite of an atlas is loaded by the
// atlas path and the sprite name: Resources::Load<Sprite>("Shared/UI/Atlas/Common/coin").
//
// A malformed atlas (bad JSON, a rectangle off the page, a border wider than its sprite, a
// missing page) loads as null with one error line naming the file and the member at fault.
class SpriteAtlas : public Asset {
  public:
    using SpriteMap = std::map<std::string, std::shared_ptr<Sprite>, std::less<>>;

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    const SpriteMap& sprites() const { return sprites_; }
    // Null when the atlas has no sprite of that name.
    std::shared_ptr<Sprite> GetSprite(std::string_view name) const;

    // Builds the atlas from its text for an already loaded page; `storePath` is the atlas's
    // path, its sprites get storePath + "/" + name. Null and the reason in `error` (a JSON
    // location and what is wrong there) when the text does not describe the page. The
    // callback resolves the page name the text gives, null when there is no such page.
    static std::shared_ptr<SpriteAtlas> Parse(
        std::string_view text, std::string_view storePath,
        const std::function<std::shared_ptr<Texture>(std::string_view page)>& loadPage,
        std::string* error);

  private:
    std::shared_ptr<Texture> texture_;
    SpriteMap sprites_;
};

// Registers the ".atlas" loader and serves the sprites of atlases as sprite assets. Called
// where the texture loaders are registered.
void RegisterSpriteAtlasLoaders();

}  // namespace rc
