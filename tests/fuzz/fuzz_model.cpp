// Model files are outside data: whatever the bytes, loading must not crash, must answer
// either with a model or with exactly one error line, and a model it accepts must build
// into a scene, draw (as far as a frame plan goes) and go away again cleanly.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>

#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "engine/core/Scene.hpp"
#include "engine/platform/Clock.hpp"
#include "engine/platform/Log.hpp"
#include "engine/render/FramePlan.hpp"
#include "engine/render/Model.hpp"
#include "engine/render/ModelRenderer.hpp"
#include "tests/fuzz/FuzzFile.hpp"

namespace {

using namespace rc;

struct World {
    World() { Log::SetConsoleEnabled(false); }
    Engine engine{std::make_shared<VirtualClock>()};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World world;
    const int errorsBefore = Log::ErrorCount();
    auto model = Model::FromMemory(std::span(data, size), "fuzz.glb");
    const int errors = Log::ErrorCount() - errorsBefore;
    fuzz::CheckErrorLines(static_cast<bool>(model), errors);
    if (!model) return 0;
    for (const Model::Node& n : model->nodes()) {
        if (n.parent >= 0 && &model->nodes()[static_cast<size_t>(n.parent)] >= &n) {
            std::fprintf(stderr, "a parent after its child\n");
            std::abort();
        }
        for (const Model::Primitive& p : n.primitives)
            for (uint32_t i : p.mesh->triangles())
                if (i >= p.mesh->vertices().size()) {
                    std::fprintf(stderr, "an index past the vertices\n");
                    std::abort();
                }
    }
    Scene& scene = world.engine.scene();
    Node* holder = Node::Create("Holder");
    holder->AddComponent<ModelRenderer>()->setModel(model);
    BuildFramePlan(scene);
    world.engine.Tick();
    scene.Clear();
    return 0;
}
