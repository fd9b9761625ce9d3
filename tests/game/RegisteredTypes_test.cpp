// Every component type declared in the engine, the framework and the game is known to the
// prefab loader through its layer's list, whether or not any code has used it yet.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include "engine/core/TypeInfo.hpp"
#include "game/GameTypes.hpp"

namespace rc {
namespace {

namespace fs = std::filesystem;

// The component types the sources declare, by the declaration macro.
std::set<std::string> DeclaredTypes(const fs::path& root) {
    static const std::regex declaration(R"(RC_COMPONENT\(\s*(\w+)\s*,)");
    std::set<std::string> names;
    for (const char* layer : {"engine", "framework", "game"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / layer)) {
            const fs::path& p = entry.path();
            if (p.extension() != ".hpp" && p.extension() != ".cpp") continue;
            if (p.filename() == "TypeInfo.hpp") continue;  // the macro itself
            std::ifstream in(p);
            const std::string text{std::istreambuf_iterator<char>(in), {}};
            for (std::sregex_iterator it(text.begin(), text.end(), declaration), end; it != end;
                 ++it)
                names.insert((*it)[1]);
        }
    }
    return names;
}

TEST(RegisteredTypesTest, EveryDeclaredComponentTypeIsInItsLayersList) {
    // Run in a process of its own, so nothing but the lists has registered anything.
    RegisterGameTypes();
    const fs::path root = fs::path(ROADCHASE_TEST_FIXTURES).parent_path().parent_path();
    const std::set<std::string> declared = DeclaredTypes(root);
    ASSERT_GT(declared.size(), 100u) << "the sources were not found under " << root;
    for (const std::string& name : declared)
        EXPECT_NE(TypeInfo::Find(name), nullptr)
            << name << " is declared but in no list: add it to its layer's Register...Types()";
}

}  // namespace
}  // namespace rc
