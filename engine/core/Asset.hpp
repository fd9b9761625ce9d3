#pragma once

#include <string>

namespace rc {

// Something loaded from the resource store by path (prefab, text, sprite, clip, font).
class Asset {
public:
    virtual ~Asset() = default;
    // The store path without extension that the asset was loaded from.
    const std::string& path() const { return path_; }
    void setPath(std::string path) { path_ = std::move(path); }

private:
    std::string path_;
};

}  // namespace rc
