#include "engine/assets/Resources.hpp"

#include <fmt/format.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <system_error>
#include <utility>

#include "engine/assets/Prefab.hpp"
#include "engine/assets/PrefabLoader.hpp"
#include "engine/assets/TextAsset.hpp"
#include "engine/core/Layers.hpp"
#include "engine/core/Node.hpp"
#include "engine/platform/Context.hpp"
#include "engine/platform/Files.hpp"
#include "engine/platform/Log.hpp"

namespace fs = std::filesystem;

namespace rc {

namespace {

struct Kind {
    std::vector<std::string> extensions;
    Resources::Loader loader;
    // Set for a kind whose assets the program's engines may share: what settles one.
    std::optional<Resources::Settle> share;
};

struct Members {
    std::type_index container;
    Resources::MemberGetter getter;
};

std::shared_ptr<Asset> LoadText(const fs::path& file, std::string_view) {
    const auto size = Files::FileSize(file);
    if (size && *size > Resources::kMaxFileBytes) {
        Log::Error(fmt::format("text asset \"{}\" is {} bytes, more than the {} an asset may have",
                               file.string(), *size, Resources::kMaxFileBytes));
        return nullptr;
    }
    auto text = Files::ReadAllText(file);
    if (!text) return nullptr;
    return std::make_shared<TextAsset>(std::move(*text));
}

// A template's nodes work out where they stand in the world on first asking: asked now, so
// that copying it from two threads only reads.
void SettlePrefab(Asset& asset) {
    auto* prefab = dynamic_cast<Prefab*>(&asset);
    if (!prefab) return;
    std::vector<const Node*> stack{&prefab->root()};
    while (!stack.empty()) {
        const Node* n = stack.back();
        stack.pop_back();
        (void)n->position();
        for (size_t i = 0; i < n->childCount(); ++i) stack.push_back(n->GetChild(i));
    }
}

// What the asset kinds are is the program's, registered at start-up: the same for every
// engine, on every thread.
struct Kinds {
    Kinds() {
        kinds.emplace(std::type_index(typeid(Prefab)),
                      Kind{{".prefab"}, &PrefabLoader::FromFile, Resources::Settle(&SettlePrefab)});
        kinds.emplace(std::type_index(typeid(TextAsset)),
                      Kind{{".txt", ".json", ".bytes"}, &LoadText, Resources::Settle{}});
    }

