/*
 * Marks the engine's parsed asset kinds as shareable, giving the image-bearing ones a step that
 * forces decoding, then turns sharing on for the engines that inherit the setting.
 */
#include "engine/assets/SharedAssets.hpp"

#include "engine/anim/AnimatorController.hpp"
#include "engine/assets/Resources.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Model.hpp"
#include "engine/render/SpriteAtlas.hpp"
#include "engine/render/Texture.hpp"
#include "engine/text/Font.hpp"

namespace rc {

void ShareParsedAssets() {
    Resources::SetShareable(typeid(Model));
    Resources::SetShareable(typeid(Material));
    Resources::SetShareable(typeid(Texture), [](Asset& a) {
        if (auto* t = dynamic_cast<Texture*>(&a)) (void)t->pixels();
    });
    // A sprite's pixels belong to its texture, so settling the sprite decodes that texture; a
    // sprite without one has nothing to settle.
    Resources::SetShareable(typeid(Sprite), [](Asset& a) {
        if (auto* s = dynamic_cast<Sprite*>(&a); s && s->texture) (void)s->texture->pixels();
    });
    Resources::SetShareable(typeid(SpriteAtlas), [](Asset& a) {
        if (auto* atlas = dynamic_cast<SpriteAtlas*>(&a); atlas && atlas->texture())
            (void)atlas->texture()->pixels();
    });
    Resources::SetShareable(typeid(AnimatorController));
    Resources::SetShareable(typeid(AudioClip));
    Resources::SetShareable(typeid(Font));
    // Switched on last, once every kind above is marked.
    Resources::SetSharing(true);
}

}  // namespace rc
