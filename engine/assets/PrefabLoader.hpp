#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/assets/Prefab.hpp"

namespace rc {

// Builds prefab templates from their JSON text (the format is described in
// docs/prefab-format.md). A bad file gives null and exactly one error line naming the
// file, the JSON location (a JSON pointer, or the parser's byte offset for syntax errors)
// and the problem; whatever was built of it is discarded, and nothing touches a scene.
class PrefabLoader {
  public:
    // Nesting of JSON arrays and objects a file may have.
    static constexpr int kMaxJsonDepth = 512;
    // Levels below the root a template may have, nested instances included.
    static constexpr int kMaxNodeDepth = 128;
    // Nodes a template may hold, nested instances included (a full level is a few
    // thousand): instances of instances multiply, and a few small files must not be able
    // to ask for billions of nodes.
    static constexpr size_t kMaxNodes = 1u << 16;
    // Prefabs being loaded inside one another (instances and asset references).
    static constexpr size_t kMaxNesting = 16;
    // A number written with a fraction or an exponent is refused in a component field
    // beyond this magnitude: the field may be an integer, which could not hold it.
    static constexpr double kMaxFieldNumber = 2147483647.0;

    // `fileName` names the source in error lines. `storePath` is the store path the text
    // was found under (empty when it comes from elsewhere); it names the root node when
    // the file gives no name, and lets an instance of the prefab inside itself be refused.
    static std::shared_ptr<Prefab> FromText(std::string_view text, std::string_view fileName,
                                            std::string_view storePath = {});
    // The resource store's loader for .prefab files.
    static std::shared_ptr<Prefab> FromFile(const std::filesystem::path& file,
                                            std::string_view storePath);
};

}  // namespace rc
