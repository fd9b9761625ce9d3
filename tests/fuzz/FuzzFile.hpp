#pragma once

// Loaders that take a file, fed from memory: each input is written to one private file of
// the fuzzing process, which goes away with it.
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

namespace rc::fuzz {

class ScratchFolder {
  public:
    explicit ScratchFolder(std::string_view name)
        : path_(std::filesystem::temp_directory_path() /
                ("roadchase-fuzz-" + std::string(name) + "-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // The file `name` in the folder with exactly these bytes.
    std::filesystem::path Write(const std::string& name, std::string_view bytes) const {
        const std::filesystem::path file = path_ / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return file;
    }

  private:
    std::filesystem::path path_;
};

inline std::string_view Bytes(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// What every loader promises: whatever it refuses costs exactly one error line, and what
// it accepts none. Ends the run, naming the count, when that does not hold.
inline void CheckErrorLines(bool accepted, int errors) {
    if (errors == (accepted ? 0 : 1)) return;
    std::fprintf(stderr, "%s with %d error lines\n", accepted ? "accepted" : "refused", errors);
    std::abort();
}

}  // namespace rc::fuzz
