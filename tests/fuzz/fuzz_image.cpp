// Images come from the store as PNG (and whatever else the decoder knows): any bytes give
// pixels of the stated size within the side limit, or a reason that is not empty.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/render/Image.hpp"
#include "tests/fuzz/FuzzFile.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto image = rc::DecodeImage(rc::fuzz::Bytes(data, size), &error);
    if (!image) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (image->width < 1 || image->height < 1 || image->width > rc::kMaxImageSide ||
        image->height > rc::kMaxImageSide)
        std::abort();
    if (image->pixels.size() != static_cast<std::size_t>(image->width) * image->height * 4)
        std::abort();
    return 0;
}