    std::shared_mutex mutex;
    std::map<std::type_index, Kind> kinds;
    std::map<std::type_index, Members> members;
};

Kinds& kinds() {
    static Kinds k;
    return k;
}

// Copies, so a loader may register kinds or load other assets while it runs.
std::optional<Kind> KindOf(std::type_index type) {
    Kinds& k = kinds();
    std::shared_lock lock(k.mutex);
    const auto it = k.kinds.find(type);
    if (it == k.kinds.end()) return std::nullopt;
    return it->second;
}

std::optional<Members> MembersOf(std::type_index type) {
    Kinds& k = kinds();
    std::shared_lock lock(k.mutex);
    const auto it = k.members.find(type);
    if (it == k.members.end()) return std::nullopt;
    return it->second;
}

// Where the store is: the program's choice, which every engine it makes starts with.
struct StoreRoots {
    static constexpr bool kInherited = true;
    fs::path rootOverride;
    std::optional<fs::path> generatedRoot;
    bool sharing = false;
};

StoreRoots& roots() {
    return Context::Current<StoreRoots>();
}

// What has been loaded from the store: each engine's own.
struct Cached {
    std::shared_ptr<Asset> asset;
    bool shared = false;  // the program's, held by other engines too
};

struct Store {
    // The root the cached assets came from; a different effective root empties the cache.
    fs::path cachedRoot;
    std::map<std::pair<std::string, std::type_index>, Cached, std::less<>> cache;
};

Store& store() {
    return Context::Current<Store>();
}

// What the engines of the program share: assets by the file they came from, the path they
// are served under, their type and the layer names their nodes were given (a prefab names
// its layers, and each engine has its own table). A shareable asset is loaded with the lock
// held, so two engines asking at once get the one asset; the lock is recursive, as a loader
// loads what the asset holds. Never destroyed: an engine may still hold a shared asset when
// the program's statics go.
struct SharedKey {
    std::string file;
    std::string storePath;
    std::type_index type;
    std::string layers;
    auto operator<=>(const SharedKey&) const = default;
};

struct SharedStore {
    std::recursive_mutex mutex;
    std::map<SharedKey, std::shared_ptr<Asset>> assets;
    // The same assets by the path they were asked for under the roots in force (the roots in
    // the key's `file`), so that an engine asking again is spared the search of the folders.
    std::map<SharedKey, std::shared_ptr<Asset>> asked;
};

SharedStore& shared() {
    static SharedStore* const s = new SharedStore;
    return *s;
}

std::string LayerNames() {
    std::string out;
    for (int i = 0; i < LayerMask::kCount; ++i) {
        out += LayerMask::LayerToName(i);
        out += '\n';
    }
    return out;
}

// The shareable assets being loaded on this thread, innermost last. Each learns whether
// something it took along is an engine's own, which keeps it from being shared.
struct SharedBuild {
    bool ownTaken = false;
};
thread_local std::vector<SharedBuild*> t_builds;

void TookOwn() {
    for (SharedBuild* b : t_builds) b->ownTaken = true;
}

struct BuildScope {
    explicit BuildScope(SharedBuild& b) { t_builds.push_back(&b); }
    ~BuildScope() { t_builds.pop_back(); }
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;
};

void DropShared(std::type_index type) {
    SharedStore& program = shared();
    std::lock_guard lock(program.mutex);
    std::erase_if(program.assets, [&](const auto& entry) { return entry.first.type == type; });
    std::erase_if(program.asked, [&](const auto& entry) { return entry.first.type == type; });
}

int LogCount() {
    return Log::ErrorCount() + Log::WarningCount();
}

// The store path in canonical form ("A/B/C": no empty or "." segments), or nullopt when
// the text could name something outside the store.
std::optional<std::string> Normalise(std::string_view path) {
    if (path.empty() || path.front() == '/') return std::nullopt;
    if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos)
        return std::nullopt;
    std::string out;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") return std::nullopt;
        if (!out.empty()) out += '/';
        out += part;
    }
    if (out.empty()) return std::nullopt;
    return out;
}

// The store paths to try: the path as given, then, when it ends with one of the kind's
// own extensions, the path without it (callers sometimes pass "X.prefab").
std::vector<std::string> Candidates(const std::string& path, const Kind& kind) {
    std::vector<std::string> out{path};
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    if (dot == std::string::npos || dot <= nameStart) return out;
    const std::string_view extension = std::string_view(path).substr(dot);
    for (const auto& e : kind.extensions)
        if (e == extension) {
            out.push_back(path.substr(0, dot));
            break;
        }
    return out;
}

bool IsRegularFile(const fs::path& file) {
    std::error_code ec;
    return fs::is_regular_file(file, ec);
}

// Keeps the cache tied to the root it was filled from.
const fs::path& CurrentRoot() {
    Store& s = store();
    fs::path now = Resources::root();
    if (now != s.cachedRoot) {
        s.cache.clear();
        s.cachedRoot = std::move(now);
    }
    return s.cachedRoot;
}

// Whether the file, with every link followed, is still under the root (itself followed too,
// so a store that is reached through a link works). A link inside the store may point
// elsewhere in it, never out of it.
bool StaysInside(const fs::path& file, const fs::path& root) {
    std::error_code ec;
    const fs::path realFile = fs::canonical(file, ec);
    if (ec) return false;
    const fs::path realRoot = fs::canonical(root, ec);
    if (ec) return false;
    auto f = realFile.begin();
    for (auto r = realRoot.begin(); r != realRoot.end(); ++r, ++f) {
        if (r->empty()) continue;  // the trailing empty part of "dir/"
        if (f == realFile.end() || *f != *r) return false;
    }
    return true;
}

std::optional<Resources::Location> FindIn(const std::vector<std::string>& candidates,
                                          const Kind& kind, const fs::path& root) {
    for (const auto& candidate : candidates)
        for (const auto& extension : kind.extensions) {
            fs::path file = root / fs::path(candidate + extension);
            if (!IsRegularFile(file)) continue;
            if (!StaysInside(file, root)) {
                Log::Error(fmt::format("asset \"{}\" is refused: it leads out of the store \"{}\"",
                                       file.string(), root.string()));
                continue;
            }
            return Resources::Location{std::move(file), candidate};
        }
    return std::nullopt;
}

