/*
 * Checks when a component's call-ins run as nodes are created, activated, stepped and destroyed.
 * Most tests build nodes in the current scene, advance it with Frames, and compare the log that
 * Recorder appends to g_calls with an exact sequence; the others read counters kept by small
 * components. The log is shared by the tests, so the fixture empties it before a test and the
 * tests empty it again between phases: an expectation then covers just the calls since the last
 * clear. The order of creation matters in several tests, because it decides which component is
 * updated before another.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/platform/Log.hpp"
#include "support/EngineTest.hpp"

namespace rc {
namespace {

// One vector for all nodes, so a comparison checks the order across components as well as within
// one.
std::vector<std::string> g_calls;

// Records every call-in as "name:CallIn".
class Recorder : public Component {
    RC_COMPONENT(Recorder, Component)
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    // The prefix is name(), so a test with several recorders must name their nodes differently to
    // tell them apart.
    void Note(const char* what) { g_calls.push_back(name() + ":" + what); }
};

// Has an override, but not of a per-frame call-in, so its callIns() mask must still be 0.
class Quiet : public Component {
    RC_COMPONENT(Quiet, Component)
    void Awake() override {}
};

class UpdateOnly : public Component {
    RC_COMPONENT(UpdateOnly, Component)
    void Update() override { ++updates; }
    int updates = 0;
};

// Overrides nothing itself; inherits UpdateOnly's override, so it must still update.
class DerivedUpdate : public UpdateOnly {
    RC_COMPONENT(DerivedUpdate, UpdateOnly)
};

class LifecycleTest : public test::EngineTest {
protected:
    void SetUp() override { g_calls.clear(); }
};

TEST_F(LifecycleTest, CallInsRunInOrderAcrossFrames) {
    Node* n = Node::Create("a");
    n->AddComponent<Recorder>();
    // On an active node both calls run inside AddComponent, before any frame.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
    g_calls.clear();
    Frames(1);
    // Start is held back until the first frame, where it comes ahead of even the fixed step.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:Start", "a:FixedUpdate", "a:Update", "a:LateUpdate"}));
    g_calls.clear();
    Destroy(n);
    EXPECT_TRUE(g_calls.empty()) << "Destroy waits for the end of the frame";
    Frames(1);
    // The doomed node still gets a full frame of updates; the two teardown calls follow
    // LateUpdate.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:FixedUpdate", "a:Update", "a:LateUpdate", "a:OnDisable",
                                                 "a:OnDestroy"}));
}

TEST_F(LifecycleTest, OnlyOverriddenPerFrameCallInsAreRegistered) {
    EXPECT_EQ(Quiet::StaticType().callIns(), 0u);
    EXPECT_EQ(UpdateOnly::StaticType().callIns(), static_cast<uint32_t>(kCallUpdate));
    EXPECT_EQ(DerivedUpdate::StaticType().callIns(), static_cast<uint32_t>(kCallUpdate));
    // A hundred components with no per-frame override must leave the scene's update lists
    // untouched, so the counts below come from the DerivedUpdate alone.
    for (int i = 0; i < 100; ++i) Node::Create("q")->AddComponent<Quiet>();
    auto* u = Node::Create("u")->AddComponent<DerivedUpdate>();
    Frames(3);
    EXPECT_EQ(scene().updateCount(), 1u);
    EXPECT_EQ(scene().lateUpdateCount(), 0u);
    EXPECT_EQ(scene().fixedUpdateCount(), 0u);
    EXPECT_EQ(u->updates, 3);
}

TEST_F(LifecycleTest, InactiveNodeDefersAwakeUntilActivated) {
    Node* parent = Node::Create("p");
    // The parent alone is switched off. The child is inactive merely through its ancestor, which
    // is enough to hold back Awake.
    parent->SetActive(false);
    Node* child = Node::Create("c", parent);
    child->AddComponent<Recorder>();
    EXPECT_TRUE(g_calls.empty());
    EXPECT_FALSE(child->activeInHierarchy());
    parent->SetActive(true);
    // The deferred calls run inside SetActive, with no frame in between.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c:Awake", "c:OnEnable"}));
    g_calls.clear();
    // Switched off before a frame has run, so Start is still owed to the component; the two frames
    // below show that it stays owed.
    parent->SetActive(false);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c:OnDisable"}));
    g_calls.clear();
    Frames(2);
    EXPECT_TRUE(g_calls.empty()) << "an inactive subtree gets no per-frame call-ins, not even Start";
}

TEST_F(LifecycleTest, DisabledComponentSkipsUpdatesButKeepsItsState) {
    auto* u = Node::Create("u")->AddComponent<UpdateOnly>();
    Frames(1);
    u->setEnabled(false);
    Frames(2);
    // One update from the first frame and none from the two disabled ones. Enabling again
    // continues from 1 to 2 rather than from 0.
    EXPECT_EQ(u->updates, 1);
    u->setEnabled(true);
    Frames(1);
    EXPECT_EQ(u->updates, 2);
}

// Destroys its own node from inside Update. The increment comes first because members must not be
// touched once the node is destroyed.
class SelfDestroyer : public Component {
    RC_COMPONENT(SelfDestroyer, Component)
    void Update() override {
        ++updates;
        DestroyImmediate(&node());
    }
    int updates = 0;
};

class Counter : public Component {
    RC_COMPONENT(Counter, Component)
    void Update() override { ++(*count); }
    // Points at a counter owned by the test. Update dereferences it unchecked, so it must be set
    // before the first frame.
    int* count = nullptr;
};

TEST_F(LifecycleTest, DestroyImmediateDuringUpdateDoesNotSkipOthers) {
    int count = 0;
    // The self-destroyer is created between two counters. If its removal shifted the list under
    // the running loop, the counter of "c" would be passed over and count would end at 1 instead
    // of 2.
    Node::Create("a")->AddComponent<Counter>()->count = &count;
    Ref<SelfDestroyer> d = Node::Create("b")->AddComponent<SelfDestroyer>();
    Node::Create("c")->AddComponent<Counter>()->count = &count;
    Frames(1);
    EXPECT_FALSE(d) << "the handle reads empty once the node is gone";
    EXPECT_EQ(count, 2);
    Frames(1);
    EXPECT_EQ(count, 4);
    // Three components were registered; the destroyed one has left the list.
    EXPECT_EQ(scene().updateCount(), 2u);
}

TEST_F(LifecycleTest, HandlesReadEmptyAfterDestroy) {
    Node* n = Node::Create("n");
    Node* child = Node::Create("child", n);
    Ref<Node> rn(n), rc(child);
    // The handles cover the destroyed node, its child and a component on that child, since
    // destroying a node takes its whole subtree along.
    Ref<Recorder> comp = child->AddComponent<Recorder>();
    Destroy(n);
    EXPECT_TRUE(rn && rc && comp) << "alive until the frame ends";
    EXPECT_TRUE(n->destroyPending());
    Frames(1);
    EXPECT_FALSE(rn);
    EXPECT_FALSE(rc);
    EXPECT_FALSE(comp);
    EXPECT_EQ(scene().rootCount(), 0u);
}

TEST_F(LifecycleTest, DestroyComponentKeepsNode) {
    Node* n = Node::Create("n");
    Ref<Recorder> r = n->AddComponent<Recorder>();
    g_calls.clear();
    // Unlike Destroy, this runs the teardown calls before it returns, so no frame is needed.
    DestroyImmediate(r.get());
    EXPECT_FALSE(r);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"n:OnDisable", "n:OnDestroy"}));
    EXPECT_TRUE(n->components().empty());
}

class ThrowingUpdate : public Component {
    RC_COMPONENT(ThrowingUpdate, Component)
    void Update() override { throw std::runtime_error("boom"); }
};

TEST_F(LifecycleTest, AThrowingCallInIsLoggedAndTheFrameGoesOn) {
    LogCapture capture;
    // Created before the counter, so that a count of 1 shows the update pass went on past the
    // exception.
    Node::Create("t")->AddComponent<ThrowingUpdate>();
    int count = 0;
    Node::Create("c")->AddComponent<Counter>()->count = &count;
    Frames(1);
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(capture.Contains("Update of ThrowingUpdate threw: boom"));
}

class Spawner : public Component {
    RC_COMPONENT(Spawner, Component)
    void Update() override {
        // The handle doubles as a guard: it reads empty until the first Update fills it, so later
        // frames spawn nothing while the component lives.
        if (!spawned) spawned = Node::Create("spawned")->AddComponent<Recorder>();
    }
    Ref<Recorder> spawned;
};

TEST_F(LifecycleTest, ComponentCreatedDuringUpdateStartsNextFrame) {
    Node::Create("s")->AddComponent<Spawner>();
    Frames(1);
    // Awake and OnEnable run within the spawner's Update. Start still comes in this same frame,
    // ahead of LateUpdate; FixedUpdate and Update wait for the next one.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"spawned:Awake", "spawned:OnEnable", "spawned:Start",
                                                 "spawned:LateUpdate"}));
    g_calls.clear();
    Frames(1);
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"spawned:FixedUpdate", "spawned:Update", "spawned:LateUpdate"}));
}

TEST_F(LifecycleTest, SceneClearRunsDestroyCallIns) {
    Node::Create("x")->AddComponent<Recorder>();
    g_calls.clear();
    scene().Clear();
    // Clear tears the nodes down at once, without waiting for a frame to end.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"x:OnDisable", "x:OnDestroy"}));
}

}  // namespace
}  // namespace rc

namespace rc {
namespace {

class ChildCounter : public Component {
    RC_COMPONENT(ChildCounter, Component)
    void Awake() override { seenAtAwake = static_cast<int>(node().GetComponentsInChildren<Recorder>().size()); }
    // Starts at -1 so that an Awake that never ran can be told from one that found no recorder.
    int seenAtAwake = -1;
};

TEST_F(LifecycleTest, AwakeSeesTheWholeActiveSubtree) {
    // Components on a detached tree are not woken. The log below holds one set of calls for "a"
    // and "b", those of the copy; a woken template would add a second.
    auto tmpl = Node::CreateDetached("t");
    tmpl->AddComponent<ChildCounter>();
    Node::Create("a", tmpl.get())->AddComponent<Recorder>();
    Node::Create("b", tmpl.get())->AddComponent<Recorder>();
    // The complete copy must exist before its first Awake: the root's component wakes first, yet
    // already finds both recorders below it.
    Node* copy = Instantiate(*tmpl);
    EXPECT_EQ(copy->GetComponent<ChildCounter>()->seenAtAwake, 2);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:Awake", "a:OnEnable", "b:Awake", "b:OnEnable"}));

    // The same rule by another route. The recorder is added after the ChildCounter, but both wait
    // for SetActive(true), so the count is 1 and not 0.
    Node* p = Node::Create("p");
    p->SetActive(false);
    auto* late = p->AddComponent<ChildCounter>();
    Node::Create("c", p)->AddComponent<Recorder>();
    p->SetActive(true);
    EXPECT_EQ(late->seenAtAwake, 1);
}

}  // namespace
}  // namespace rc
