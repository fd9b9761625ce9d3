// Cost of templates: parsing a 500-node prefab (nodes, components, fields, references) and
// instantiating it into a scene, measured separately; and a map of vehicle instances.
#include "engine/assets/Prefab.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/assets/PrefabLoader.hpp"
#include "engine/assets/Resources.hpp"
#include "engine/core/Engine.hpp"
#include "engine/platform/Clock.hpp"
#include "engine/platform/Files.hpp"

namespace {

using namespace rc;
namespace fs = std::filesystem;

// A part with a number, a string, a vector and a colour, so that loading has to convert several
// kinds of value.
class BenchPart : public Component {
    RC_COMPONENT(BenchPart, Component)
    static void DeclareFields(FieldList<BenchPart>& f) {
        // These names are the JSON keys used by the generators below; renaming one means changing
        // the text there as well.
        f.Add("mass", &BenchPart::mass)
            .Add("label", &BenchPart::label)
            .Add("offset", &BenchPart::offset)
            .Add("tint", &BenchPart::tint);
    }
    float mass = 1;
    std::string label;
    Vec3 offset;
    Color tint;
};

// Holds the references, which a prefab gives as node paths such as "G1" or "G1/P0" and which have
// to be resolved to objects.
class BenchLink : public Component {
    RC_COMPONENT(BenchLink, Component)
    static void DeclareFields(FieldList<BenchLink>& f) {
        f.Add("target", &BenchLink::target).Add("part", &BenchLink::part);
    }
    void Awake() override { ++awakes; }
    Ref<Node> target;
    Ref<BenchPart> part;
    int awakes = 0;
};

// 1 root + 20 groups of (1 + 23 parts) + 19 loose parts = 500 nodes. Every part has a
// BenchPart; every group a BenchLink to its first part and to its neighbour group.
std::string FiveHundredNodes() {
    std::string groups;
    for (int g = 0; g < 20; ++g) {
        std::string parts;
        // Values vary with the indices: part 3 of group 2 has position [3, 0, 2], a turn of 45
        // degrees, mass 4 and label "part 2-3". Only the first entry goes without a leading comma.
        for (int p = 0; p < 23; ++p)
            parts += fmt::format(
                R"({}{{"name": "P{}", "position": [{}, 0, {}], "rotation": {{"euler": [0, {}, 0]}},
                   "components": [{{"type": "BenchPart", "mass": {}, "label": "part {}-{}",
                                    "offset": [0, 0.5, 0], "tint": "#C08040"}}]}})",
                p ? "," : "", p, p, g, p * 15, p + 1, g, p);
        // The targets form a ring: G0 points to G1, which comes later in the text, and G19 wraps
        // round to G0.
        groups += fmt::format(
            R"({}{{"name": "G{}", "position": [0, 0, {}],
               "components": [{{"type": "BenchLink", "target": "G{}", "part": "G{}/P0"}}],
               "children": [{}]}})",
            g ? "," : "", g, g * 5, (g + 1) % 20, g, parts);
    }
    // The leading comma is unconditional because the groups already come before it. These parts
    // give no fields, so they keep the class defaults.
    for (int p = 0; p < 19; ++p)
        groups += fmt::format(R"(,{{"name": "L{}", "components": [{{"type": "BenchPart"}}]}})", p);
    return fmt::format(R"({{"name": "Big", "children": [{}]}})", groups);
}

// 40 instances of one 24-node vehicle, each overriding a part.
std::string Map() {
    std::string vehicles;
    // Vehicle 5 stands at [1, 0, 40] and sets the mass of its own P3 to 5.
    for (int i = 0; i < 40; ++i)
        vehicles += fmt::format(
            R"({}{{"prefab": "Bench/Vehicle", "name": "V{}", "position": [{}, 0, {}],
               "overrides": [{{"path": "P3", "type": "BenchPart", "mass": {}}}]}})",
            i ? "," : "", i, i % 4, i * 8, i);
    return fmt::format(R"({{"name": "Map", "children": [{}]}})", vehicles);
}

