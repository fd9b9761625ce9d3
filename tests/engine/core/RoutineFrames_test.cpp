// One value per frame, wherever a routine starts: a routine that waits during a frame is
// not resumed again by that same frame's routine step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.hpp"
#include "engine/ui/UiTestSupport.hpp"

namespace rc {
namespace {

enum class From {
    Awake,
    OnEnable,
    Start,
    Update,
    LateUpdate,
    FixedUpdate,
    DelayedCall,
    UiHandler,
    OtherRoutine,
    BetweenFrames
};

// Sets 1, 2 and 3, waiting a frame after each, then ends.
Routine Count(int& value) {
    for (int v = 1; v <= 3; ++v) {
        value = v;
        co_await WaitForNextFrame{};
    }
}

Routine StartCountNext(Component& owner, int& value) {
    co_await WaitForNextFrame{};
    owner.StartRoutine(Count(value));
}

// Starts the counting routine from the call-in it is told to, once.
class Starter : public Component {
    RC_COMPONENT(Starter, Component)
  public:
    static inline From s_From = From::Update;
    static inline int* s_Value = nullptr;
    static inline bool s_Live = false;  // set between the frame before and the starting frame

    void Begin() {
        if (done_) return;
        done_ = true;
        StartRoutine(Count(*s_Value));
    }
    void Awake() override {
        if (s_Live && s_From == From::Awake) Begin();
    }
    void OnEnable() override {
        if (s_Live && s_From == From::OnEnable) Begin();
    }
    void Start() override {
        if (s_Live && s_From == From::Start) Begin();
    }
    void Update() override {
        if (s_Live && s_From == From::Update) Begin();
    }
    void LateUpdate() override {
        if (s_Live && s_From == From::LateUpdate) Begin();
    }
    void FixedUpdate() override {
        if (s_Live && s_From == From::FixedUpdate) Begin();
    }

  private:
    bool done_ = false;
};

// Creates a Starter during its Update of one chosen frame.
class Creator : public Component {
    RC_COMPONENT(Creator, Component)
  public:
    bool armed = false;
    void Update() override {
        if (!armed) return;
        armed = false;
        Node::Create("created")->AddComponent<Starter>();
    }
};

struct FramesCase {
    std::string name;
    From from;
    // The value at the end of the frame before the starting one (after anything done
    // between the two frames), then at the end of the starting frame and of the three after.
    std::vector<int> values;
};

class RoutineFramesTest : public test::UiTest, public ::testing::WithParamInterface<FramesCase> {};

TEST_P(RoutineFramesTest, TheFirstValueIsInTheStartingFrameAndOneFollowsPerFrame) {
    const FramesCase& c = GetParam();
    int value = 0;
    Starter::s_From = c.from;
    Starter::s_Value = &value;
    Starter::s_Live = false;
    Time::setFixedDeltaTime(1.0f / 60);

    Canvas* canvas = MakeCanvas("canvas");
    Image* image = MakeBox(&canvas->node(), "button", {200, 100});
    auto* button = image->node().AddComponent<Button>();
    MakeEventSystem();
    auto* host = Node::Create("host")->AddComponent<Starter>();
    auto* creator = Node::Create("creator")->AddComponent<Creator>();
    const Vec2 centre{Screen::width() / 2.0f, Screen::height() / 2.0f};

    button->onClick().AddListener([&] { host->Begin(); });
    Idle(2);
    // Press on the frame before the starting one: the click comes with the release.
    if (c.from == From::UiHandler)
        MouseFrame(centre, 1);
    else
        Idle(1);

    // Between the frame before and the starting frame.
    Starter::s_Live = true;
    switch (c.from) {
        case From::Awake:
        case From::OnEnable:
            creator->armed = true;
            break;
        case From::Start:
            Node::Create("late")->AddComponent<Starter>();
            break;
        case From::DelayedCall:
            host->Invoke([&] { host->Begin(); }, 0);
            break;
        case From::OtherRoutine:
            host->StartRoutine(StartCountNext(*host, value));
            break;
        case From::BetweenFrames:
            host->Begin();
            break;
        default:
            break;  // the host's own per-frame call-ins start it
    }
    std::vector<int> seen{value};
    if (c.from == From::UiHandler)
        MouseFrame(centre, 0);
    else
        Idle(1);
    seen.push_back(value);
    for (int i = 0; i < 3; ++i) {
        Idle(1);
        seen.push_back(value);
    }
    EXPECT_EQ(seen, c.values);
    Starter::s_Live = false;
}

const std::vector<int> kInFrame{0, 1, 2, 3, 3};

INSTANTIATE_TEST_SUITE_P(
    Sites, RoutineFramesTest,
    ::testing::Values(FramesCase{"Awake", From::Awake, kInFrame},
                      FramesCase{"OnEnable", From::OnEnable, kInFrame},
                      FramesCase{"Start", From::Start, kInFrame},
                      FramesCase{"Update", From::Update, kInFrame},
                      FramesCase{"LateUpdate", From::LateUpdate, kInFrame},
                      FramesCase{"FixedUpdate", From::FixedUpdate, kInFrame},
                      FramesCase{"DelayedCall", From::DelayedCall, kInFrame},
                      FramesCase{"UiHandler", From::UiHandler, kInFrame},
                      FramesCase{"OtherRoutine", From::OtherRoutine, kInFrame},
                      // Set at once, outside any frame; the next frame brings the next value.
                      FramesCase{"BetweenFrames", From::BetweenFrames, {1, 2, 3, 3, 3}}),
    [](const ::testing::TestParamInfo<FramesCase>& info) { return info.param.name; });

// Each kind of wait begun in a frame's updates is over in the next frame at the earliest,
// even when it would already be over in this one.
class Waiter : public Component {
    RC_COMPONENT(Waiter, Component)
  public:
    int kind = 0;
    int stage = 0;
    bool flag = false;
    bool armed = false;

    Routine Wait() {
        stage = 1;
        switch (kind) {
            case 0:
                co_await WaitForNextFrame{};
                break;
            case 1:
                co_await WaitForSeconds{0};
                break;
            case 2:
                co_await WaitForSecondsRealtime{0};
                break;
            default:
                co_await WaitUntil{[this] { return flag; }};
                break;
        }
        stage = 2;
    }
    void Update() override {
        if (!armed) return;
        armed = false;
        StartRoutine(Wait());
        flag = true;  // holds from here on, within this very frame
    }
};

using RoutineWaitsTest = test::EngineTest;

TEST_F(RoutineWaitsTest, EveryWaitBegunInAFrameEndsInALaterFrame) {
    for (int kind = 0; kind < 4; ++kind) {
        auto* w = Node::Create("waiter")->AddComponent<Waiter>();
        w->kind = kind;
        Frames(1);
        w->armed = true;
        Frames(1);
        EXPECT_EQ(w->stage, 1) << "kind " << kind << ": not resumed in the frame it waited in";
        Frames(1);
        EXPECT_EQ(w->stage, 2) << "kind " << kind << ": resumed in the next frame";
        Destroy(&w->node());
        Frames(1);
    }
}

}  // namespace
}  // namespace rc
