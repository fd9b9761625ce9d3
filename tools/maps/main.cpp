// Writes the map prefabs from their descriptions, or checks that the committed ones are
// what the descriptions give:
//   map_gen --in tools/maps --out "assets/Scene/Battle/场景" [--check]
// Every NN.json in the input folder becomes NN.prefab in the output folder.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "tools/maps/MapGen.hpp"

namespace fs = std::filesystem;

namespace {

// Status 2 marks a bad command line; main returns 1 when the maps themselves fail.
int Usage() {
    std::fprintf(stderr, "usage: map_gen --in DIR --out DIR [--check]\n");
    return 2;
}

// Exactly two digits before the extension: "07.json" is taken, "7.json" and "007.json" are passed
// over.
bool IsMapName(const fs::path& p) {
    const std::string stem = p.stem().string();
    return p.extension() == ".json" && stem.size() == 2 && std::isdigit(stem[0]) &&
           std::isdigit(stem[1]);
}

// Binary mode keeps line ends as stored, so --check compares byte for byte. A file that can't be
// opened reads as empty text, which the JSON parser then rejects for a description.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return in ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string();
}

}  // namespace

int main(int argc, char** argv) {
    fs::path in, out;
    bool check = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option given last, without its value, falls through to the usage message.
        if (a == "--in" && i + 1 < argc)
            in = argv[++i];
        else if (a == "--out" && i + 1 < argc)
            out = argv[++i];
        else if (a == "--check")
            check = true;
        else
            return Usage();
    }
    if (in.empty() || out.empty()) return Usage();
    // Sorted by name, so maps are handled in the same order whatever order the folder lists them
    // in.
    std::map<std::string, fs::path> maps;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(in, ec))
        if (e.is_regular_file() && IsMapName(e.path())) maps[e.path().stem().string()] = e.path();
    if (ec || maps.empty()) {
        std::fprintf(stderr, "%s: no map descriptions\n", in.string().c_str());
        return 1;
    }
    int failures = 0;
    for (const auto& [name, path] : maps) {
        std::string text;
        try {
            const auto desc = nlohmann::json::parse(Read(path));
            text = rc::maps::WritePrefab(rc::maps::GenerateMap(desc));
            // stoi reads base ten, so "07" must hold id 7; a missing id counts as 0. A mismatch
            // throws into the handler below, before anything is written.
            if (desc.value("id", 0) != std::stoi(name))
                throw std::invalid_argument("id differs from the file's number");
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s: %s\n", path.string().c_str(), e.what());
            // One bad description is counted and the rest still run; its existing prefab stays
            // untouched.
            ++failures;
            continue;
        }
        const fs::path target = out / (name + ".prefab");
        if (check) {
            if (Read(target) != text) {
                std::fprintf(stderr, "%s differs from what %s gives: run map_gen\n",
                             target.string().c_str(), path.string().c_str());
                ++failures;
            }
            continue;
        }
        std::ofstream o(target, std::ios::binary | std::ios::trunc);
        o << text;
        // A failed open shows up here too, since writing to an unopened stream sets its error
        // state.
        if (!o) {
            std::fprintf(stderr, "%s: cannot write\n", target.string().c_str());
            ++failures;
        }
    }
    if (check && failures == 0) std::printf("%zu maps as their descriptions give\n", maps.size());
    return failures ? 1 : 0;
}
