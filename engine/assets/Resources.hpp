#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Asset.hpp"

namespace rc {

// The resource store: a folder tree of asset files addressed by store path without
// extension ("Scene/Common/UI/NoticePanel" is Scene/Common/UI/NoticePanel.prefab when a
// prefab is asked for). Each asset kind registers a loader with the extensions it reads;
// prefabs (.prefab) and text assets (.txt, .json, .bytes) are built in.
//
// Loaded assets are cached by (store path, type), so a template is parsed once however
// often it is instantiated; the cache keeps them alive until ClearCache or a root change.
// A missing asset gives null without a log line: callers decide what a miss means. A path
// that would leave the store (an absolute path, a ".." segment, a backslash, a NUL) is
// treated as missing; so is a file that a symbolic link in the store leads out of the root,
// with an error line, as that is a fault of the store. The roots and the cache are the current
// engine's (engine/platform/Context.hpp): an engine starts with nothing cached and with the
// roots in force where it was made, and uses them on its own thread, like its scene graph.
// The loaders are the program's, shared by every engine.
class Resources {
  public:
    // Builds an asset from its file; `storePath` is the path without extension it is
    // served under. Null when the file is unusable: the loader has logged why.
    using Loader = std::function<std::shared_ptr<Asset>(const std::filesystem::path& file,
                                                        std::string_view storePath)>;

    // Asset files above this size are refused with an error rather than read into memory.
    static constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

    // An empty path returns to the default: the environment variable ROADCHASE_ASSETS when
    // set and non-empty, else the folder the build was configured with.
    static void SetRoot(std::filesystem::path root);
    static std::filesystem::path root();
    // A second folder, searched after the root, for assets the build writes (the build
    // number). Defaults to the build's generated-assets folder; an empty path means none,
    // and nullopt returns to the default.
    static void SetGeneratedRoot(std::optional<std::filesystem::path> root);
    static std::filesystem::path generatedRoot();

    template <class T>
    static std::shared_ptr<T> Load(std::string_view path) {
        return std::dynamic_pointer_cast<T>(Load(path, typeid(T)));
    }
    // The asset of exactly `type` (the type a loader was registered for), or null.
    static std::shared_ptr<Asset> Load(std::string_view path, std::type_index type);

    template <class T>
    static bool Exists(std::string_view path) {
        return Exists(path, typeid(T));
    }
    // Whether Load would find a file for the path (it may still fail to parse).
    static bool Exists(std::string_view path, std::type_index type);

    // Where a path leads for a type: the file and the store path it is cached under.
    struct Location {
        std::filesystem::path file;
        std::string storePath;
    };
    static std::optional<Location> Locate(std::string_view path, std::type_index type);

    // Extensions are tried in the order given ("txt" and ".txt" mean the same). Registering
    // a type again replaces its loader and drops its cached assets, the shared ones too; the
    // new kind is not shareable until it is marked so.
    static void RegisterLoader(std::type_index type, std::vector<std::string> extensions,
                               Loader loader);

    // Picks the asset called `member` out of a loaded container; null when it has none.
    using MemberGetter =
        std::function<std::shared_ptr<Asset>(const Asset& container, std::string_view member)>;
    // Assets of `type` may also live inside an asset of `containerType` (sprites on an atlas
    // page): a path "A/B/name" that no file of the type's own matches is served as the
    // member "name" of the container "A/B", located at the container's file. A missing
    // member is a missing asset. Registering again replaces the getter.
    static void RegisterMembers(std::type_index type, std::type_index containerType,
                                MemberGetter getter);

    static void ClearCache();

    // Sharing between engines. A program that makes many engines over one store it knows does
    // not change while it runs (the tools, the benchmarks, the headless runs) can have them
    // share what they parse: an asset of a shareable kind is then loaded once for the whole
    // program and handed to every engine that asks for it, instead of once per engine. Off by
    // default; the setting is inherited like the roots, so one call before the first engine
    // covers every engine made after it.
    static void SetSharing(bool on);
    static bool sharing();

    // Runs once on a shareable asset before any other engine can see it: whatever it would
    // otherwise do lazily on first use (decoding an image) is done, so that reading it
    // afterwards never writes and two threads may read it at once.
    using Settle = std::function<void(Asset&)>;
    // Marks a kind whose assets nothing changes once they are loaded. Text assets are
    // shareable from the start; prefabs too, a template being only ever copied. Even so an
    // asset is shared only when its load was clean: it logged no error or warning (each
    // engine's counts must see its own), and everything it holds that was loaded with it is
    // shared too (a prefab whose label holds a font, which is each engine's own, stays with
    // the engine that loaded it).
    static void SetShareable(std::type_index type, Settle settle = nullptr);
    static bool shareable(std::type_index type);
    // Forgets the program's shared assets; the engines keep those they already hold.
    static void ClearSharedAssets();
    // How many assets the program holds for its engines.
    static size_t sharedAssetCount();
};

}  // namespace rc
