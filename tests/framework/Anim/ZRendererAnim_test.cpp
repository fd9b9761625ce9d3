/*
 * Drives colour animations frame by frame, on a renderer's material or through plain getter and
 * setter functions, and checks the colour after chosen frames. The fixture sets linear pacing, so
 * a colour's weight is simply elapsed time over duration. End callbacks append to a shared list
 * and run on their own timing, so the tests check them separately from the colour, including when
 * the animation is stopped or its renderer is gone.
 */
#include "framework/Anim/ZRendererAnim.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "engine/platform/Log.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Renderer.hpp"
#include "support/EngineTest.hpp"

namespace rc::zrenderer_anim_test {
namespace {

// Frames of a quarter second: exact in binary, so timers and due times land on known frames.
constexpr double kQuarter = 0.25;

void ExpectColor(const Color& actual, const Color& expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-5);
    EXPECT_NEAR(actual.g, expected.g, 1e-5);
    EXPECT_NEAR(actual.b, expected.b, 1e-5);
    EXPECT_NEAR(actual.a, expected.a, 1e-5);
}

class ZRendererAnimTest : public test::EngineTest {
  protected:
    ZRendererAnimTest() {
        anim = Node::Create("Anim")->AddComponent<ZRendererAnim>();
        anim->SetCurve(AnimationCurve::Linear(0, 0, 1, 1));
        shared = std::make_shared<Material>();
        shared->setColor({0, 0, 0, 0});
        renderer = Node::Create("Renderer")->AddComponent<MeshRenderer>();
        renderer->setSharedMaterial(shared);
        // A call applies its first step at once using the current frame's delta time, so one
        // quarter-second frame has to run before any test starts an animation.
        Frames(1, kQuarter);
    }
    std::function<void()> Note(std::string what) {
        return [this, what] { calls.push_back(what); };
    }

    ZRendererAnim* anim = nullptr;
    MeshRenderer* renderer = nullptr;
    std::shared_ptr<Material> shared;
    std::vector<std::string> calls;
};

TEST_F(ZRendererAnimTest, AnimatesThePropertyOfTheRenderersOwnMaterial) {
    LogCapture capture;
    auto* other = Node::Create("Other")->AddComponent<MeshRenderer>();
    other->setSharedMaterial(shared);
    anim->ColorAnim(renderer, Material::kMainColor, {1, 0.5f, 0, 1}, 1, Note("end"));
    // No frame has run since the call, yet a quarter of the way is already applied: 0.25 of (1,
    // 0.5, 0, 1).
    ExpectColor(renderer->material()->color(), {0.25f, 0.125f, 0, 0.25f});
    Frames(3, kQuarter);
    ExpectColor(renderer->material()->color(), {1, 0.5f, 0, 1});
    // The colour is complete after the call's own step plus three frames, but only 0.75 s have
    // passed, so the callback needs a fourth frame.
    EXPECT_TRUE(calls.empty());
    Frames(1, kQuarter);
    EXPECT_EQ(calls, (std::vector<std::string>{"end"}));
    // Neither the shared material nor another renderer using it may pick up the animated colour.
    ExpectColor(shared->color(), {0, 0, 0, 0});
    ExpectColor(other->material()->color(), {0, 0, 0, 0});
    EXPECT_TRUE(capture.errors().empty());
}

TEST_F(ZRendererAnimTest, MissingPropertyOrRendererIsReportedAndStartsFromWhite) {
    LogCapture capture;
    anim->ColorAnim(renderer, "_Tint", {0, 0, 0, 0}, 1, nullptr);
    // The error does not cancel the animation: the value is still written under the missing name,
    // one quarter of the way from white to zero.
    ExpectColor(renderer->material()->GetColor("_Tint"), {0.75f, 0.75f, 0.75f, 0.75f});
    anim->ColorAnim(nullptr, Material::kMainColor, {0, 0, 0, 0}, 1, Note("gone"));
    EXPECT_EQ(capture.errors(),
              (std::vector<std::string>{"hasProperty:False", "hasProperty:False"}));
    Frames(4, kQuarter);
    EXPECT_EQ(calls, (std::vector<std::string>{"gone"}));
}

TEST_F(ZRendererAnimTest, RendererDestroyedMidWayIsLeftAlone) {
    anim->ColorAnim(renderer, Material::kMainColor, Color::white(), 1, Note("end"));
    // The callback does not depend on the renderer, so it still comes after the full second.
    DestroyImmediate(&renderer->node());
    Frames(4, kQuarter);
    EXPECT_EQ(calls, (std::vector<std::string>{"end"}));
}

TEST_F(ZRendererAnimTest, AnyColourThroughFunctions) {
    Color c{0, 0, 0, 1};
    anim->ColorAnim([&](const Color& v) { c = v; }, [&] { return c; }, {1, 1, 1, 1}, 0.5f, nullptr);
    // A quarter second of a 0.5 s animation is half way, so black becomes 0.5 grey while alpha
    // stays at 1.
    ExpectColor(c, {0.5f, 0.5f, 0.5f, 1});

    Color fromWhite;
    anim->ColorAnim([&](const Color& v) { fromWhite = v; }, nullptr, {0, 0, 0, 1}, 1, nullptr);
    SCOPED_TRACE("no getter: from white");
    ExpectColor(fromWhite, {0.75f, 0.75f, 0.75f, 1});

    // With nothing to write to, only the callback remains; the frame below also finishes the first
    // animation, which is why c ends up white.
    anim->ColorAnim(
        nullptr, [&] { return c; }, Color::clear(), 0.25f, Note("no setter"));
    Frames(1, kQuarter);
    ExpectColor(c, {1, 1, 1, 1});
    EXPECT_EQ(calls, (std::vector<std::string>{"no setter"}));
}

TEST_F(ZRendererAnimTest, ColourWeightIsClamped) {
    // Up to 2 half way, back to 1 at the end.
    anim->SetCurve(AnimationCurve({{0, 0, 0, 0}, {0.5f, 2, 0, 0}, {1, 1, 0, 0}}));
    Color c{0, 0, 0, 0};
    anim->ColorAnim([&](const Color& v) { c = v; }, [&] { return c; }, {1, 0.5f, 0, 1}, 1, nullptr);
    Frames(1, kQuarter);
    // Half way the curve gives 2, which unclamped would double the target colour; the clamp holds
    // it at exactly the target.
    ExpectColor(c, {1, 0.5f, 0, 1});
    ExpectColor(ZRendererAnim::ColorLerpFunc({0, 0, 0, 0}, {1, 1, 1, 1}, -1), {0, 0, 0, 0});
}

TEST_F(ZRendererAnimTest, StopAnimStopsEverythingButKeepsTheCallbacks) {
    Color c{0, 0, 0, 1};
    anim->ColorAnim([&](const Color& v) { c = v; }, [&] { return c; }, {1, 1, 1, 1}, 1,
                    Note("end"));
    anim->StopAnim();
    // The step made inside ColorAnim has already changed c, so the value to hold is read after the
    // stop, not taken from the starting colour.
    const Color stopped = c;
    Frames(4, kQuarter);
    ExpectColor(c, stopped);
    EXPECT_EQ(calls, (std::vector<std::string>{"end"}));
}

}  // namespace
}  // namespace rc::zrenderer_anim_test
