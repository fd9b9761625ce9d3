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

namespace {

using namespace rc;

// The same type names as the prefab tests' fixture store, so its files are useful seeds.
class PfWheel : public Component {
    RC_COMPONENT(PfWheel, Component)
    static void DeclareFields(FieldList<PfWheel>& f) {
        f.Add("radius", &PfWheel::radius).Add("hub", &PfWheel::hub);
    }
    float radius = 0.5f;
    Ref<Node> hub;
};

class PfMotor : public Component {
    RC_COMPONENT(PfMotor, Component)
    static void DeclareFields(FieldList<PfMotor>& f) {
        f.Add("speed", &PfMotor::speed)
            .Add("gear", &PfMotor::gear)
            .Add("label", &PfMotor::label)
            .Add("reverse", &PfMotor::reverse)
            .Add("offset", &PfMotor::offset)
            .Add("tint", &PfMotor::tint)
            .Add("gears", &PfMotor::gears);
    }
    float speed = 0;
    int gear = 0;
    std::string label;
    bool reverse = false;
    Vec3 offset;
    Color tint;
    std::vector<int> gears;
};

class PfLinker : public Component {
    RC_COMPONENT(PfLinker, Component)
    static void DeclareFields(FieldList<PfLinker>& f) {
        f.Add("target", &PfLinker::target)
            .Add("wheel", &PfLinker::wheel)
            .Add("nodes", &PfLinker::nodes);
    }
    Ref<Node> target;
    Ref<PfWheel> wheel;
    std::vector<Ref<Node>> nodes;
};

class PfAssetUser : public Component {
    RC_COMPONENT(PfAssetUser, Component)
    static void DeclareFields(FieldList<PfAssetUser>& f) {
        f.Add("text", &PfAssetUser::text).Add("prefab", &PfAssetUser::prefab);
    }
    std::shared_ptr<TextAsset> text;
    std::shared_ptr<Prefab> prefab;
};

class PfProbe : public Component {
    RC_COMPONENT(PfProbe, Component)
    static void DeclareFields(FieldList<PfProbe>& f) { f.Add("tag", &PfProbe::tag); }
    void Awake() override { ++awakes; }
    std::string tag;
    int awakes = 0;
};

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
        PfWheel::StaticType();
        PfMotor::StaticType();
        PfLinker::StaticType();
        PfAssetUser::StaticType();
        PfProbe::StaticType();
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
    if (!prefab) {
        if (errors != 1) {
            std::fprintf(stderr, "refused with %d error lines\n", errors);
            std::abort();
        }
        return 0;
    }
    if (errors != 0) {
        std::fprintf(stderr, "accepted with %d error lines\n", errors);
        std::abort();
    }
    Scene& scene = world.engine.scene();
    Node* copy = Instantiate(*prefab);
    if (!copy || scene.rootCount() != 1) {
        std::fprintf(stderr, "an accepted prefab did not instantiate\n");
        std::abort();
    }
    for (auto* probe : prefab->root().GetComponentsInChildren<PfProbe>(true))
        if (probe->awakes != 0) {
            std::fprintf(stderr, "a template component was woken\n");
            std::abort();
        }
    world.engine.Tick();
    scene.Clear();
    return 0;
}
