// The layer settings asset ("Settings/Layers"): layer names, then the collision matrix read
// through them, as every run does at start. Whatever the JSON says, a refusal leaves the
// table and the matrix as they were and says why; what is taken keeps layer 0 "Default",
// names that find their own layer, and a symmetric matrix.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Layers.hpp"
#include "engine/physics/Physics.hpp"
#include "tests/fuzz/FuzzFile.hpp"

namespace {

using namespace rc;

[[noreturn]] void Fail(const char* why) {
    std::fprintf(stderr, "%s\n", why);
    std::abort();
}

std::array<std::string, LayerMask::kCount> Names() {
    std::array<std::string, LayerMask::kCount> names;
    for (int i = 0; i < LayerMask::kCount; ++i) names[i] = LayerMask::LayerToName(i);
    return names;
}

void CheckMatrix() {
    for (int a = 0; a < 32; ++a)
        for (int b = 0; b < 32; ++b) {
            const bool ignored = Physics::GetIgnoreLayerCollision(a, b);
            if (ignored != Physics::GetIgnoreLayerCollision(b, a)) Fail("the matrix is lopsided");
            if (ignored == (((Physics::CollisionMask(a) >> b) & 1u) != 0))
                Fail("a collision mask disagrees with the matrix");
        }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto settings = nlohmann::json::parse(fuzz::Bytes(data, size), nullptr, false);
    if (settings.is_discarded()) return 0;
    LayerMask::Reset();
    Physics::ResetSettings();

    const auto before = Names();
    std::string error;
    if (!LayerMask::Load(settings, &error)) {
        if (error.empty()) Fail("layer names refused without a reason");
        if (Names() != before) Fail("refused layer names changed the table");
    }
    if (LayerMask::LayerToName(0) != "Default") Fail("layer 0 is not Default");
    for (int i = 0; i < LayerMask::kCount; ++i) {
        const std::string name = LayerMask::LayerToName(i);
        if (name.empty()) continue;
        const int found = LayerMask::NameToLayer(name);
        if (found < 0 || found > i || LayerMask::LayerToName(found) != name)
            Fail("a layer name does not lead back to a layer of that name");
    }

    const auto matrix = Physics::collisionMatrix();
    error.clear();
    if (!Physics::LoadCollisionMatrix(settings, &error)) {
        if (error.empty()) Fail("a collision matrix refused without a reason");
        if (Physics::collisionMatrix() != matrix) Fail("a refused matrix changed the matrix");
    }
    CheckMatrix();
    return 0;
}
