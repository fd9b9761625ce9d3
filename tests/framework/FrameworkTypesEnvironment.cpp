// The framework's test program knows the framework's component types from the start, as
// a host that registers them does, so a test run on its own loads what a prefab names.
#include <gtest/gtest.h>

#include "framework/FrameworkTypes.hpp"

namespace {

class FrameworkTypes : public ::testing::Environment {
  public:
    void SetUp() override { rc::RegisterFrameworkTypes(); }
};

[[maybe_unused]] ::testing::Environment* const kFrameworkTypes =
    ::testing::AddGlobalTestEnvironment(new FrameworkTypes);

}  // namespace
