#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/assets/Resources.hpp"
#include "engine/core/Layers.hpp"
#include "engine/platform/Files.hpp"
#include "support/EngineTest.hpp"
#include "tests/engine/assets/PrefabTestTypes.hpp"

namespace rc::test {

inline std::filesystem::path FixtureStore() {
    return std::filesystem::path(ROADCHASE_TEST_FIXTURES) / "assets";
}

// An engine on the virtual clock with the fixture store as the resource store.
class AssetTest : public EngineTest {
  protected:
    void SetUp() override {
        RegisterPrefabTestTypes();
        Resources::SetRoot(FixtureStore());
    }

    // Writes a file of a temporary store, making its folders.
    static void Write(const std::filesystem::path& root, std::string_view storeFile,
                      std::string_view text) {
        const auto file = root / std::filesystem::path(std::string(storeFile));
        ASSERT_TRUE(Files::CreateDirectories(file.parent_path()));
        ASSERT_TRUE(Files::WriteAllTextAtomic(file, text));
    }
};

}  // namespace rc::test
