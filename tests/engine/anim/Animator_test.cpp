/*
 * Checks how an animator runs a controller read from JSON, first through its parameters and state
 * machine, then through the asset loader. The state machine tests set parameters by name, step
 * time with Frames or Advance and read the current state back. A parameter change reaches the
 * state only when a step runs, while Play takes effect at once. The later tests put controllers
 * and prefabs in a temporary store, or hand broken texts to FromText and expect null with a single
 * logged error. LogCapture has to be created before the calls whose lines it should hold.
 */
#include "engine/anim/Animator.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/anim/AnimatorController.hpp"
#include "engine/assets/Prefab.hpp"
#include "engine/assets/Resources.hpp"
#include "engine/core/Node.hpp"
#include "engine/platform/Files.hpp"
#include "engine/platform/Log.hpp"
#include "support/EngineTest.hpp"

namespace rc::test {
namespace {

// The player's set-up: the parameters the game drives and a few states behind them.
constexpr std::string_view kPlayerController = R"({
  "parameters": [
    {"name": "Move", "type": "Bool"},
    {"name": "Climb", "type": "Float", "default": 0.25},
    {"name": "State", "type": "Int", "default": 3},
    {"name": "Jump", "type": "Bool", "default": true},
    {"name": "Attack", "type": "Trigger"},
    {"name": "Lose", "type": "Trigger"},
    {"name": "Unused", "type": "Trigger"}
  ],
  "layers": [{
    "name": "Base Layer",
    "defaultState": "Idle",
    "states": [
      {"name": "Idle", "length": 2},
      {"name": "Run", "length": 0.5, "pose": "Walk"},
      {"name": "Attack", "length": 0.25, "loop": false, "pose": "Attack"},
      {"name": "Win", "length": 1, "pose": "Celebrate"},
      {"name": "Lose", "length": 1, "loop": false, "pose": "Lose"}
    ],
    "transitions": [
      {"from": "Any", "to": "Attack", "conditions": [{"parameter": "Attack", "mode": "If"}]},
      {"from": "Any", "to": "Win", "conditions": [{"parameter": "State", "mode": "Equals", "threshold": 6}]},
      {"from": "Any", "to": "Lose", "conditions": [{"parameter": "Lose", "mode": "If"}]},
      {"from": "Idle", "to": "Run", "conditions": [{"parameter": "Move", "mode": "If"}]},
      {"from": "Run", "to": "Idle", "conditions": [{"parameter": "Move", "mode": "IfNot"}]},
      {"from": "Attack", "to": "Idle", "exitTime": 1}
    ]
  }, {
    "name": "Face",
    "states": [{"name": "Neutral"}, {"name": "Blink", "length": 0.2}]
  }]
})";

// Calls FromText on each use rather than keeping one object for all tests. A failed parse is only
// recorded and null is returned, because GoogleTest's fatal ASSERT macros cannot be used in a
// function that returns a value.
std::shared_ptr<AnimatorController> PlayerController() {
    auto c = AnimatorController::FromText(kPlayerController, "player.controller");
    EXPECT_TRUE(c);
    return c;
}

// Has no data members, so whatever a test changes lives in the nodes and controllers it makes
// itself. The helpers are protected because test bodies, including those of the parameterised
// fixture below, are subclasses.
class AnimatorTest : public EngineTest {
  protected:
    // The default argument is evaluated again for each call, so a test that passes nothing gets a
    // newly parsed controller. The misuse tests look for the node's name, "Player", in the logged
    // line; renaming it here breaks them.
    Animator& MakeAnimator(std::shared_ptr<AnimatorController> controller = PlayerController()) {
        Node* n = Node::Create("Player");
        auto* a = n->AddComponent<Animator>();
        a->setRuntimeAnimatorController(std::move(controller));
        return *a;
    }
    // Reads the state without stepping, so a parameter set just before shows no effect here until
    // a frame has run.
    static std::string State(const Animator& a, int layer = 0) {
        return a.GetCurrentAnimatorStateInfo(layer).name;
    }
};

