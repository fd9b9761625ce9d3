// Every sprite the game's assets name is there: the sprite fields of every prefab, every
// sprite of every atlas and every path of the sprite index the screens are built from.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "engine/assets/Prefab.hpp"
#include "engine/assets/Resources.hpp"
#include "engine/platform/Log.hpp"
#include "engine/render/SpriteAtlas.hpp"
#include "engine/render/Texture.hpp"
#include "game/GameTypes.hpp"
#include "support/EngineTest.hpp"

namespace rc::ui_sprites_test {
namespace {

namespace fs = std::filesystem;

// Reads bytes unchanged, without newline translation. A file that cannot be opened gives an empty
// string, not an error.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The store path of a file under the store's root, without its extension.
std::string StorePath(const fs::path& root, const fs::path& file) {
    // For example, Scene/Battle/UI/JoyPad.prefab under the root becomes Scene/Battle/UI/JoyPad.
    // generic_string keeps forward slashes on every platform, as the store paths need.
    fs::path relative = fs::relative(file, root);
    relative.replace_extension();
    return relative.generic_string();
}

// Strings under any key that names a sprite ("m_Sprite", "sprite", "numsSprite", ...).
void CollectSpriteNames(const nlohmann::json& j, bool underSpriteKey, std::set<std::string>& out) {
    if (j.is_string() && underSpriteKey) {
        // An empty string names no sprite and is left out.
        if (!j.get_ref<const std::string&>().empty()) out.insert(j.get<std::string>());
    } else if (j.is_array()) {
        // An array hands the flag on, so the strings of a list under a sprite key count too.
        for (const auto& v : j) CollectSpriteNames(v, underSpriteKey, out);
    } else if (j.is_object()) {
        // An object decides afresh for each key: in {"sprite": {"name": "b"}} the "b" is not
        // collected. Searching for "prite" matches both "sprite" and "Sprite".
        for (const auto& [key, value] : j.items())
            CollectSpriteNames(value, key.find("prite") != std::string::npos, out);
    }
}

class UiSpritesTest : public test::EngineTest {
  protected:
    // The game's types are registered before a test body runs, so that prefabs carrying them can
    // be loaded.
    UiSpritesTest() { RegisterGameTypes(); }
    static fs::path Root() { return Resources::root(); }
};

TEST_F(UiSpritesTest, EverySpriteAPrefabNamesLoads) {
    std::map<std::string, std::set<std::string>> byPrefab;
    for (const auto& entry : fs::recursive_directory_iterator(Root()))
        if (entry.is_regular_file() && entry.path().extension() == ".prefab") {
            std::set<std::string> names;
            CollectSpriteNames(nlohmann::json::parse(ReadFile(entry.path())), false, names);
            if (!names.empty()) byPrefab[StorePath(Root(), entry.path())] = names;
        }
    // Guards against an empty pass: if the scan found no files or no sprite keys, the loop below
    // would check nothing.
    ASSERT_TRUE(byPrefab.count("Scene/Battle/UI/JoyPad")) << "the joypad is drawn with sprites";
    for (const auto& [prefab, names] : byPrefab) {
        for (const auto& name : names)
            EXPECT_TRUE(Resources::Load<Sprite>(name)) << prefab << " names the sprite " << name;
        // A new capture for each prefab ties an error to the prefab that caused it. The failure
        // message is evaluated only when the check fails, so front() is reached only with an error
        // present.
        LogCapture log;
        EXPECT_TRUE(Resources::Load<Prefab>(prefab)) << prefab;
        EXPECT_TRUE(log.errors().empty()) << prefab << ": " << log.errors().front();
    }
}

TEST_F(UiSpritesTest, EveryAtlasLoadsWithAllItsSprites) {
    int atlases = 0;
    for (const auto& entry : fs::recursive_directory_iterator(Root())) {
        if (!entry.is_regular_file() || entry.path().extension() != ".atlas") continue;
        ++atlases;
        const std::string path = StorePath(Root(), entry.path());
        LogCapture log;
        const auto atlas = Resources::Load<SpriteAtlas>(path);
        ASSERT_TRUE(atlas) << path << ": " << (log.errors().empty() ? "" : log.errors()[0]);
        // The file is parsed here apart from the loader, so a sprite the loader dropped shows up
        // as a difference in the counts.
        const auto names = nlohmann::json::parse(ReadFile(entry.path()))["sprites"];
        EXPECT_EQ(atlas->sprites().size(), names.size()) << path;
        for (const auto& [name, _] : names.items()) {
            // A single sprite is addressed by the atlas path, a slash and its name.
            const auto sprite = Resources::Load<Sprite>(path + "/" + name);
            ASSERT_TRUE(sprite) << path << "/" << name;
            // Compares the textures themselves: the sprites must share the atlas's one texture,
            // not hold copies.
            EXPECT_EQ(sprite->texture, atlas->texture()) << path << "/" << name;
        }
    }
    // Without a lower bound, a wrong root with no atlases in it would pass.
    EXPECT_GE(atlases, 4);
}

TEST_F(UiSpritesTest, EveryPathOfTheSpriteIndexLoads) {
    const std::string index = ReadFile(Root() / "Shared/UI/Atlas/README.md");
    ASSERT_FALSE(index.empty());
    // Takes only paths in backticks made of letters, digits, underscores and slashes, so a quoted
    // file name with a dot is passed over. The regex is a named object because the iterator refers
    // to it throughout the loop.
    const std::regex quoted("`(Shared/UI/[A-Za-z0-9_/]+)`");
    int paths = 0;
    for (auto it = std::sregex_iterator(index.begin(), index.end(), quoted);
         it != std::sregex_iterator(); ++it) {
        // Group 1 is the path without its backticks.
        const std::string path = (*it)[1];
        ++paths;
        EXPECT_TRUE(Resources::Load<Sprite>(path)) << "the index lists " << path;
    }
    // Fails if the index changes its quoting and the pattern stops matching.
    EXPECT_GT(paths, 40);
}

}  // namespace
}  // namespace rc::ui_sprites_test
