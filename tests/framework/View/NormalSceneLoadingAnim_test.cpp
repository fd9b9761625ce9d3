#include "framework/View/NormalSceneLoadingAnim.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "framework/View/ViewControllerNav.hpp"
#include "support/EngineTest.hpp"

namespace rc {
namespace {

std::map<std::string, double> g_at;

// Notes the real time at which each display step ran.
class Clocked : public ViewController {
    RC_COMPONENT(Clocked, ViewController)
  public:
    void WillLoadView() override { g_at["WillLoadView"] = Time::realtimeSinceStartupAsDouble(); }
    void DidLoadView() override { g_at["DidLoadView"] = Time::realtimeSinceStartupAsDouble(); }
    void OnLoadedViewEnd() override {
        g_at["OnLoadedViewEnd"] = Time::realtimeSinceStartupAsDouble();
    }
};

// Frames of 1/16 s are exact in binary, so each due time lands within one known frame.
constexpr double kFrame = 1.0 / 16.0;

class NormalSceneLoadingAnimTest : public test::EngineTest {
  protected:
    NormalSceneLoadingAnimTest() {
        g_at.clear();
        nav = Node::Create("Root")->AddComponent<ViewControllerNav>();
        // Built as a template and instantiated, as the cover assets are.
        auto tmpl = Node::CreateDetached("Loading");
        Node* cover = Node::Create("Cover", tmpl.get());
        tmpl->AddComponent<NormalSceneLoadingAnim>()->trans = cover;
        anim = Instantiate(*tmpl)->GetComponent<NormalSceneLoadingAnim>();
        nav->UIChangeAnimation = anim;
    }

    ViewControllerNav* nav = nullptr;
    NormalSceneLoadingAnim* anim = nullptr;
};

TEST_F(NormalSceneLoadingAnimTest, TransIsHiddenAtCreation) {
    ASSERT_TRUE(anim->trans);
    EXPECT_FALSE(anim->trans->activeSelf());
}

TEST_F(NormalSceneLoadingAnimTest, DefaultPhasesCoverLoadAndUncoverInRealTime) {
    Time::setTimeScale(0);  // real time drives the phases, not game time
    nav->LoadDisplay<Clocked>();
    EXPECT_TRUE(anim->trans->activeSelf()) << "shown from the start of the cover";
    bool shownThroughout = true;
    for (int i = 0; i < 20; ++i) {
        Frames(1, kFrame);
        if (!g_at.count("OnLoadedViewEnd")) shownThroughout &= anim->trans->activeSelf();
    }
    Time::setTimeScale(1);
    EXPECT_TRUE(shownThroughout);
    // Cover 0.2 s: ends on the frame at 0.25; the switch follows 0.01 s later. The covered
    // phase of 0.2 s starts with the cover's end, so DidLoadView waits for it (0.45 -> 0.5);
    // the uncover takes 0.4 s (0.9 -> 0.9375).
    EXPECT_DOUBLE_EQ(g_at["WillLoadView"], 0.3125);
    EXPECT_DOUBLE_EQ(g_at["DidLoadView"], 0.5);
    EXPECT_DOUBLE_EQ(g_at["OnLoadedViewEnd"], 0.9375);
    EXPECT_FALSE(anim->trans->activeSelf()) << "hidden at the end of the uncover";
}

TEST_F(NormalSceneLoadingAnimTest, ADestroyedCoverDropsItsLoadingEnd) {
    nav->LoadDisplay<Clocked>();
    Frames(5, kFrame);  // cover over, covered phase running
    ASSERT_TRUE(g_at.count("WillLoadView"));
    Destroy(&anim->node());
    Frames(20, kFrame);
    EXPECT_FALSE(g_at.count("DidLoadView")) << "the covered phase never ends for the stack";
}

}  // namespace
}  // namespace rc