TEST_F(AnimatorTest, ListsTheControllersParametersWithTheirDefaults) {
    Animator& a = MakeAnimator();
    // The list keeps the order of the JSON text, which is why the checks can go by position: index
    // 4 is Attack, the fifth entry.
    const auto params = a.parameters();
    ASSERT_EQ(params.size(), 7u);
    EXPECT_EQ(a.parameterCount(), 7);
    EXPECT_EQ(params[0].name, "Move");
    EXPECT_EQ(params[0].type, AnimatorControllerParameterType::Bool);
    EXPECT_EQ(params[1].type, AnimatorControllerParameterType::Float);
    EXPECT_FLOAT_EQ(params[1].defaultFloat, 0.25f);
    EXPECT_EQ(params[2].type, AnimatorControllerParameterType::Int);
    EXPECT_EQ(params[2].defaultInt, 3);
    EXPECT_EQ(params[4].type, AnimatorControllerParameterType::Trigger);
    EXPECT_EQ(params[4].nameHash, Animator::StringToHash("Attack"));

    // No frame has run yet, so defaults and start states are in place as soon as the controller is
    // set. Move and Attack give no default in the text and read as false.
    EXPECT_FALSE(a.GetBool("Move"));
    EXPECT_TRUE(a.GetBool("Jump"));
    EXPECT_FLOAT_EQ(a.GetFloat("Climb"), 0.25f);
    EXPECT_EQ(a.GetInteger("State"), 3);
    EXPECT_FALSE(a.GetBool("Attack"));
    EXPECT_EQ(a.layerCount(), 2);
    EXPECT_EQ(State(a, 0), "Idle");
    EXPECT_EQ(State(a, 1), "Neutral") << "without defaultState a layer starts in its first state";
}

TEST_F(AnimatorTest, SetsAndReadsEachTypeByName) {
    // Captures from before the animator is made, so that the later check for an empty log covers
    // the set-up as well as every correct use of the setters and getters.
    LogCapture log;
    Animator& a = MakeAnimator();
    a.SetBool("Move", true);
    a.SetFloat("Climb", 1);
    a.SetInteger("State", 6);
    a.SetTrigger("Unused");
    EXPECT_TRUE(a.GetBool("Move"));
    EXPECT_FLOAT_EQ(a.GetFloat("Climb"), 1);
    EXPECT_EQ(a.GetInteger("State"), 6);
    EXPECT_TRUE(a.GetBool("Unused")) << "a trigger reads as a bool while it is set";
    // This getter takes a parameter of either type shown and answers as a float: the Int 6 gives
    // 6.0 and a true Bool gives 1.0. An unknown name gives an empty optional and, as the empty log
    // below proves, no warning.
    EXPECT_EQ(a.GetParameterValue("State"), 6.0f);
    EXPECT_EQ(a.GetParameterValue("Move"), 1.0f);
    EXPECT_FALSE(a.GetParameterValue("Nope").has_value());
    a.ResetTrigger("Unused");
    EXPECT_FALSE(a.GetBool("Unused"));
    EXPECT_TRUE(log.records().empty());

    // Even the same controller object resets the values: Move goes from true back to false and
    // State from 6 back to 3.
    a.setRuntimeAnimatorController(a.runtimeAnimatorController());
    EXPECT_FALSE(a.GetBool("Move")) << "setting a controller starts from its defaults";
    EXPECT_EQ(a.GetInteger("State"), 3);
}

// One wrong call on an animator. The first field becomes the test's name, so it may hold only
// letters, digits and underscores; the last is a fragment that the warning must contain.
struct Misuse {
    const char* what;
    std::function<void(Animator&)> call;
    const char* logged;
};

// The parameter comes in through WithParamInterface because TestWithParam would bring a second
// testing::Test base beside the one already inherited from AnimatorTest.
class AnimatorMisuseTest : public AnimatorTest, public ::testing::WithParamInterface<Misuse> {};

