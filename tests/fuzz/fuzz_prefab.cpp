// Prefab files are outside data: whatever the bytes, loading must not crash, must answer
// either with a template or with exactly one error line, and a template it accepts must
// instantiate into a scene and go away again cleanly.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/assets/Prefab.hpp"
#include "engine/assets/PrefabLoader.hpp"
#include "engine/assets/Resources.hpp"
#include "engine/assets/TextAsset.hpp"
#include "engine/core/Engine.hpp"
#include "engine/platform/Clock.hpp"
#include "engine/platform/Files.hpp"
#include "engine/platform/Log.hpp"
// The prefab tests' types, so the fixture store's files are useful seeds.
#include "tests/engine/assets/PrefabTestTypes.hpp"
#include "tests/fuzz/FuzzFile.hpp"

namespace {

using namespace rc;

// A small store of its own, so inputs can nest a vehicle and refer to a text asset.
constexpr const char* kCar = R"({
  "name": "Car",
  "components": [{"type": "PfLinker", "target": "Body", "wheel": "Body/FrontWheel",
                  "nodes": ["Body/FrontWheel", ""]}],
  "children": [{"name": "Body", "children": [
    {"name": "FrontWheel", "components": [{"type": "PfWheel", "radius": 0.4, "hub": "Body"}]},
    {"name": "RearWheel", "components": [{"type": "PfWheel"}]}]}]
})";

struct World {
    World() {
        Log::SetConsoleEnabled(false);
        store = std::filesystem::temp_directory_path() /
                ("roadchase-fuzz-prefab-" + std::to_string(::getpid()));
        Files::CreateDirectories(store / "Vehicles");
        Files::CreateDirectories(store / "Text");
        Files::WriteAllTextAtomic(store / "Vehicles/Car.prefab", kCar);
        Files::WriteAllTextAtomic(store / "Text/Hello.txt", "hello");
        Resources::SetRoot(store);
        test::RegisterPrefabTestTypes();
    }
    ~World() {
        std::error_code ec;
        std::filesystem::remove_all(store, ec);
    }
    std::filesystem::path store;
    Engine engine{std::make_shared<VirtualClock>()};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World world;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const int errorsBefore = Log::ErrorCount();
    auto prefab = PrefabLoader::FromText(text, "fuzz.prefab");
    const int errors = Log::ErrorCount() - errorsBefore;
    fuzz::CheckErrorLines(static_cast<bool>(prefab), errors);
    if (!prefab) return 0;
    Scene& scene = world.engine.scene();
    Node* copy = Instantiate(*prefab);
    if (!copy || scene.rootCount() != 1) {
        std::fprintf(stderr, "an accepted prefab did not instantiate\n");
        std::abort();
    }
    for (auto* probe : prefab->root().GetComponentsInChildren<test::PfProbe>(true))
        if (probe->awakes != 0) {
            std::fprintf(stderr, "a template component was woken\n");
            std::abort();
        }
    world.engine.Tick();
    scene.Clear();
    return 0;
}
