// The game's test program knows every component type from the start, as the game does,
// so a test run on its own loads what a shipped prefab names.
#include <gtest/gtest.h>

#include "game/GameTypes.hpp"

namespace {

class GameTypes : public ::testing::Environment {
  public:
    void SetUp() override { rc::RegisterGameTypes(); }
};

[[maybe_unused]] ::testing::Environment* const kGameTypes =
    ::testing::AddGlobalTestEnvironment(new GameTypes);

}  // namespace