TEST_P(AnimatorMisuseTest, IsLoggedOnceAndChangesNothing) {
    Animator& a = MakeAnimator();
    // Starts after the animator is made, so the count below covers the misuse alone.
    LogCapture log;
    // The same call is made twice with no frame between; a single record afterwards shows that the
    // repeat was dropped.
    GetParam().call(a);
    GetParam().call(a);
    ASSERT_EQ(log.records().size(), 1u) << "a misuse repeated every frame is logged once";
    EXPECT_EQ(log.records()[0].severity, LogSeverity::Warning);
    EXPECT_NE(log.records()[0].message.find(GetParam().logged), std::string::npos)
        << log.records()[0].message;
    EXPECT_NE(log.records()[0].message.find("\"Player\""), std::string::npos)
        << "the line names the animator's node";

    // Compares with the defaults in the controller text, since no case makes a valid change first.
    // A setter that converted the value instead of refusing it would show here: SetInteger("Move",
    // 1) would turn Move true.
    EXPECT_FALSE(a.GetBool("Move"));
    EXPECT_FLOAT_EQ(a.GetFloat("Climb"), 0.25f);
    EXPECT_EQ(a.GetInteger("State"), 3);
    EXPECT_TRUE(a.GetBool("Jump"));
    EXPECT_FALSE(a.GetBool("Attack"));
}

// The cases cover writes of the wrong type, reads of the wrong type, an unknown name, and float
// values that are not finite. The two read cases carry their own expectation, that a mismatched
// read gives 0 or false, and so check it on both calls. The final lambda turns the first field
// into the test's name.
INSTANTIATE_TEST_SUITE_P(
    Calls, AnimatorMisuseTest,
    ::testing::Values(
        Misuse{"BoolAsInt", [](Animator& a) { a.SetInteger("Move", 1); },
               "\"Move\" is Bool, not Int"},
        Misuse{"IntAsBool", [](Animator& a) { a.SetBool("State", true); },
               "\"State\" is Int, not Bool"},
        Misuse{"IntAsFloat", [](Animator& a) { a.SetFloat("State", 6); }, "is Int, not Float"},
        Misuse{"FloatAsInt", [](Animator& a) { a.SetInteger("Climb", 1); }, "is Float, not Int"},
        Misuse{"TriggerAsBool", [](Animator& a) { a.SetBool("Attack", true); },
               "is Trigger, not Bool"},
        Misuse{"BoolAsTrigger", [](Animator& a) { a.SetTrigger("Jump"); }, "is Bool, not Trigger"},
        Misuse{"ResetABool", [](Animator& a) { a.ResetTrigger("Jump"); }, "is Bool, not Trigger"},
        Misuse{"ReadIntAsFloat", [](Animator& a) { EXPECT_EQ(a.GetFloat("State"), 0.0f); },
               "is Int, not Float"},
        Misuse{"ReadFloatAsBool", [](Animator& a) { EXPECT_FALSE(a.GetBool("Climb")); },
               "is Float, not Bool"},
        Misuse{"Unknown", [](Animator& a) { a.SetBool("Catched", true); },
               "\"Catched\" does not exist"},
        Misuse{"NotANumber", [](Animator& a) { a.SetFloat("Climb", std::nanf("")); },
               "refused the value"},
        Misuse{"Infinite",
               [](Animator& a) { a.SetFloat("Climb", std::numeric_limits<float>::infinity()); },
               "refused the value"}),
    [](const auto& info) { return std::string(info.param.what); });

// The animator has no controller from the start, so setters, getters, Play and frame steps all
// have to cope with that: reads give false or empty values, and the calls that name something
// missing are logged.
TEST_F(AnimatorTest, WithoutAControllerEveryParameterIsMissing) {
    LogCapture log;
    Node* n = Node::Create("Bare");
    auto* a = n->AddComponent<Animator>();
    a->SetBool("Move", true);
    EXPECT_FALSE(a->GetBool("Move"));
    EXPECT_TRUE(a->parameters().empty());
    // With no layers to look in, the state info comes back with an empty name, the same answer as
    // for a layer index that does not exist.
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).name, "");
    a->Play("Idle");
    Frames(2);
    EXPECT_TRUE(log.Contains("\"Move\" does not exist (no controller)"));
    EXPECT_TRUE(log.Contains("no state \"Idle\""));
}

