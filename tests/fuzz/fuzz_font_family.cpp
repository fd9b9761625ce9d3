// The family name is read from a font's naming table, whatever the table says: it must
// come out as well-formed UTF-8 (it is shown, logged and compared), or empty.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/text/Font.hpp"
#include "engine/text/Utf8.hpp"
#include "tests/fuzz/FuzzFile.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string family = rc::Font::ReadFamilyName(rc::fuzz::Bytes(data, size));
    if (rc::EncodeUtf8(rc::DecodeUtf8(family)) != family) {
        std::fprintf(stderr, "the family name is not well-formed UTF-8\n");
        std::abort();
    }
    return 0;
}
