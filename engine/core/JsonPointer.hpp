#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rc::json_pointer {

// One step down a JSON pointer (RFC 6901: "~" is written "~0" and "/" is written "~1"),
// so loaders can name the exact place of a problem in a file.
inline std::string Step(const std::string& pointer, std::string_view key) {
    std::string out = pointer;
    out += '/';
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

inline std::string Step(const std::string& pointer, size_t index) {
    return pointer + "/" + std::to_string(index);
}

}  // namespace rc::json_pointer