TEST_F(AnimatorTest, TransitionsFollowBoolAndIntParameters) {
    Animator& a = MakeAnimator();
    // With no parameter set, one step must leave the default state alone. This guards against
    // transitions that fire without their condition.
    Frames(1);
    EXPECT_EQ(State(a), "Idle");
    a.SetBool("Move", true);
    Frames(1);
    EXPECT_EQ(State(a), "Run");
    // Thirty steps are half a second, as the Win check below shows, and Run lasts 0.5 s. The state
    // therefore reaches the end of a pass and must still be Run.
    Frames(30);
    EXPECT_EQ(State(a), "Run") << "a looping state plays on";
    a.SetBool("Move", false);
    Frames(1);
    EXPECT_EQ(State(a), "Idle");

    // The condition is an Equals test against 6 and the parameter starts at 3, so the Any
    // transition stays quiet until this line.
    a.SetInteger("State", 6);
    Frames(1);
    EXPECT_EQ(State(a), "Win");
    // The step that enters Win leaves its time at 0, and these 30 steps of 1/60 s then add 0.5 s
    // of a 1 s state, giving 0.5. State is still 6, so the Any transition matches on each of them;
    // restarting Win each time would keep the time near 0.
    Frames(30);
    EXPECT_EQ(State(a), "Win");
    EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-3f)
        << "an any-state transition into the state already playing does not restart it";
}

TEST_F(AnimatorTest, ATriggerIsConsumedByTheTransitionItFires) {
    Animator& a = MakeAnimator();
    a.SetTrigger("Attack");
    // Set beside Attack to show that firing a transition clears only the trigger it tests, not the
    // others that are set.
    a.SetTrigger("Unused");
    Frames(1);
    EXPECT_EQ(State(a), "Attack");
    EXPECT_FALSE(a.GetBool("Attack")) << "the transition consumed its trigger";
    EXPECT_TRUE(a.GetBool("Unused")) << "a trigger no transition tests stays set";

    Frames(16);  // one pass of the attack (0.25 s) and a step to spare for rounding
    EXPECT_EQ(State(a), "Idle") << "the exit time brings the one-shot back";
    // Had the trigger survived, the Any transition would have started Attack again during these
    // steps, which are long enough for the state to come and go.
    Frames(30);
    EXPECT_EQ(State(a), "Idle") << "a consumed trigger fires once";

    a.SetTrigger("Attack");
    a.SetTrigger("Attack");
    Frames(1);
    EXPECT_EQ(State(a), "Attack");
    EXPECT_FALSE(a.GetBool("Attack")) << "setting a set trigger again does not queue a second";
}

// Three transitions are ready in the same step, and the order of the list decides between them.
// Reordering the transitions in the controller text would change the expected states here.
TEST_F(AnimatorTest, AnyStateTransitionsAreTriedFirstInTheirOrder) {
    Animator& a = MakeAnimator();
    a.SetBool("Move", true);
    a.SetTrigger("Lose");
    a.SetTrigger("Attack");
    Frames(1);
    EXPECT_EQ(State(a), "Attack") << "Attack is listed before Lose and before Idle -> Run";
    EXPECT_TRUE(a.GetBool("Lose")) << "one transition a step: Lose waits";
    // Lose can start from Attack before its exit time because its transition is from Any. Move is
    // still true, but the only transition that tests it for true leaves Idle, which is no longer
    // the current state.
    Frames(1);
    EXPECT_EQ(State(a), "Lose");
    EXPECT_FALSE(a.GetBool("Lose"));
}

TEST_F(AnimatorTest, NormalisedTimeFollowsLengthStateSpeedAndAnimatorSpeed) {
    LogCapture log;
    Animator& a = MakeAnimator();
    // Advance takes the seconds directly, which keeps the sums exact where Frames would add up
    // many small steps.
    a.Advance(0.5f);
    EXPECT_FLOAT_EQ(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f);  // Idle lasts 2 s
    // Four seconds have now passed in a state of 2 s, so the time is 2.0: whole passes are kept in
    // the number rather than wrapped back to 0.
    a.Advance(3.5f);
    EXPECT_FLOAT_EQ(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 2.0f)
        << "a looping state counts its passes";
    a.setSpeed(2);
    // At speed 2 the half second counts as a full one, half of Idle's length, so the time goes
    // from 2.0 to 2.5.
    a.Advance(0.5f);
    EXPECT_FLOAT_EQ(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 2.5f);
    // Speed goes to 0 first so that the refused -1 has a known value to leave in place; the check
    // would otherwise see the earlier 2.
    a.setSpeed(0);
    a.setSpeed(-1);
    EXPECT_EQ(a.speed(), 0.0f) << "a negative speed is refused";
    a.Advance(1);
    EXPECT_FLOAT_EQ(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 2.5f) << "speed 0 holds";

    a.setSpeed(1);
    a.Play("Lose");
    // Five times the length of Lose, which does not loop: the time is held at 1.0 instead of
    // reaching 5.
    a.Advance(5);
    EXPECT_FLOAT_EQ(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f)
        << "a one-shot stops at its end";
    EXPECT_EQ(State(a), "Lose") << "and stays without a transition out";
}

