#pragma once

#include <string>

#include "engine/core/Asset.hpp"

namespace rc {

// The bytes of a .txt, .json or .bytes file of the resource store, unchanged (UTF-8 texts
// stay UTF-8; a byte-order mark is kept).
class TextAsset : public Asset {
  public:
    TextAsset() = default;
    explicit TextAsset(std::string text) : text_(std::move(text)) {}

    const std::string& text() const { return text_; }
    size_t size() const { return text_.size(); }

  private:
    std::string text_;
};

}  // namespace rc
