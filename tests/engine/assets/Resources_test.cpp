/*
 * Runs the Resources store against real files: some tests read the shared fixture store, others
 * build a temporary folder, pass it to SetRoot and load from there. Root, cache and loaders are
 * reached through static calls, so the order of SetRoot, ClearCache, RegisterLoader and Load
 * within a test decides what a lookup sees. Returned pointers are compared to tell a cached asset
 * from a fresh parse. Where logging matters, a LogCapture is created before the lookups and read
 * after them.
 */
#include "engine/assets/Resources.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/Prefab.hpp"
#include "engine/assets/TextAsset.hpp"
#include "engine/platform/Log.hpp"
#include "tests/engine/assets/AssetTest.hpp"

namespace rc::test {
namespace {

namespace fs = std::filesystem;

using ResourcesTest = AssetTest;

TEST_F(ResourcesTest, FindsTextAssetsByPathWithOrWithoutTheirExtension) {
    auto hello = Resources::Load<TextAsset>("Text/Hello");
    ASSERT_TRUE(hello);
    EXPECT_EQ(hello->text(), "你好, Road Chase!\n");
    EXPECT_EQ(hello->path(), "Text/Hello");
    EXPECT_EQ(Resources::Load<TextAsset>("Text/Hello.txt"), hello)
        << "the extension is optional and both forms are one cached asset";

    auto table = Resources::Load<TextAsset>("Text/Table");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->text(), "{\"rows\": [1, 2, 3]}\n");

    auto blob = Resources::Load<TextAsset>("Text/Blob.bytes");
    ASSERT_TRUE(blob);
    // The explicit length 6 keeps the embedded NUL; built from the literal alone, the expected
    // string would end after "RC".
    EXPECT_EQ(blob->text(), std::string("RC\0\1\2\377", 6)) << "bytes are kept as they are";

    auto both = Resources::Load<TextAsset>("Text/Both");
    ASSERT_TRUE(both);
    EXPECT_EQ(both->text(), "from txt\n") << ".txt is tried before .json";
}

TEST_F(ResourcesTest, LoadsOnlyTheKindAskedFor) {
    EXPECT_FALSE(Resources::Load<Prefab>("Text/Table")) << "a JSON text asset is not a prefab";
    EXPECT_FALSE(Resources::Exists<Prefab>("Text/Hello"));

    // The text is loaded first on purpose: a cache keyed by path alone would then answer the
    // prefab request with it.
    auto text = Resources::Load<TextAsset>("Same/Thing");
    auto prefab = Resources::Load<Prefab>("Same/Thing");
    ASSERT_TRUE(text && prefab) << "one path, two kinds, two assets";
    EXPECT_EQ(text->text(), "a text next to a prefab of the same name\n");
    EXPECT_EQ(prefab->root().name(), "Thing");
    EXPECT_EQ(prefab->path(), "Same/Thing");

    EXPECT_FALSE(Resources::Load<Prefab>("Same/Thing.txt"))
        << "an extension of another kind is part of the name, not stripped";
    EXPECT_TRUE(Resources::Exists<TextAsset>("Same/Thing.txt"));
    EXPECT_TRUE(Resources::Exists(std::string("Same/Thing.prefab"), typeid(Prefab)));
}

TEST_F(ResourcesTest, CachesByPathAndTypeUntilClearedOrTheRootChanges) {
    auto first = Resources::Load<Prefab>("Vehicles/Car");
    ASSERT_TRUE(first);
    EXPECT_EQ(Resources::Load<Prefab>("Vehicles/Car"), first) << "parsed once";
    // The path is normalised before the cache lookup: "./", the doubled slash and the extension
    // all drop out, leaving "Vehicles/Car".
    EXPECT_EQ(Resources::Load<Prefab>("./Vehicles//Car.prefab"), first);

    Resources::ClearCache();
    auto second = Resources::Load<Prefab>("Vehicles/Car");
    ASSERT_TRUE(second);
    // Since first still owns the old asset, its address cannot be reused, so unequal pointers
    // prove a new parse.
    EXPECT_NE(second, first);

    TempDir other;
    Write(other.path(), "Vehicles/Car.prefab", R"({"name": "OtherCar"})");
    // ClearCache is not called here, so the Car cached from the old root must be passed over
    // because the root changed.
    Resources::SetRoot(other.path());
    EXPECT_EQ(Resources::root(), other.path());
    auto fromOther = Resources::Load<Prefab>("Vehicles/Car");
    ASSERT_TRUE(fromOther);
    EXPECT_EQ(fromOther->root().name(), "OtherCar") << "a new root serves its own files";
}

TEST_F(ResourcesTest, MissingAssetsAreNullWithoutALogLine) {
    LogCapture log;
    EXPECT_FALSE(Resources::Load<Prefab>("Nowhere/Nothing"));
    EXPECT_FALSE(Resources::Load<TextAsset>("Text/Hello/More"));
    EXPECT_FALSE(Resources::Exists<TextAsset>("Nowhere/Nothing"));
    // "Text" is a folder in the store, and a folder is not an asset.
    EXPECT_FALSE(Resources::Load<Prefab>("Text"));
    EXPECT_TRUE(log.records().empty());
}

TEST_F(ResourcesTest, PathsThatWouldLeaveTheStoreAreMissing) {
    // Every path below would reach a real file if it were followed.
    TempDir dir;
    // The store sits one level below the temporary folder so that "../secret" has a real file to
    // hit outside it.
    const fs::path store = dir.path() / "store";
    Write(store, "Text/Hello.txt", "inside");
    Write(dir.path(), "secret.txt", "outside");
    // On POSIX a backslash is an ordinary character in a name, so this makes one file directly in
    // the store, not a file inside Text.
    Write(store, "Text\\Hello.txt", "a name with a backslash");
    Resources::SetRoot(store);
    // Proves the root is in effect, so the refusals below come from the paths themselves.
    ASSERT_TRUE(Resources::Load<TextAsset>("Text/Hello"));

    // A ".." is refused even where the result stays inside, as in "Text/../Text/Hello", and so is
    // an absolute path into the store. The counts 15 and 11 carry the NUL into the string: 10
    // characters of "Text/Hello", the NUL, then 4 more for ".txt" or none.
    const std::vector<std::string> refused = {
        "../secret",
        "Text/../../secret",
        "Text/../Text/Hello",
        "..",
        (dir.path() / "secret").string(),
        (store / "Text/Hello").string(),
        "/Text/Hello",
        "Text\\Hello",
        "..\\secret",
        std::string("Text/Hello\0.txt", 15),
        std::string("Text/Hello\0", 11),
        "",
        ".",
        "/",
        "./",
    };
    LogCapture log;
    for (const auto& path : refused) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(Resources::Load<TextAsset>(path));
        EXPECT_FALSE(Resources::Exists<TextAsset>(path));
        EXPECT_FALSE(Resources::Locate(path, typeid(TextAsset)));
    }
    EXPECT_TRUE(log.records().empty());
}