TEST_F(AnimatorTest, PlayStartsAStateByNameOrHashOnALayer) {
    Animator& a = MakeAnimator();
    LogCapture log;
    // The last argument is a start time in passes, not seconds. No frame is run after it, so the
    // transition from Run to Idle, whose condition already holds because Move is false, gets no
    // chance to fire.
    a.Play("Run", 0, 0.5f);
    auto info = a.GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Run"));
    EXPECT_FLOAT_EQ(info.normalizedTime, 0.5f);
    EXPECT_FLOAT_EQ(info.length, 0.5f);
    EXPECT_EQ(info.pose, "Walk");

    a.Play("Blink");
    EXPECT_EQ(State(a, 1), "Blink") << "layer -1 finds the layer that has the state";
    EXPECT_EQ(State(a, 0), "Run");

    // The hash overload has to find the same state that the name would. Layer 0 is given here, so
    // there is no search through the layers.
    a.Play(Animator::StringToHash("Win"), 0, 0);
    EXPECT_EQ(State(a), "Win");
    // A negative start time is raised to 0 and, unlike the calls below, is not logged.
    a.Play("Attack", 0, -3);
    EXPECT_EQ(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
    EXPECT_TRUE(log.records().empty());

    // Three different failures: a state that exists only on another layer, a state on no layer,
    // and a layer out of range. Each logs its own line, hence the count of 3.
    a.Play("Blink", 0);
    a.Play("Dance");
    a.Play("Idle", 5);
    EXPECT_EQ(State(a), "Attack") << "unknown states and layers change nothing";
    EXPECT_EQ(State(a, 1), "Blink");
    EXPECT_EQ(log.records().size(), 3u);
    EXPECT_TRUE(log.Contains("no state \"Dance\""));
    EXPECT_EQ(a.GetCurrentAnimatorStateInfo(7).name, "");
}

TEST_F(AnimatorTest, ADisabledAnimatorStandsStill) {
    Animator& a = MakeAnimator();
    // The parameter is set before the animator is disabled and is kept meanwhile, so the first
    // step after enabling takes the transition to Run.
    a.SetBool("Move", true);
    a.setEnabled(false);
    Frames(5);
    EXPECT_EQ(State(a), "Idle");
    EXPECT_EQ(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
    a.setEnabled(true);
    Frames(1);
    EXPECT_EQ(State(a), "Run");
}

// ---- the controller asset ----

class AnimatorControllerStoreTest : public EngineTest {
  protected:
    // Each test loads from its own temporary directory, so paths such as "Characters/Player"
    // resolve to files that the test wrote itself.
    void SetUp() override { Resources::SetRoot(store_.path()); }
    // Creates the parent directory first because the paths include a folder. A failed ASSERT here
    // returns from this helper only; the calling test goes on and fails at its load.
    void Write(const std::string& storeFile, std::string_view text) {
        const auto file = store_.path() / storeFile;
        ASSERT_TRUE(Files::CreateDirectories(file.parent_path()));
        ASSERT_TRUE(Files::WriteAllTextAtomic(file, text));
    }
    TempDir store_;
};

TEST_F(AnimatorControllerStoreTest, AnimatorsInPrefabsNameTheirControllerByStorePath) {
    Write("Characters/Player.controller", kPlayerController);
    Write("Characters/Player.prefab", R"({"name": "Player", "components": [
        {"type": "Animator", "runtimeAnimatorController": "Characters/Player", "speed": 1.5}]})");
    // The store path has no extension. The controller and the prefab share the path
    // "Characters/Player", and the type asked for decides which of the two files is read.
    auto controller = Resources::Load<AnimatorController>("Characters/Player");
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->path(), "Characters/Player");
    // The result is an index from 0 in the order of the text: Move is 0, Climb 1 and State 2.
    EXPECT_EQ(controller->FindParameter("State"), 2);

    auto prefab = Resources::Load<Prefab>("Characters/Player");
    ASSERT_TRUE(prefab);
    Node* a = Instantiate(prefab);
    Node* b = Instantiate(prefab);
    ASSERT_TRUE(a && b);
    auto* animA = a->GetComponent<Animator>();
    auto* animB = b->GetComponent<Animator>();
    ASSERT_TRUE(animA && animB);
    // Compares the pointers, so an equal copy parsed a second time would fail.
    EXPECT_EQ(animA->runtimeAnimatorController(), controller) << "one cached asset is shared";
    EXPECT_FLOAT_EQ(animA->speed(), 1.5f);
    animA->SetInteger("State", 6);
    EXPECT_EQ(animB->GetInteger("State"), 3) << "parameter values belong to each animator";
    // One step is enough to tell the two apart: the State of 6 sends the first to Win, while the
    // second still holds 3 and stays in Idle.
    Frames(1);
    EXPECT_EQ(animA->GetCurrentAnimatorStateInfo(0).name, "Win");
    EXPECT_EQ(animB->GetCurrentAnimatorStateInfo(0).name, "Idle");
}

