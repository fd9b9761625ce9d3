// Material files (.mat) of the store: any bytes give a material and no error line, or null
// with exactly one error line naming the file. Textures are looked up in a small store of
// the target's own that holds one real image.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/EngineTypes.hpp"
#include "engine/assets/Resources.hpp"
#include "engine/platform/Log.hpp"
#include "engine/render/Image.hpp"
#include "engine/render/Material.hpp"
#include "tests/fuzz/FuzzFile.hpp"

namespace {

using namespace rc;

struct Store {
    Store() : folder("material") {
        Log::SetConsoleEnabled(false);
        RegisterEngineTypes();
        const std::vector<std::uint8_t> pixels(2 * 2 * 4, 200);
        folder.Write("Textures/Road.png", EncodePng(2, 2, pixels.data(), true));
        Resources::SetRoot(folder.path());
    }
    fuzz::ScratchFolder folder;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Store store;
    const auto file = store.folder.Write("Materials/Fuzz.mat", fuzz::Bytes(data, size));
    const int before = Log::ErrorCount();
    const auto material = Material::FromFile(file);
    const int errors = Log::ErrorCount() - before;
    fuzz::CheckErrorLines(static_cast<bool>(material), errors);
    if (!material) return 0;
    return 0;
}
