// Prefabs with the game's own components, seeded with the shipped maps, vehicles and
// panels: whatever the bytes, loading answers with a template and no error line or with
// exactly one, and a template copies (references remapped, nested prefabs from the real
// store) and goes away again. The copy is made under an inactive node, so the loader and
// the copy are what is tried here, not the game's behaviours on nonsense fields.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/EngineTypes.hpp"
#include "engine/assets/Prefab.hpp"
#include "engine/assets/PrefabLoader.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "engine/platform/Clock.hpp"
#include "engine/platform/Log.hpp"
#include "game/GameTypes.hpp"
#include "tests/fuzz/FuzzFile.hpp"

namespace {

using namespace rc;

struct World {
    World() {
        Log::SetConsoleEnabled(false);
        RegisterEngineTypes();
        RegisterGameTypes();
    }
    Engine engine{std::make_shared<VirtualClock>()};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World world;
    const int before = Log::ErrorCount();
    const auto prefab = PrefabLoader::FromText(fuzz::Bytes(data, size), "fuzz.prefab");
    const int errors = Log::ErrorCount() - before;
    fuzz::CheckErrorLines(static_cast<bool>(prefab), errors);
    if (!prefab) return 0;
    Node* holder = Node::Create("Holder");
    holder->SetActive(false);
    if (!Instantiate(*prefab, holder)) {
        std::fprintf(stderr, "an accepted prefab did not copy\n");
        std::abort();
    }
    DestroyImmediate(holder);
    world.engine.scene().Clear();
    return 0;
}