TEST_F(AnimatorControllerStoreTest, AMalformedFileGivesNullAndNamesTheFile) {
    // "Boolean" is not a type name the parser accepts; the text is well-formed JSON otherwise, so
    // the error must point at the value inside it and not at a byte.
    Write("Characters/Broken.controller",
          R"({"parameters": [{"name": "Move", "type": "Boolean"}]})");
    LogCapture log;
    EXPECT_FALSE(Resources::Load<AnimatorController>("Characters/Broken"));
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find("Broken.controller"), std::string::npos) << log.errors()[0];
    EXPECT_NE(log.errors()[0].find("/parameters/0/type"), std::string::npos) << log.errors()[0];

    Write("Characters/Uses.prefab", R"({"components": [
        {"type": "Animator", "runtimeAnimatorController": "Characters/Broken"}]})");
    EXPECT_FALSE(Resources::Load<Prefab>("Characters/Uses"))
        << "a prefab naming a broken controller is refused like any missing asset";
}

// A text that must be refused, with where and why. The location is a path of keys and indexes from
// 0, a byte position, or "the top level".
struct BadController {
    const char* what;
    const char* text;
    const char* location;
    const char* problem;
};

// Needs no engine fixture, since FromText works on a string without a store or nodes.
class AnimatorControllerErrorTest : public ::testing::TestWithParam<BadController> {};

TEST_P(AnimatorControllerErrorTest, IsRefusedWithOneLineGivingTheLocation) {
    LogCapture log;
    EXPECT_FALSE(AnimatorController::FromText(GetParam().text, "bad.controller"));
    ASSERT_EQ(log.errors().size(), 1u);
    const std::string line = log.errors()[0];
    EXPECT_NE(line.find("\"bad.controller\""), std::string::npos) << line;
    // The "at " before and the colon after pin the location exactly. An error reported at
    // /layers/0/transitions/0/to would not pass for one expected at /layers/0/transitions/0.
    EXPECT_NE(line.find(std::string("at ") + GetParam().location + ":"), std::string::npos) << line;
    EXPECT_NE(line.find(GetParam().problem), std::string::npos) << line;
}

