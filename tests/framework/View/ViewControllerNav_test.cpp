/*
 * Exercises a stack of displays through loading, reloading, going back, release and failing steps.
 * Probe displays, a scripted animation and the close callback all append to one event log, and
 * each test drives a switch by ending phases by hand or stepping frames, then compares the log
 * with the exact order expected. Take empties the log, so a comparison covers only what happened
 * since the previous one. Frame lengths matter: the switch waits 0.01 s after the cover ends, and
 * the content of a hidden display is deleted 0.8 s after it was hidden.
 */
#include "framework/View/ViewControllerNav.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "engine/platform/Log.hpp"
#include "framework/Utils/DevelopmentLog.hpp"
#include "support/EngineTest.hpp"

namespace rc::view_controller_nav_test {
namespace {

using Events = std::vector<std::string>;
// One list for all sources, so the order between display, animation and close events can be
// checked. It outlives a test, so the fixture constructor clears it.
Events g_events;

// Records every display step as "<viewId>.<step>" and throws from the steps it is told to.
class Probe : public ViewController {
    RC_COMPONENT(Probe, ViewController)
  public:
    void WillLoadView() override { Step("WillLoadView"); }
    void DidLoadView() override { Step("DidLoadView"); }
    void OnLoadedViewEnd() override { Step("OnLoadedViewEnd"); }
    void WillHideView() override { Step("WillHideView"); }
    void DidHideView() override { Step("DidHideView"); }
    void OnViewDelete() override { Step("OnViewDelete"); }

    // Holds bare step names such as "DidLoadView", without the view id. It can be filled at any
    // time before the step runs.
    std::set<std::string> throwOn;

  private:
    void Step(const std::string& step) {
        // Recorded before the throw, so a failing step still shows in the log and the expected
        // lists are the same with and without a failure.
        g_events.push_back(viewId() + "." + step);
        if (throwOn.count(step)) throw std::runtime_error("boom in " + step);
    }
};

// Two types without behaviour of their own, since the stack finds displays by exact type and names
// them after it.
class ScreenA : public Probe {
    RC_COMPONENT(ScreenA, Probe)
};
class ScreenB : public Probe {
    RC_COMPONENT(ScreenB, Probe)
};

// How a scripted animation phase behaves when it is started.
enum class Mode { Immediate, Manual, Throw, EndThenThrow };

// A load animation whose three phases behave as set in modes; a phase that is not listed ends as
// soon as it starts. Manual parks the end callback in pending until the test calls End, which lets
// a test look at the state in the middle of a switch.
class ScriptedAnim : public ViewControllerLoadAnimation {
    RC_COMPONENT(ScriptedAnim, ViewControllerLoadAnimation)
  public:
    std::map<std::string, Mode> modes;
    // End callbacks by phase name, oldest first. It is a queue because a phase can start again
    // while an earlier run of it has not been ended.
    std::map<std::string, std::deque<EndAction>> pending;

    // Ends the oldest pending run of a phase started in Manual mode.
    void End(const std::string& phase) {
        auto& queue = pending[phase];
        // A failed assertion returns from End only; the calling test carries on with the failure
        // recorded.
        ASSERT_FALSE(queue.empty()) << "no pending " << phase;
        // Taken off the queue before it is called, because ending a phase can start further phases
        // that add to pending during the call.
        EndAction end = std::move(queue.front());
        queue.pop_front();
        end();
    }

  protected:
    void _PlayShowAnim(ViewController*, EndAction onEnd) override { Phase("show", onEnd); }
    void _PlayInLoadingAnim(EndAction onEnd) override { Phase("loading", onEnd); }
    void _PlayHideAnim(EndAction onEnd) override { Phase("hide", onEnd); }