// The source store first, then the folder of generated assets.
std::optional<Resources::Location> Find(const std::vector<std::string>& candidates,
                                        const Kind& kind, const fs::path& root) {
    if (auto hit = FindIn(candidates, kind, root)) return hit;
    const fs::path generated = Resources::generatedRoot();
    if (generated.empty()) return std::nullopt;
    return FindIn(candidates, kind, generated);
}

struct Member {
    std::shared_ptr<Asset> asset;
    Resources::Location location;
    bool shared = false;  // a member of a container the engines share
};

Cached Fetch(std::string_view path, std::type_index type);

// The member of a container that `path` (in canonical form) names, when the type has
// containers and the container holds it.
std::optional<Member> FindMember(const std::string& path, std::type_index type) {
    const auto found = MembersOf(type);
    const size_t slash = path.rfind('/');
    if (!found || slash == std::string::npos) return std::nullopt;
    const Members& members = *found;
    const std::string containerPath = path.substr(0, slash);
    const Cached container = Fetch(containerPath, members.container);
    if (!container.asset) return std::nullopt;
    auto asset = members.getter(*container.asset, std::string_view(path).substr(slash + 1));
    if (!asset) return std::nullopt;
    auto file = Resources::Locate(containerPath, members.container);
    if (!file) return std::nullopt;
    return Member{std::move(asset), {std::move(file->file), path}, container.shared};
}

}  // namespace

void Resources::SetRoot(fs::path root) {
    roots().rootOverride = std::move(root);
    CurrentRoot();
}

void Resources::SetGeneratedRoot(std::optional<fs::path> root) {
    roots().generatedRoot = std::move(root);
    store().cache.clear();
}

fs::path Resources::generatedRoot() {
    const StoreRoots& s = roots();
    if (s.generatedRoot) return *s.generatedRoot;
#ifdef ROADCHASE_GENERATED_ASSETS_DIR
    return fs::path(ROADCHASE_GENERATED_ASSETS_DIR);
#else
    return {};
#endif
}

fs::path Resources::root() {
    const StoreRoots& s = roots();
    if (!s.rootOverride.empty()) return s.rootOverride;
    const char* env = std::getenv("ROADCHASE_ASSETS");
    if (env && *env) return fs::path(env);
    return fs::path(ROADCHASE_ASSETS_DIR);
}

std::optional<Resources::Location> Resources::Locate(std::string_view path, std::type_index type) {
    const auto kind = KindOf(type);
    if (!kind) return std::nullopt;
    const auto normal = Normalise(path);
    if (!normal) return std::nullopt;
    if (auto own = Find(Candidates(*normal, *kind), *kind, CurrentRoot())) return own;
    if (auto member = FindMember(*normal, type)) return std::move(member->location);
    return std::nullopt;
}

bool Resources::Exists(std::string_view path, std::type_index type) {
    return Locate(path, type).has_value();
}

std::shared_ptr<Asset> Resources::Load(std::string_view path, std::type_index type) {
    Cached got = Fetch(path, type);
    if (got.asset && !got.shared && !t_builds.empty()) TookOwn();
    return std::move(got.asset);
}

