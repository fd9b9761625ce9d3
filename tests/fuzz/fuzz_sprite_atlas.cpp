// Sprite atlas files are outside data: whatever the bytes, parsing must not crash, must
// answer with an atlas or with a reason, and every sprite of an atlas it accepts must lie
// on its page with a border that fits.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "engine/platform/Log.hpp"
#include "engine/render/SpriteAtlas.hpp"
#include "engine/render/Texture.hpp"

namespace {

// The size of the Common atlas's page, so the committed atlas is a useful seed.
std::shared_ptr<rc::Texture> Page() {
    static const auto page = std::make_shared<rc::Texture>(512, 1068);
    return page;
}

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    rc::Log::SetConsoleEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto atlas = rc::SpriteAtlas::Parse(
        text, "UI/Page", [](std::string_view name) { return name == "Common" ? Page() : nullptr; },
        &error);
    if (!atlas) {
        if (error.empty()) Fail("refused without a reason");
        return 0;
    }
    if (atlas->texture() != Page()) Fail("an atlas on another page");
    for (const auto& [name, sprite] : atlas->sprites()) {
        const rc::Rect& r = sprite->rect;
        const rc::Vec4& b = sprite->border;
        if (name.empty() || sprite->texture != Page()) Fail("a sprite off its page");
        if (!(r.width > 0 && r.height > 0 && r.x >= 0 && r.y >= 0 && r.x + r.width <= 512 &&
              r.y + r.height <= 1068))
            Fail("a rectangle off the page");
        if (!(b.x >= 0 && b.y >= 0 && b.z >= 0 && b.w >= 0 && b.x + b.z <= r.width &&
              b.y + b.w <= r.height))
            Fail("a border that does not fit");
        if (!(sprite->pixelsPerUnit > 0)) Fail("pixels per unit not positive");
    }
    return 0;
}