// Syntax stops after 16 bytes, so the error is at byte 17, one past the end. The number cases each
// overshoot a limit: 8E8888 a double, 4294967296 (2 to the power 32) a 32-bit int, and 1e300 a
// float. From MissingDefaultState on, the cases are mostly about references and transitions:
// well-formed values that clash with the rest of the controller.
INSTANTIATE_TEST_SUITE_P(
    Texts, AnimatorControllerErrorTest,
    ::testing::Values(
        BadController{"Syntax", R"({"parameters": [)", "byte 17", "malformed JSON"},
        BadController{"NumberBeyondDouble", "8E8888", "the top level", "malformed JSON"},
        BadController{"NotAnObject", R"([1, 2])", "the top level", "expected an object"},
        BadController{"UnknownKey", R"({"params": []})", "/params", "unknown key"},
        BadController{"NamelessParameter", R"({"parameters": [{"type": "Bool"}]})", "/parameters/0",
                      "needs a \"name\""},
        BadController{"EmptyName", R"({"parameters": [{"name": "", "type": "Bool"}]})",
                      "/parameters/0/name", "may not be empty"},
        BadController{
            "TwoOfOneName",
            R"({"parameters": [{"name": "Move", "type": "Bool"}, {"name": "Move", "type": "Float"}]})",
            "/parameters/1/name", "a second parameter named \"Move\""},
        BadController{"DefaultOfAnotherType",
                      R"({"parameters": [{"name": "State", "type": "Int", "default": 1.5}]})",
                      "/parameters/0/default", "expected a whole number"},
        BadController{
            "IntOutOfRange",
            R"({"parameters": [{"name": "State", "type": "Int", "default": 4294967296}]})",
            "/parameters/0/default", "outside the range"},
        BadController{"FloatOutOfRange",
                      R"({"parameters": [{"name": "Climb", "type": "Float", "default": 1e300}]})",
                      "/parameters/0/default", "outside the range of a float"},
        BadController{"TriggerStartingSet",
                      R"({"parameters": [{"name": "Attack", "type": "Trigger", "default": true}]})",
                      "/parameters/0/default", "a trigger starts unset"},
        BadController{"NoStates", R"({"layers": [{"name": "Base", "states": []}]})",
                      "/layers/0/states", "at least one state"},
        BadController{"TwoStatesOfOneName",
                      R"({"layers": [{"states": [{"name": "Idle"}, {"name": "Idle"}]}]})",
                      "/layers/0/states/1/name", "a second state named \"Idle\""},
        BadController{"ZeroLength", R"({"layers": [{"states": [{"name": "Idle", "length": 0}]}]})",
                      "/layers/0/states/0/length", "longer than 0 s"},
        BadController{"MissingDefaultState",
                      R"({"layers": [{"defaultState": "Run", "states": [{"name": "Idle"}]}]})",
                      "/layers/0/defaultState", "no state \"Run\""},
        BadController{
            "TransitionToNowhere",
            R"({"parameters": [{"name": "Move", "type": "Bool"}], "layers": [{"states": [{"name": "Idle"}],
                          "transitions": [{"from": "Idle", "to": "Run", "conditions": [{"parameter": "Move", "mode": "If"}]}]}]})",
            "/layers/0/transitions/0/to", "no state \"Run\""},
        BadController{"ConditionOnAMissingParameter",
                      R"({"layers": [{"states": [{"name": "Idle"}, {"name": "Run"}],
                          "transitions": [{"from": "Idle", "to": "Run", "conditions": [{"parameter": "Move", "mode": "If"}]}]}]})",
                      "/layers/0/transitions/0/conditions/0/parameter",
                      "no parameter named \"Move\""},
        BadController{
            "ModeOfAnotherType",
            R"({"parameters": [{"name": "Climb", "type": "Float"}], "layers": [{"states": [{"name": "Idle"}, {"name": "Up"}],
                          "transitions": [{"from": "Idle", "to": "Up", "conditions": [{"parameter": "Climb", "mode": "Equals", "threshold": 1}]}]}]})",
            "/layers/0/transitions/0/conditions/0/mode", "does not test a Float parameter"},
        BadController{
            "TransitionThatAlwaysFires",
            R"({"layers": [{"states": [{"name": "Idle"}, {"name": "Run"}], "transitions": [{"from": "Idle", "to": "Run"}]}]})",
            "/layers/0/transitions/0", "needs conditions or an exit time"},
        BadController{
            "AnyStateWithExitTime",
            R"({"layers": [{"states": [{"name": "Idle"}], "transitions": [{"from": "Any", "to": "Idle", "exitTime": 1}]}]})",
            "/layers/0/transitions/0/exitTime", "no state to wait for"}),
    [](const auto& info) { return std::string(info.param.what); });

// Layers are optional: a text with parameters alone loads, and the parameters can still be looked
// up. A missing name gives -1, so callers must check before using the result as an index.
TEST(AnimatorControllerTest, AControllerOfParametersOnlyHasNoLayers) {
    auto c = AnimatorController::FromText(R"({"parameters": [{"name": "Walk", "type": "Bool"}]})",
                                          "runner.controller");
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->layers().empty());
    EXPECT_EQ(c->FindParameter("Walk"), 0);
    EXPECT_EQ(c->FindParameter("walk"), -1) << "names are matched exactly";
}

}  // namespace
}  // namespace rc::test