TEST_F(ResourcesTest, LinksMayPointWithinTheStoreButNotOutOfIt) {
    TempDir dir;
    const fs::path store = dir.path() / "store";
    Write(store, "Text/Hello.txt", "inside");
    Write(dir.path(), "secret.txt", "outside");
    Write(dir.path(), "Elsewhere/Deep.txt", "outside too");
    fs::create_directories(store / "Links");
    fs::create_symlink(store / "Text/Hello.txt", store / "Links/Alias.txt");
    // A relative link target is resolved from the link's own folder, so two steps up from
    // store/Links is the folder that holds secret.txt.
    fs::create_symlink("../../secret.txt", store / "Links/Secret.txt");
    fs::create_symlink(dir.path() / "secret.txt", store / "Links/Absolute.txt");
    // Here the link is a folder in the middle of the path, so checking just the last component of
    // "Out/Deep" would miss it.
    fs::create_directory_symlink(dir.path() / "Elsewhere", store / "Out");
    // The store itself may be reached through a link.
    fs::create_directory_symlink(store, dir.path() / "via");
    // The root is now spelled "via" while Alias points at a path under "store". Both must be
    // resolved before they are compared, or the good link would be refused too.
    Resources::SetRoot(dir.path() / "via");

    auto alias = Resources::Load<TextAsset>("Links/Alias");
    ASSERT_TRUE(alias);
    EXPECT_EQ(alias->text(), "inside");
    LogCapture log;
    for (const char* path : {"Links/Secret", "Links/Absolute", "Out/Deep"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(Resources::Load<TextAsset>(path));
        EXPECT_FALSE(Resources::Exists<TextAsset>(path));
    }
    // Three paths times two calls, Load and Exists, give six errors; a refusal is logged again on
    // the next call.
    EXPECT_EQ(log.errors().size(), 6u) << "each refusal names the link as a fault of the store";
}

TEST_F(ResourcesTest, StorePathsMayHoldUtf8) {
    auto map = Resources::Load<Prefab>("Scene/Battle/场景/01.prefab");
    ASSERT_TRUE(map);
    EXPECT_EQ(map->path(), "Scene/Battle/场景/01");
    EXPECT_EQ(map->root().name(), "Map01");
    const auto location = Resources::Locate("Scene/Battle/场景/01", typeid(Prefab));
    ASSERT_TRUE(location);
    EXPECT_EQ(location->file, FixtureStore() / "Scene/Battle/场景/01.prefab");
    EXPECT_EQ(location->storePath, "Scene/Battle/场景/01");
}

// Restores an environment variable when the test ends.
class EnvGuard {
  public:
    explicit EnvGuard(const char* name) : name_(name) {
        // The value is copied because a later setenv may invalidate the pointer from getenv. An
        // empty optional means the variable was unset, which differs from set but empty.
        if (const char* v = std::getenv(name)) old_ = v;
    }
    ~EnvGuard() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

  private:
    // Held as a bare pointer, so the name must outlive the guard; a string literal does.
    const char* name_;
    std::optional<std::string> old_;
};

TEST_F(ResourcesTest, DefaultRootIsTheEnvironmentThenTheBuildFolder) {
    // Must come before the first setenv, or the guard would save the test's value instead of the
    // original.
    EnvGuard guard("ROADCHASE_ASSETS");
    // An empty path means no explicit root, which lets the environment decide.
    Resources::SetRoot({});
    TempDir dir;
    Write(dir.path(), "Text/Only.txt", "from the environment");
    ::setenv("ROADCHASE_ASSETS", dir.path().c_str(), 1);
    // The variable was set after SetRoot, so root() has to consult the environment when asked.
    EXPECT_EQ(Resources::root(), dir.path());
    auto only = Resources::Load<TextAsset>("Text/Only");
    ASSERT_TRUE(only);
    EXPECT_EQ(only->text(), "from the environment");

    ::setenv("ROADCHASE_ASSETS", "", 1);
    EXPECT_EQ(Resources::root(), fs::path(ROADCHASE_ASSETS_DIR)) << "an empty value is unset";
    ::unsetenv("ROADCHASE_ASSETS");
    EXPECT_EQ(Resources::root(), fs::path(ROADCHASE_ASSETS_DIR));
    // This asset was cached under the environment's root, and neither SetRoot nor ClearCache ran
    // since.
    EXPECT_FALSE(Resources::Load<TextAsset>("Text/Only")) << "the cache follows the root";

    Resources::SetRoot(FixtureStore());
    EXPECT_EQ(Resources::root(), FixtureStore()) << "an explicit root wins";
}

class Config : public Asset {
  public:
    explicit Config(std::string t) : text(std::move(t)) {}
    std::string text;
};

TEST_F(ResourcesTest, RegisteredLoadersServeNewKinds) {
    TempDir dir;
    Write(dir.path(), "Settings/Game.cfg", "speed=3");
    Write(dir.path(), "Settings/Broken.cfg", "");
    Resources::SetRoot(dir.path());

    std::vector<std::string> calls;
    // The loader holds calls by reference, so it must not run once this test's locals are gone;
    // the second registration below replaces it with one that captures nothing. The extension is
    // accepted as "cfg" here and as ".cfg" there.
    Resources::RegisterLoader(typeid(Config), {"cfg"},
                              [&](const fs::path& file, std::string_view storePath) {
                                  calls.push_back(std::string(storePath));
                                  auto text = Files::ReadAllText(file);
                                  // A null result is how a loader reports failure. Both returns
                                  // spell out shared_ptr<Asset> because a lambda's deduced return
                                  // type must be the same in each.
                                  if (!text || text->empty()) return std::shared_ptr<Asset>();
                                  return std::shared_ptr<Asset>(std::make_shared<Config>(*text));
                              });
    auto config = Resources::Load<Config>("Settings/Game.cfg");
    ASSERT_TRUE(config);
    EXPECT_EQ(config->text, "speed=3");
    // The loader never sets a path, so the store fills it in after the loader returns.
    EXPECT_EQ(config->path(), "Settings/Game");
    EXPECT_EQ(Resources::Load<Config>("Settings/Game"), config);
    EXPECT_EQ(calls, std::vector<std::string>{"Settings/Game"}) << "loaded once";

    EXPECT_FALSE(Resources::Load<Config>("Settings/Broken"));
    EXPECT_FALSE(Resources::Load<Config>("Settings/Broken"));
    // One call for Game plus two for Broken makes three.
    EXPECT_EQ(calls.size(), 3u) << "a failed load is not cached";
    EXPECT_FALSE(Resources::Load<TextAsset>("Settings/Game")) << "a .cfg is no text asset";

    Resources::RegisterLoader(typeid(Config), {".cfg"}, [](const fs::path&, std::string_view) {
        return std::make_shared<Config>("replaced");
    });
    auto replaced = Resources::Load<Config>("Settings/Game");
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->text, "replaced") << "a new loader drops what the old one cached";
}