  private:
    void Phase(const std::string& phase, EndAction onEnd) {
        g_events.push_back("anim." + phase);
        // The count check keeps the lookup from inserting an entry for an unlisted phase.
        switch (modes.count(phase) ? modes[phase] : Mode::Immediate) {
            case Mode::Immediate:
                onEnd();
                break;
            case Mode::Manual:
                pending[phase].push_back(std::move(onEnd));
                break;
            case Mode::Throw:
                throw std::runtime_error("anim " + phase + " failed");
            // The end callback has already moved the sequence on when the exception leaves the
            // phase, so the stack must not treat the exception as a second end.
            case Mode::EndThenThrow:
                onEnd();
                throw std::runtime_error("anim " + phase + " failed after its end");
        }
    }
};

class ViewControllerNavTest : public test::EngineTest {
  protected:
    ViewControllerNavTest() {
        g_events.clear();
        root = Node::Create("Root");
        nav = root->AddComponent<ViewControllerNav>();
        // Logged with the other steps, so the tests can pin the callback to its place right after
        // WillHideView.
        nav->OnDisplayClose = [](ViewController* d) { g_events.push_back("close." + d->viewId()); };
    }

    // Affects only loads made after this call. With no modes given, each phase ends within the
    // call that starts it.
    ScriptedAnim* AddAnim(std::map<std::string, Mode> modes = {}) {
        auto* anim = Node::Create("Anim")->AddComponent<ScriptedAnim>();
        anim->modes = std::move(modes);
        nav->UIChangeAnimation = anim;
        return anim;
    }
    // Past the 0.01 s delayed steps of a switch.
    void PastDelay() { Frames(1, 0.011); }
    // Loads a display without animation and lets its switch finish.
    template <class T>
    T* Settled() {
        // The events of this load stay in the log, so a test that compares later steps has to call
        // Take first.
        T* d = nav->LoadDisplay<T>(false);
        PastDelay();
        return d;
    }
    // Swapping hands over the events and leaves the log empty for the next comparison.
    Events Take() {
        Events out;
        out.swap(g_events);
        return out;
    }
    // Lists the bottom of the stack first and the active display last.
    std::vector<ViewController*> StackOrder() const {
        std::vector<ViewController*> out;
        for (const auto& e : nav->stack()) out.push_back(e.get());
        return out;
    }

    Node* root = nullptr;
    ViewControllerNav* nav = nullptr;
};

// The complete load of a display without animation, shared by two rows of the switch table.
const Events kLoadedA = {"ScreenA.WillLoadView", "ScreenA.DidLoadView", "ScreenA.OnLoadedViewEnd"};

TEST_F(ViewControllerNavTest, FirstLoadCreatesANodeNamedAfterTheTypeAndTopsTheStackAtOnce) {
    test::DevelopmentLog dev(true);
    LogCapture log;
    ScreenA* a = nav->LoadDisplay<ScreenA>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->node().name(), "ScreenA");
    EXPECT_EQ(a->node().parent(), root);
    // No id was passed, so the type name serves as the id.
    EXPECT_EQ(a->viewId(), "ScreenA");
    EXPECT_EQ(a->parentNav(), nav);
    EXPECT_EQ(nav->GetPeek(), a);
    EXPECT_TRUE(log.Contains("toload  displayId:ScreenA"));
    EXPECT_TRUE(g_events.empty()) << "content loads later, not inside LoadDisplay";
}

// One way to start a load, with the steps expected at each of two moments. The name also becomes
// part of the test name, so it may hold only letters, digits and underscores.
struct SwitchCase {
    const char* name;
    bool hasAnim;
    bool showAnim;
    Events atOnce;      // inside LoadDisplay
    Events afterDelay;  // 0.01 s later
};

// GoogleTest finds this overload and prints the name of a failing case instead of its raw bytes.
void PrintTo(const SwitchCase& c, std::ostream* os) {
    *os << c.name;
}

class SwitchTable : public ViewControllerNavTest,
                    public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SwitchTable, StepsRunInOrderAroundTheDelayedSwitch) {
    const SwitchCase& c = GetParam();
    if (c.hasAnim) AddAnim();
    nav->LoadDisplay<ScreenA>(c.showAnim);
    EXPECT_EQ(Take(), c.atOnce);
    // 0.005 s is short of the 0.01 s delay; the 0.006 s frame that follows brings the total to
    // 0.011 s and releases the delayed step.
    Frames(1, 0.005);
    EXPECT_TRUE(Take().empty()) << "the delayed step waits 0.01 s";
    Frames(1, 0.006);
    EXPECT_EQ(Take(), c.afterDelay);
    // Sixty more frames must add nothing, so no step runs late or twice.
    Frames(60);
    EXPECT_TRUE(Take().empty());
}