// The root's link names two of its own children, so every instance of the vehicle brings
// references along.
std::string Vehicle() {
    std::string parts;
    for (int p = 0; p < 23; ++p)
        parts += fmt::format(R"({}{{"name": "P{}", "components": [{{"type": "BenchPart"}}]}})",
                             p ? "," : "", p);
    return fmt::format(
        R"({{"name": "Vehicle", "components": [{{"type": "BenchLink", "target": "P0", "part": "P1"}}],
            "children": [{}]}})",
        parts);
}

// A resource store in a temporary folder, removed when the program ends.
struct Store {
    // Both component types are touched before any prefab refers to them by name.
    Store() {
        BenchPart::StaticType();
        BenchLink::StaticType();
        // The process id keeps two runs at the same time out of each other's folder.
        root = fs::temp_directory_path() / fmt::format("roadchase-bench-prefab-{}", ::getpid());
        Files::CreateDirectories(root / "Bench");
        // Loaded later as "Bench/Big", without root or extension.
        Files::WriteAllTextAtomic(root / "Bench/Big.prefab", FiveHundredNodes());
        Files::WriteAllTextAtomic(root / "Bench/Vehicle.prefab", Vehicle());
        Files::WriteAllTextAtomic(root / "Bench/Map.prefab", Map());
        Resources::SetRoot(root);
    }
    ~Store() {
        // The error_code form does not throw when removal fails; an exception leaving a destructor
        // would end the program.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    fs::path root;
};

// Built on the first call and shared from then on. Benchmarks call it before their loop, which
// keeps the file writing out of the timing.
Store& store() {
    static Store s;
    return s;
}

// Clears the cache first; otherwise only the first iteration would parse and the rest would time a
// lookup.
std::shared_ptr<Prefab> LoadFresh(const char* path) {
    Resources::ClearCache();
    return Resources::Load<Prefab>(path);
}

void BM_LoadPrefab500(benchmark::State& state) {
    store();
    for (auto _ : state) {
        auto prefab = LoadFresh("Bench/Big");
        if (!prefab) {
            state.SkipWithError("the generated prefab did not load");
            return;
        }
        benchmark::DoNotOptimize(prefab.get());
    }
}
BENCHMARK(BM_LoadPrefab500)->Unit(benchmark::kMillisecond);

template <const char* kPath>
void RunInstantiate(benchmark::State& state) {
    store();
    Engine engine(std::make_shared<VirtualClock>());
    // Loaded once, outside the loop, so the iterations time instantiation alone.
    auto prefab = LoadFresh(kPath);
    if (!prefab) {
        state.SkipWithError("the generated prefab did not load");
        return;
    }
    for (auto _ : state) {
        Node* copy = Instantiate(*prefab);
        benchmark::DoNotOptimize(copy);
        // Each copy is destroyed off the clock, so the scene does not grow from one iteration to
        // the next.
        state.PauseTiming();
        DestroyImmediate(copy);
        state.ResumeTiming();
    }
}

// Named arrays, because a string literal cannot be a template argument.
constexpr char kBig[] = "Bench/Big";
constexpr char kMap[] = "Bench/Map";

void BM_InstantiatePrefab500(benchmark::State& state) {
    RunInstantiate<kBig>(state);
}
BENCHMARK(BM_InstantiatePrefab500)->Unit(benchmark::kMillisecond);

// 1 + 40 * 24 = 961 nodes from two files; the vehicle is parsed once per load.
void BM_LoadMapOf40Instances(benchmark::State& state) {
    store();
    for (auto _ : state) {
        auto prefab = LoadFresh(kMap);
        if (!prefab) {
            state.SkipWithError("the generated map did not load");
            return;
        }
        benchmark::DoNotOptimize(prefab.get());
    }
}
BENCHMARK(BM_LoadMapOf40Instances)->Unit(benchmark::kMillisecond);

void BM_InstantiateMapOf40Instances(benchmark::State& state) {
    RunInstantiate<kMap>(state);
}
BENCHMARK(BM_InstantiateMapOf40Instances)->Unit(benchmark::kMillisecond);

}  // namespace