TEST_F(ResourcesTest, ATypeWithoutALoaderIsReportedAsMisuse) {
    struct Unknown : Asset {};
    LogCapture log;
    EXPECT_FALSE(Resources::Load<Unknown>("Text/Hello"));
    // Counted before Exists runs, so the single error belongs to Load.
    EXPECT_EQ(log.errors().size(), 1u);
    EXPECT_FALSE(Resources::Exists<Unknown>("Text/Hello"));
}

TEST_F(ResourcesTest, OversizedFilesAreRefusedWithAnError) {
    TempDir dir;
    for (const char* file : {"Big.txt", "Big.prefab"}) {
        // The temporary stream closes at the end of the statement, so the file exists with one
        // byte before it is resized to one byte over the limit, the smallest size refused.
        std::ofstream(dir.path() / file).put('{');
        fs::resize_file(dir.path() / file, Resources::kMaxFileBytes + 1);  // sparse: no real data
    }
    Resources::SetRoot(dir.path());
    LogCapture log;
    EXPECT_FALSE(Resources::Load<TextAsset>("Big"));
    EXPECT_FALSE(Resources::Load<Prefab>("Big"));
    const auto errors = log.errors();
    // Must hold before indexing; the errors stand in load order, text first.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("Big.txt"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("Big.prefab"), std::string::npos) << errors[1];
}

}  // namespace
}  // namespace rc::test