namespace {

// Loads the file as the kind's loader builds it; for a shareable kind while sharing, the
// program's copy, loaded now if no engine has yet.
Cached LoadFile(const Kind& kind, const Resources::Location& location, std::type_index type) {
    if (!kind.share || !roots().sharing) {
        std::shared_ptr<Asset> asset = kind.loader(location.file, location.storePath);
        if (asset) asset->setPath(location.storePath);
        return {std::move(asset), false};
    }
    SharedStore& program = shared();
    std::lock_guard lock(program.mutex);
    SharedKey key{location.file.string(), location.storePath, type, LayerNames()};
    if (const auto hit = program.assets.find(key); hit != program.assets.end())
        return {hit->second, true};
    SharedBuild build;
    const int logged = LogCount();
    std::shared_ptr<Asset> asset;
    {
        const BuildScope scope(build);
        asset = kind.loader(location.file, location.storePath);
    }
    if (!asset) return {};
    asset->setPath(location.storePath);
    if (build.ownTaken || LogCount() != logged) return {std::move(asset), false};
    if (*kind.share) (*kind.share)(*asset);
    program.assets.emplace(std::move(key), asset);
    return {std::move(asset), true};
}

Cached Fetch(std::string_view path, std::type_index type) {
    Store& s = store();
    const auto found = KindOf(type);
    if (!found) {
        Log::Error(fmt::format("Resources::Load(\"{}\"): no loader is registered for type {}", path,
                               type.name()));
        return {};
    }
    const auto normal = Normalise(path);
    if (!normal) return {};
    const Kind& kind = *found;
    const fs::path root = CurrentRoot();
    const auto candidates = Candidates(*normal, kind);
    for (const auto& candidate : candidates)
        if (auto hit = s.cache.find(std::pair(candidate, type)); hit != s.cache.end())
            return hit->second;
    std::optional<SharedKey> asked;
    if (kind.share && roots().sharing) {
        asked = SharedKey{root.string() + '\0' + Resources::generatedRoot().string(), *normal, type,
                          LayerNames()};
        SharedStore& program = shared();
        std::lock_guard lock(program.mutex);
        if (const auto hit = program.asked.find(*asked); hit != program.asked.end()) {
            Cached got{hit->second, true};
            s.cache[std::pair(got.asset->path(), type)] = got;
            return got;
        }
    }
    const auto location = Find(candidates, kind, root);
    if (!location) {
        auto member = FindMember(*normal, type);
        if (!member) return {};
        Cached got{std::move(member->asset), member->shared};
        if (got.shared) {
            // Held by other engines: named once, under the lock, before any of them reads it.
            SharedStore& program = shared();
            std::lock_guard lock(program.mutex);
            if (got.asset->path() != *normal) got.asset->setPath(*normal);
            if (asked) program.asked.emplace(std::move(*asked), got.asset);
        } else {
            got.asset->setPath(*normal);
        }
        s.cache[std::pair(*normal, type)] = got;
        return got;
    }
    Cached got = LoadFile(kind, *location, type);
    if (got.asset) store().cache[std::pair(location->storePath, type)] = got;
    if (got.shared && asked) {
        SharedStore& program = shared();
        std::lock_guard lock(program.mutex);
        program.asked.emplace(std::move(*asked), got.asset);
    }
    return got;
}

}  // namespace

void Resources::RegisterLoader(std::type_index type, std::vector<std::string> extensions,
                               Loader loader) {
    if (!loader) {
        Log::Error(fmt::format("Resources::RegisterLoader: an empty loader for type {} is ignored",
                               type.name()));
        return;
    }
    for (auto& e : extensions)
        if (!e.empty() && e.front() != '.') e.insert(e.begin(), '.');
    {
        Kinds& k = kinds();
        std::unique_lock lock(k.mutex);
        k.kinds.insert_or_assign(type, Kind{std::move(extensions), std::move(loader), {}});
    }
    std::erase_if(store().cache, [&](const auto& entry) { return entry.first.second == type; });
    DropShared(type);
}

void Resources::RegisterMembers(std::type_index type, std::type_index containerType,
                                MemberGetter getter) {
    if (!getter) {
        Log::Error(fmt::format("Resources::RegisterMembers: an empty getter for type {} is ignored",
                               type.name()));
        return;
    }
    {
        Kinds& k = kinds();
        std::unique_lock lock(k.mutex);
        k.members.insert_or_assign(type, Members{containerType, std::move(getter)});
    }
    std::erase_if(store().cache, [&](const auto& entry) { return entry.first.second == type; });
    DropShared(type);
}

void Resources::ClearCache() {
    store().cache.clear();
}

void Resources::SetSharing(bool on) {
    roots().sharing = on;
}

bool Resources::sharing() {
    return roots().sharing;
}

void Resources::SetShareable(std::type_index type, Settle settle) {
    Kinds& k = kinds();
    std::unique_lock lock(k.mutex);
    const auto it = k.kinds.find(type);
    if (it == k.kinds.end()) {
        lock.unlock();
        Log::Error(fmt::format("Resources::SetShareable: no loader is registered for type {}",
                               type.name()));
        return;
    }
    it->second.share = std::move(settle);
}

bool Resources::shareable(std::type_index type) {
    const auto kind = KindOf(type);
    return kind && kind->share;
}

void Resources::ClearSharedAssets() {
    SharedStore& program = shared();
    std::lock_guard lock(program.mutex);
    program.assets.clear();
    program.asked.clear();
}

size_t Resources::sharedAssetCount() {
    SharedStore& program = shared();
    std::lock_guard lock(program.mutex);
    return program.assets.size();
}

}  // namespace rc
