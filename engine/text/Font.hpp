#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Asset.hpp"

namespace rc {

// A TrueType font of the resource store (.ttf): the file's bytes, which the text renderer
// opens, and the family name the font gives itself.
class Font : public Asset {
  public:
    Font(std::string bytes, std::string fontFamily)
        : bytes_(std::move(bytes)), fontFamily_(std::move(fontFamily)) {}
    // Defined in the .cpp, which also registers the store's loader for .ttf files.
    ~Font() override;

    const std::string& bytes() const { return bytes_; }
    // From the font's naming table (family name, English first); the file's stem when the
    // font names no family.
    const std::string& fontFamily() const { return fontFamily_; }

    // Null, with one error line naming the file and the fault, when the file is missing,
    // too large for the store, or not an sfnt (TrueType or OpenType) font.
    static std::shared_ptr<Font> FromFile(const std::filesystem::path& file);
    // The family name in the naming table of sfnt data; empty when there is none or the
    // table is malformed.
    static std::string ReadFamilyName(std::string_view sfnt);

  private:
    std::string bytes_;
    std::string fontFamily_;
};

}  // namespace rc
