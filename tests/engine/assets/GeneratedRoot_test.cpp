/*
 * Checks that the source store wins over the generated root, which only fills its gaps, and puts
 * both roots back at the end because they are set through static calls that other tests share.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/assets/Resources.hpp"
#include "engine/assets/TextAsset.hpp"
#include "support/EngineTest.hpp"

namespace rc {
namespace {

TEST(GeneratedRootTest, BuildWrittenAssetsAreFoundAfterTheSourceStore) {
    test::TempDir source, generated;
    std::ofstream(generated.path() / "buildNumber.txt") << "0.1.0:250101013";
    std::ofstream(generated.path() / "Shadowed.txt") << "generated";
    std::ofstream(source.path() / "Shadowed.txt") << "source";
    Resources::SetRoot(source.path());
    Resources::SetGeneratedRoot(generated.path());
    auto number = Resources::Load<TextAsset>("buildNumber");
    ASSERT_TRUE(number);
    EXPECT_EQ(number->text(), "0.1.0:250101013");
    EXPECT_EQ(Resources::Load<TextAsset>("Shadowed")->text(), "source");

    // An empty path turns the generated root off, whereas nullopt brings back the default one,
    // where the build's number must be found.
    Resources::SetGeneratedRoot(std::filesystem::path());
    EXPECT_FALSE(Resources::Load<TextAsset>("buildNumber"));
    Resources::SetGeneratedRoot(std::nullopt);
    Resources::SetRoot({});
    EXPECT_TRUE(Resources::Load<TextAsset>("buildNumber")) << "the build writes its number at configure time";
}

}  // namespace
}  // namespace rc
