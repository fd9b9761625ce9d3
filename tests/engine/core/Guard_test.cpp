// Whatever game code throws where the engine calls it in, of any type, is logged once and
// the frame goes on for everything else.
#include "engine/core/Guard.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/platform/Log.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/UiTestSupport.hpp"

namespace rc {
namespace {

// Has no std::exception base, so a handler for that type misses it and a catch-all is needed.
struct NotAnException {};

class Thrower : public Component {
    RC_COMPONENT(Thrower, Component)
  public:
    // Static, so it outlives the scene: it has to be cleared between sites, or the next site's
    // Thrower would throw from Update as well.
    static inline std::function<void()> s_OnUpdate;
    void Update() override {
        if (s_OnUpdate) s_OnUpdate();
    }
};

// A pointer handler that throws from its click.
class ClickThrower : public Component, public IPointerClickHandler {
    RC_COMPONENT(ClickThrower, Component)
  public:
    // Has to be set before a click arrives: calling an empty std::function throws
    // std::bad_function_call and not the case's own type.
    std::function<void()> thrower;
    void OnPointerClick(PointerEventData&) override { thrower(); }
};

// The first wait moves the call of the condition into a later frame, away from StartRoutine.
// resumed is held by reference, so the caller's variable must live until the routine is done with
// it.
Routine WaitThenCheck(std::function<bool()> condition, bool& resumed) {
    co_await WaitForNextFrame{};
    co_await WaitUntil{std::move(condition)};
    resumed = true;
}

Routine ThrowAfterAFrame(std::function<void()> thrower) {
    co_await WaitForNextFrame{};
    thrower();
}

struct GuardCase {
    std::string name;
    std::function<void()> thrower;
    std::string logged;  // the end of the error line
};

class GuardTest : public test::UiTest, public ::testing::WithParamInterface<GuardCase> {};

TEST_P(GuardTest, EveryCallInSiteLogsOneLineAndTheFrameGoesOn) {
    const GuardCase& param = GetParam();
    const std::vector<std::string> sites = {"Update",         "delayed call", "routine",
                                            "wait condition", "UI listener",  "UI handler"};
    // Each pass builds the scene anew and arms one site. A name that matched no branch below would
    // arm nothing, and the check for a logged error would fail.
    for (const std::string& site : sites) {
        SCOPED_TRACE(site);
        scene().Clear();
        Thrower::s_OnUpdate = nullptr;
        Canvas* canvas = MakeCanvas("canvas");
        Image* image = MakeBox(&canvas->node(), "button", {200, 100});
        auto* button = image->node().AddComponent<Button>();
        MakeEventSystem();
        auto* host = Node::Create("host")->AddComponent<Thrower>();
        bool resumed = false;

        if (site == "Update") Thrower::s_OnUpdate = param.thrower;
        if (site == "delayed call") host->Invoke(param.thrower, 0);
        if (site == "routine") host->StartRoutine(ThrowAfterAFrame(param.thrower));
        if (site == "wait condition")
            host->StartRoutine(WaitThenCheck(
                [&] {
                    param.thrower();
                    return true;
                },
                resumed));
        if (site == "UI listener") button->onClick().AddListener(param.thrower);
        if (site == "UI handler")
            image->node().AddComponent<ClickThrower>()->thrower = param.thrower;

        LogCapture log;
        // Press and release at this point, over the button, make the click that the two UI sites
        // need. The idle frames before them carry the routines past their first wait.
        const Vec2 centre{Screen::width() / 2.0f, Screen::height() / 2.0f};
        EXPECT_NO_THROW({
            Idle(2);
            MouseFrame(centre, 1);
            MouseFrame(centre, 0);
            Idle(2);
        }) << "nothing escapes the frame";

        const std::vector<std::string> errors = log.errors();
        ASSERT_FALSE(errors.empty());
        // The assertion above leaves the test on an empty list, so front() is valid. The search is
        // for the end of the line, as its start names the call that threw.
        const std::string& line = errors.front();
        EXPECT_NE(line.find(param.logged), std::string::npos) << line;
        EXPECT_FALSE(resumed) << "a wait whose condition threw ends the routine";
        Thrower::s_OnUpdate = nullptr;
    }
}

// A std::exception is logged with its what() text; a thrown struct or int offers none, so both
// share the general wording.
INSTANTIATE_TEST_SUITE_P(
    Kinds, GuardTest,
    ::testing::Values(
        GuardCase{"StdException", [] { throw std::runtime_error("broken"); }, "threw: broken"},
        GuardCase{"AnythingElse", [] { throw NotAnException{}; }, "threw an unknown exception"},
        GuardCase{"AnInt", [] { throw 42; }, "threw an unknown exception"}),
    [](const ::testing::TestParamInfo<GuardCase>& info) { return info.param.name; });

// The name is passed as a function so that the string is built just for a failure: the counter
// reads 0 after the good run and 1 after the throw. The result tells the caller whether the call
// completed.
TEST(GuardedTest, NamesTheCallOnlyWhenItThrows) {
    LogCapture log;
    int named = 0;
    const auto name = [&] {
        ++named;
        return std::string("Update of Probe");
    };
    EXPECT_TRUE(Guarded(name, [] {}));
    EXPECT_EQ(named, 0);
    EXPECT_FALSE(Guarded(name, [] { throw 1; }));
    EXPECT_EQ(named, 1);
    EXPECT_EQ(log.errors(), std::vector<std::string>{"Update of Probe threw an unknown exception"});
}

}  // namespace
}  // namespace rc