// In the animated row the cover and the loading phase both end inside LoadDisplay, yet the content
// still waits for the delay. The uncover starts between DidLoadView and OnLoadedViewEnd. The other
// two rows show that turning the animation off for one load equals having none on the stack.
INSTANTIATE_TEST_SUITE_P(
    Cases, SwitchTable,
    ::testing::Values(SwitchCase{"Animated",
                                 true,
                                 true,
                                 {"anim.show", "anim.loading"},
                                 {"ScreenA.WillLoadView", "ScreenA.DidLoadView", "anim.hide",
                                  "ScreenA.OnLoadedViewEnd"}},
                      SwitchCase{"AnimationOffForThisDisplay", true, false, {}, kLoadedA},
                      SwitchCase{"NoAnimationOnTheStack", false, true, {}, kLoadedA}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewControllerNavTest, LoadingOverAnotherHidesItAfterTheCoverAndDeletesIt08sLater) {
    ScreenA* a = Settled<ScreenA>();
    Take();
    ScriptedAnim* anim =
        AddAnim({{"show", Mode::Manual}, {"loading", Mode::Manual}, {"hide", Mode::Manual}});
    ScreenB* b = nav->LoadDisplay<ScreenB>();
    // The stack order changes at once, while A is still showing and before any of its hide steps
    // has run.
    EXPECT_EQ(StackOrder(), (std::vector<ViewController*>{a, b}));
    EXPECT_EQ(Take(), (Events{"anim.show"}));
    anim->End("show");
    EXPECT_EQ(Take(), (Events{"anim.loading"}));
    PastDelay();
    EXPECT_EQ(Take(), (Events{"ScreenA.WillHideView", "close.ScreenA", "ScreenB.WillLoadView"}))
        << "DidLoadView waits for the covered loading phase";
    // Hiding only marks A for deletion; the mark is cleared when the delayed deletion runs.
    EXPECT_TRUE(a->toDelete());
    anim->End("loading");
    EXPECT_EQ(Take(), (Events{"ScreenB.DidLoadView", "anim.hide"}));
    anim->End("hide");
    EXPECT_EQ(Take(), (Events{"ScreenB.OnLoadedViewEnd"}));

    // A was hidden 0.011 s after the cover ended; its content goes 0.8 s after that.
    Frames(15, 0.05);
    // Fifteen frames of 0.05 s make 0.75 s, still short of 0.8 s. Two more make 0.85 s and pass
    // it.
    EXPECT_TRUE(Take().empty());
    Frames(2, 0.05);
    EXPECT_EQ(Take(), (Events{"ScreenA.OnViewDelete"}));
    EXPECT_FALSE(a->toDelete());
    Frames(40, 0.05);
    EXPECT_TRUE(Take().empty()) << "deleted once";
    // Deletion removes the content only. A keeps its place in the stack, so going back can load it
    // again.
    EXPECT_EQ(StackOrder(), (std::vector<ViewController*>{a, b}));
}

TEST_F(ViewControllerNavTest, ReloadingADisplayWhoseDeletionIsPendingDeletesItFirst) {
    ScreenA* a = Settled<ScreenA>();
    ScreenB* b = Settled<ScreenB>();
    Take();
    ASSERT_TRUE(a->toDelete());
    // The pending deletion is carried out inside this call, before A loads again; left to its
    // timer, it would delete the content that was just loaded. A moves to the top of the stack
    // instead of being added a second time.
    nav->LoadDisplay<ScreenA>(false);
    EXPECT_EQ(Take(), (Events{"ScreenA.OnViewDelete"}));
    EXPECT_FALSE(a->toDelete());
    EXPECT_EQ(StackOrder(), (std::vector<ViewController*>{b, a}));
    PastDelay();
    EXPECT_EQ(Take(), (Events{"ScreenB.WillHideView", "close.ScreenB", "ScreenA.WillLoadView",
                              "ScreenA.DidLoadView", "ScreenA.OnLoadedViewEnd"}));
    EXPECT_EQ(nav->displays().size(), 2u);
}

TEST_F(ViewControllerNavTest, ReloadingTheActiveDisplayHidesAndLoadsItAgain) {
    ScreenA* a = Settled<ScreenA>();
    Take();
    EXPECT_EQ(nav->LoadDisplay<ScreenA>(false), a);
    // The active display counts as the previous one of its own reload, so the same instance runs
    // its hide steps first and then its load steps.
    PastDelay();
    EXPECT_EQ(Take(), (Events{"ScreenA.WillHideView", "close.ScreenA", "ScreenA.WillLoadView",
                              "ScreenA.DidLoadView", "ScreenA.OnLoadedViewEnd"}));
    EXPECT_EQ(StackOrder(), (std::vector<ViewController*>{a}));
    Frames(60);
    EXPECT_EQ(Take(), (Events{"ScreenA.OnViewDelete"})) << "the mark still expires";
}

// Whichever display step throws, the sequence goes on as if it had ended and the error is
// logged once with its message.
class FailingDisplayTable : public ViewControllerNavTest,
                            public ::testing::WithParamInterface<const char*> {};

TEST_P(FailingDisplayTable, SequenceGoesOnAndTheErrorIsLogged) {
    const std::string failing = GetParam();
    // A has finished loading by now, so only its hide and delete steps can still throw. The values
    // "init" and "none" match no step name and leave A working.
    Settled<ScreenA>()->throwOn = {failing};
    Take();
    AddAnim();
    LogCapture log;
    bool initRan = false;
    // The empty id falls back to the type name. The final true asks for the previous display to be
    // hidden; with false it is left alone.
    nav->LoadDisplay<ScreenB>("", true, std::function<void(ScreenB*)>([&](ScreenB*) {
                                  initRan = true;
                                  if (failing == "init") throw std::runtime_error("boom in init");
                              }),
                              true);
    PastDelay();
    Frames(60);
    EXPECT_TRUE(initRan);
    // The same list is expected for each parameter, because a failure must not drop, repeat or
    // reorder a step.
    EXPECT_EQ(Take(), (Events{"anim.show", "anim.loading", "ScreenA.WillHideView", "close.ScreenA",
                              "ScreenB.WillLoadView", "ScreenB.DidLoadView", "anim.hide",
                              "ScreenB.OnLoadedViewEnd", "ScreenA.OnViewDelete"}));
    // The "none" row is the control: the same switch must log no error at all.
    const bool throws = failing == "init" || failing == "WillHideView" || failing == "OnViewDelete";
    ASSERT_EQ(log.errors().size(), throws ? 1u : 0u);
    if (throws) {
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test: the log entry must begin with the message and a line break.
        EXPECT_EQ(log.errors()[0].rfind("boom in " + failing + "\n", 0), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, FailingDisplayTable,
                         ::testing::Values("init", "WillHideView", "OnViewDelete", "none"));

// The same for the new display's own steps.
class FailingNewDisplayTable : public ViewControllerNavTest,
                               public ::testing::WithParamInterface<const char*> {};

TEST_P(FailingNewDisplayTable, SequenceGoesOnAndTheErrorIsLogged) {
    AddAnim();
    LogCapture log;
    // The new display does not exist before LoadDisplay creates it, so the failure is armed in the
    // init callback, which runs ahead of WillLoadView.
    nav->LoadDisplay<ScreenA>(
        "", true, std::function<void(ScreenA*)>([](ScreenA* a) { a->throwOn = {GetParam()}; }),
        true);
    PastDelay();
    EXPECT_EQ(Take(), (Events{"anim.show", "anim.loading", "ScreenA.WillLoadView",
                              "ScreenA.DidLoadView", "anim.hide", "ScreenA.OnLoadedViewEnd"}));
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_EQ(log.errors()[0].rfind(std::string("boom in ") + GetParam() + "\n", 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(Steps, FailingNewDisplayTable,
                         ::testing::Values("WillLoadView", "DidLoadView", "OnLoadedViewEnd"));

// A phase and how it fails: by throwing in place of calling its end callback, or right after
// calling it.
struct FailingAnimCase {
    const char* phase;
    Mode mode;
};

void PrintTo(const FailingAnimCase& c, std::ostream* os) {
    *os << c.phase << (c.mode == Mode::Throw ? " throws" : " ends then throws");
}

class FailingAnimTable : public ViewControllerNavTest,
                         public ::testing::WithParamInterface<FailingAnimCase> {};

TEST_P(FailingAnimTable, EveryStepRunsExactlyOnce) {
    const auto& c = GetParam();
    ScriptedAnim* anim = AddAnim({{c.phase, c.mode}});
    LogCapture log;
    nav->LoadDisplay<ScreenA>();
    PastDelay();
    Frames(10);
    // An exception stands in for a missing end and is ignored as an end when the callback has
    // already run. In the second kind of case, counting both would repeat the later steps, and the
    // exact list would show it.
    EXPECT_EQ(Take(), (Events{"anim.show", "anim.loading", "ScreenA.WillLoadView",
                              "ScreenA.DidLoadView", "anim.hide", "ScreenA.OnLoadedViewEnd"}));
    EXPECT_EQ(log.errors().size(), 1u);
    // Here the end callback was never called, so the switch completes with inShowAnim still set.
    // The flag alone therefore does not prove that a cover is running.
    if (c.mode == Mode::Throw && std::string(c.phase) == "show") {
        EXPECT_TRUE(anim->inShowAnim) << "a phase that never ended keeps its flag";
    }
}

INSTANTIATE_TEST_SUITE_P(Phases, FailingAnimTable,
                         ::testing::Values(FailingAnimCase{"show", Mode::Throw},
                                           FailingAnimCase{"loading", Mode::Throw},
                                           FailingAnimCase{"hide", Mode::Throw},
                                           FailingAnimCase{"show", Mode::EndThenThrow},
                                           FailingAnimCase{"loading", Mode::EndThenThrow},
                                           FailingAnimCase{"hide", Mode::EndThenThrow}),
                         [](const auto& info) {
                             // Every phase appears twice in the table, so the mode has to be part
                             // of the name to keep test names unique.
                             return std::string(info.param.phase) +
                                    (info.param.mode == Mode::Throw ? "Throws" : "EndsThenThrows");
                         });

TEST_F(ViewControllerNavTest, AnimationPhaseFlagsAreSetWhileAPhaseRuns) {
    ScriptedAnim* anim =
        AddAnim({{"show", Mode::Manual}, {"loading", Mode::Manual}, {"hide", Mode::Manual}});
    ScreenA* a = nav->LoadDisplay<ScreenA>();
    EXPECT_TRUE(anim->inShowAnim);
    EXPECT_EQ(anim->CurViewController(), a);
    anim->End("show");
    EXPECT_FALSE(anim->inShowAnim);
    EXPECT_TRUE(anim->inLoadingAnim);
    // The content switch has to run before the loading phase is ended here; with both done, the
    // end of that phase leads straight into the uncover.
    PastDelay();
    anim->End("loading");
    EXPECT_FALSE(anim->inLoadingAnim);
    EXPECT_TRUE(anim->inHideAnim);
    anim->End("hide");
    EXPECT_FALSE(anim->inHideAnim);
}

TEST_F(ViewControllerNavTest, FindDisplayMatchesTheExactTypeAndTheId) {
    ScreenA* a = Settled<ScreenA>();
    EXPECT_EQ(nav->FindDisplay<ScreenA>(), a);
    // ScreenA derives from Probe, yet the lookup compares exact types. Loading Probe below
    // therefore creates a display of its own.
    EXPECT_EQ(nav->FindDisplay<Probe>(), nullptr) << "a subclass does not match its base";
    EXPECT_EQ(nav->FindDisplay<ScreenA>("other"), nullptr);
    Probe* base = Settled<Probe>();
    EXPECT_NE(base, a);
    EXPECT_EQ(base->node().name(), "Probe");
    // A different id gives a second instance of the same type, and each stays findable under its
    // own id.
    ScreenA* second = nav->LoadDisplay<ScreenA>("second", false, nullptr, true);
    EXPECT_NE(second, a);
    EXPECT_EQ(nav->FindDisplay<ScreenA>("second"), second);
    EXPECT_EQ(nav->FindDisplay<ScreenA>("ScreenA"), a);
    // The first ScreenA, the Probe and the second ScreenA.
    EXPECT_EQ(nav->displays().size(), 3u);
}

TEST_F(ViewControllerNavTest, GetIndexIsThePositionInTheStackAndZeroWhenAbsent) {
    ScreenA* a = Settled<ScreenA>();
    ScreenB* b = Settled<ScreenB>();
    EXPECT_EQ(nav->GetIndex(a), 0);
    EXPECT_EQ(nav->GetIndex(b), 1);
    nav->Remove(b);
    // Zero is also the index of the bottom display, so the result alone cannot tell whether a
    // display is in the stack.
    EXPECT_EQ(nav->GetIndex(b), 0);
    EXPECT_EQ(nav->GetPeek(), a);
    EXPECT_EQ(nav->displays().size(), 2u) << "removing from the order keeps the display cached";
}

TEST_F(ViewControllerNavTest, GoBackClosesTheTopAndReactivatesTheOneBelow) {
    ScreenA* a = Settled<ScreenA>();
    Settled<ScreenB>();
    // Lets the deletion of A run out first, so that it does not mix with the steps of going back.
    Frames(60);
    Take();
    ScriptedAnim* anim = AddAnim({{"hide", Mode::Manual}});
    nav->LoadDisplay<ScreenB>();  // records that B plays the animation
    PastDelay();
    Frames(60);
    Take();
    // The reload of B left an uncover that was never ended. Dropping its callback makes the End
    // call below act on the uncover that going back starts.
    anim->pending.clear();

    nav->GoBackToPreDC();
    EXPECT_EQ(StackOrder(), (std::vector<ViewController*>{a}));
    EXPECT_EQ(Take(),
              (Events{"ScreenB.WillHideView", "close.ScreenB", "ScreenB.DidHideView", "anim.hide",
                      "ScreenA.WillLoadView", "ScreenA.DidLoadView", "ScreenA.OnLoadedViewEnd"}))
        << "A was loaded without animation, so it is shown without waiting for B's uncover";
    // The content of B goes as soon as its uncover ends, and once more when the mark set by hiding
    // it expires. An OnViewDelete override therefore has to cope with a second call.
    anim->End("hide");
    EXPECT_EQ(Take(), (Events{"ScreenB.OnViewDelete"}));
    Frames(60);
    EXPECT_EQ(Take(), (Events{"ScreenB.OnViewDelete"})) << "and again when its mark expires";
    EXPECT_EQ(nav->GetPeek(), a);
}

TEST_F(ViewControllerNavTest, GoBackFromADisplayThatKeptThePreviousOneDoesNotReactivateIt) {
    Settled<ScreenA>();
    Take();
    // The final false loads B without hiding A, so A receives no steps now and none on the way
    // back.
    nav->LoadDisplay<ScreenB>("", false, nullptr, false);
    PastDelay();
    EXPECT_EQ(Take(),
              (Events{"ScreenB.WillLoadView", "ScreenB.DidLoadView", "ScreenB.OnLoadedViewEnd"}))
        << "the previous display is left untouched";
    nav->GoBackToPreDC();
    Frames(60);
    // B was loaded without animation, so its first deletion comes within the call that goes back;
    // the second one belongs to its expiring mark.
    EXPECT_EQ(Take(), (Events{"ScreenB.WillHideView", "close.ScreenB", "ScreenB.DidHideView",
                              "ScreenB.OnViewDelete", "ScreenB.OnViewDelete"}));
}

TEST_F(ViewControllerNavTest, GoBackWithinTheDeletionDelayKeepsTheReactivatedContent) {
    ScreenA* a = Settled<ScreenA>();
    Settled<ScreenB>();
    Take();
    ASSERT_TRUE(a->toDelete());
    nav->GoBackToPreDC();
    // A still has its old content waiting to be deleted. Going back deletes it just before loading
    // A again and clears the mark.
    EXPECT_EQ(Take(),
              (Events{"ScreenB.WillHideView", "close.ScreenB", "ScreenB.DidHideView",
                      "ScreenB.OnViewDelete", "ScreenA.OnViewDelete", "ScreenA.WillLoadView",
                      "ScreenA.DidLoadView", "ScreenA.OnLoadedViewEnd"}));
    EXPECT_FALSE(a->toDelete());
    // Long enough for the earlier deletion delay of A and the new one of B to run out. Only B may
    // be deleted, as the mark of A is already cleared.
    Frames(120);
    EXPECT_EQ(Take(), (Events{"ScreenB.OnViewDelete"})) << "A's shown content is not deleted";
}

TEST_F(ViewControllerNavTest, GoBackOnAnEmptyStackOnlyLogs) {
    LogCapture log;
    nav->GoBackToPreDC();
    EXPECT_EQ(log.errors().size(), 1u);
    EXPECT_TRUE(g_events.empty());
}

TEST_F(ViewControllerNavTest, ReleaseAllHidesAndDeletesEveryDisplayEvenWhenOneFails) {
    ScreenA* a = Settled<ScreenA>();
    Settled<ScreenB>();
    ScriptedAnim* anim = AddAnim();
    // The reference reads as null once the node is destroyed, so it can be tested at a point where
    // the plain pointer would dangle.
    Ref<Node> animNode(&anim->node());
    // Two failing steps in A make the two errors counted below, and the release must still finish
    // A and go on to B.
    a->throwOn = {"WillHideView", "DidHideView"};
    Take();
    LogCapture log;
    nav->ReleaseAll();
    // A goes through all its steps, deletion included, before B starts.
    EXPECT_EQ(Take(), (Events{"ScreenA.WillHideView", "close.ScreenA", "ScreenA.DidHideView",
                              "ScreenA.OnViewDelete", "ScreenB.WillHideView", "close.ScreenB",
                              "ScreenB.DidHideView", "ScreenB.OnViewDelete"}));
    EXPECT_EQ(log.errors().size(), 2u);
    EXPECT_TRUE(nav->stack().empty());
    EXPECT_EQ(nav->GetPeek(), nullptr);
    // The release empties the order but keeps both displays cached, as Remove does for a single
    // one.
    EXPECT_EQ(nav->displays().size(), 2u);
    Frames(1);
    EXPECT_FALSE(animNode) << "the scene-change animation goes with the release";
}

TEST_F(ViewControllerNavTest, DestroyingTheStackTakesItsAnimationAlong) {
    // AddAnim creates the node without a parent, so it does not go as a child of root; the stack
    // has to destroy it.
    Ref<Node> animNode(&AddAnim()->node());
    Destroy(root);
    Frames(2);
    EXPECT_FALSE(animNode);
}

TEST_F(ViewControllerNavTest, ADisplayDestroyedMidSwitchEndsTheSwitchQuietly) {
    AddAnim({{"loading", Mode::Manual}});
    ScreenA* a = nav->LoadDisplay<ScreenA>();
    // The cover has ended and the 0.01 s step is still waiting, so the display disappears between
    // being stacked and being loaded. The delayed step must find it gone and run none of its
    // content steps, nor start the uncover.
    DestroyImmediate(&a->node());
    PastDelay();
    Frames(60);
    EXPECT_EQ(Take(), (Events{"anim.show", "anim.loading"}));
    EXPECT_EQ(nav->GetPeek(), nullptr);
}

}  // namespace
}  // namespace rc::view_controller_nav_test
