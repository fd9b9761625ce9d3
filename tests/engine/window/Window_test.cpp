/*
 * Checks three things a window needs each frame: the pacing of frames, the record of the screen's
 * size and mode, and the translation of SDL events into the engine's input state. The pacer tests
 * run on a virtual clock, so the expected sleeps can be worked out by hand and no real time
 * passes. The input tests build SDL events by hand, pass them to SdlInput and read the outcome
 * back from Input. Screen and Input hold static state shared by the whole program, so these tests
 * reset them before and after use.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/Input.hpp"
#include "engine/platform/Log.hpp"
#include "engine/window/FramePacer.hpp"
#include "engine/window/Screen.hpp"
#include "engine/window/SdlInput.hpp"

namespace rc {
namespace {

// A clock that moves only when the pacer sleeps or a frame "works".
struct PacedClock {
    // The clock has to stand before the pacer: members are initialised in the order of
    // declaration, and the pacer is given this clock when it is built.
    VirtualClock clock;
    std::vector<double> sleeps;
    // The callback stands in for a real sleep: it notes the length asked for and moves the clock
    // by exactly that much. It captures this, so a copied or moved PacedClock would still write to
    // the old object.
    FramePacer pacer{clock, [this](double s) {
                         sleeps.push_back(s);
                         clock.Advance(s);
                     }};
};

TEST(FramePacerTest, SleepsOutTheRestOfEachSlotWithoutDrift) {
    PacedClock p;
    p.pacer.Wait(50);  // the first frame starts the count
    EXPECT_TRUE(p.sleeps.empty());
    for (int i = 0; i < 10; ++i) {
        // Each round spends 5 ms and must sleep the other 15 ms. Ten rounds end at 10 * 20 ms =
        // 0.2 s, which would not hold if small errors added up from slot to slot.
        p.clock.Advance(0.005);  // 5 ms of work in a 20 ms slot
        p.pacer.Wait(50);
    }
    ASSERT_EQ(p.sleeps.size(), 10u);
    for (double s : p.sleeps) EXPECT_NEAR(s, 0.015, 1e-9);
    EXPECT_NEAR(p.clock.Now(), 0.2, 1e-9) << "ten slots, ten frames";
}

TEST(FramePacerTest, ALateFrameShortensTheNextSlotAndAVeryLateOneRestarts) {
    PacedClock p;
    p.pacer.Wait(50);
    p.clock.Advance(0.030);  // 10 ms late
    // The count started at 0, so this frame was due at 20 ms but arrives at 30 ms and gets no
    // sleep. The next one is still due at 40 ms: after 5 ms of work the clock reads 35 ms, which
    // leaves 5 ms to sleep.
    p.pacer.Wait(50);
    EXPECT_TRUE(p.sleeps.empty());
    p.clock.Advance(0.005);
    p.pacer.Wait(50);
    ASSERT_EQ(p.sleeps.size(), 1u);
    EXPECT_NEAR(p.sleeps[0], 0.005, 1e-9) << "back on the 20 ms grid at 40 ms";
    p.clock.Advance(0.5);  // a hitch of many frames: no burst of unpaced frames after it
    // The clock reads 540 ms here, far past the slot due at 60 ms. The count restarts from 540 ms,
    // so after 1 ms of work the next slot ends at 560 ms and the sleep is 19 ms.
    p.pacer.Wait(50);
    p.clock.Advance(0.001);
    p.pacer.Wait(50);
    ASSERT_EQ(p.sleeps.size(), 2u);
    EXPECT_NEAR(p.sleeps[1], 0.019, 1e-9);
}

TEST(FramePacerTest, NoTargetMeansNoWaitingAndANewTargetRestarts) {
    PacedClock p;
    for (int i = 0; i < 3; ++i) {
        p.clock.Advance(0.001);
        // Zero and negative rates both mean unpaced.
        p.pacer.Wait(-1);
        p.pacer.Wait(0);
    }
    EXPECT_TRUE(p.sleeps.empty());
    // The first call at a rate just starts the count. The second follows with no work between, so
    // it sleeps the whole slot of 1/30 s.
    p.pacer.Wait(30);
    p.pacer.Wait(30);
    ASSERT_EQ(p.sleeps.size(), 1u);
    EXPECT_NEAR(p.sleeps[0], 1.0 / 30, 1e-9);
    p.pacer.Wait(60);  // a new rate starts a new count
    EXPECT_EQ(p.sleeps.size(), 1u);
}

TEST(ScreenTest, DefaultsToThePortraitLayoutAndRefusesEmptySizes) {
    Screen::Reset();
    EXPECT_EQ(Screen::width(), 540);
    EXPECT_EQ(Screen::height(), 960);
    EXPECT_FLOAT_EQ(Screen::dpi(), 96);
    Screen::SetSize(1080, 1920);
    // Captures the log from here on, so that the two refused sizes can be counted as two errors.
    // One bad side is enough for a refusal, and the size set before stays in force.
    LogCapture log;
    Screen::SetSize(0, 100);
    Screen::SetSize(100, -5);
    EXPECT_EQ(log.errors().size(), 2u);
    EXPECT_EQ(Screen::width(), 1080);
    Screen::SetDpi(-1);
    EXPECT_FLOAT_EQ(Screen::dpi(), 96);
    // Asking for full screen records a wish; the mode reads as changed after ReportFullScreen has
    // confirmed it. Code that needs the real state must not rely on the request.
    Screen::setFullScreen(true);
    EXPECT_TRUE(Screen::fullScreenChangePending());
    EXPECT_FALSE(Screen::fullScreen()) << "only once the window got there";
    Screen::ReportFullScreen(true);
    EXPECT_FALSE(Screen::fullScreenChangePending());
    EXPECT_TRUE(Screen::fullScreen());
    Screen::Reset();
}

class SdlInputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Input::Reset();
        Input::BeginFrame();
        // A high-density window: 540 x 960 points over 1080 x 1920 pixels.
        input.SetGeometry(540, 960, 1080, 1920);
    }
    void TearDown() override { Input::Reset(); }

    static SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT,
                           Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union, so motion and button data share the same bytes and just the member
        // that fits the type may be filled. For motion the button argument is dropped.
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.which = which;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = button;
            e.button.which = which;
        }
        return e;
    }
    // Finger positions are fractions of the window from 0 to 1, with y growing downwards, unlike
    // the mouse's window points.
    static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y,
                            SDL_TouchID device = 1) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = device;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    static SDL_Event Key(Uint32 type, SDL_Keycode key) {
        SDL_Event e{};
        e.type = type;
        // The repeat flag is left alone, so a repeated key press can be told from a new one only
        // by the key already being held.
        e.key.keysym.sym = key;
        return e;
    }

    SdlInput input;
};

TEST_F(SdlInputTest, MousePositionsBecomeDrawablePixelsFromTheBottomLeft) {
    // Both axes scale by 2 and y is flipped: 959 becomes pixel row 1918 from the top, and 1919 -
    // 1918 = 1 from the bottom. Row 0 gives 1919 in the same way.
    EXPECT_TRUE(input.Feed(Mouse(SDL_MOUSEMOTION, 0, 959)));
    EXPECT_EQ(Input::mousePosition(), (Vec2{0, 1}));
    input.Feed(Mouse(SDL_MOUSEMOTION, 270, 0));
    EXPECT_EQ(Input::mousePosition(), (Vec2{540, 1919}));
    input.Feed(Mouse(SDL_MOUSEBUTTONDOWN, 100, 480, SDL_BUTTON_RIGHT));
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_EQ(Input::mousePosition(), (Vec2{200, 959}));
    input.Feed(Mouse(SDL_MOUSEBUTTONDOWN, 100, 480, SDL_BUTTON_MIDDLE));
    EXPECT_TRUE(Input::GetMouseButtonDown(2));
    // A side button has no counterpart here; the last check of this test shows that it did not end
    // up as the left button.
    input.Feed(Mouse(SDL_MOUSEBUTTONDOWN, 100, 480, SDL_BUTTON_X1));
    input.Feed(Mouse(SDL_MOUSEBUTTONUP, 100, 480, SDL_BUTTON_RIGHT));
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(SdlInputTest, TouchesGetSmallFingerNumbersAndDriveTheMouseOnce) {
    input.Feed(Finger(SDL_FINGERDOWN, 9001, 0.25f, 0.75f));
    input.Feed(Finger(SDL_FINGERDOWN, 42, 0.5f, 0.5f));
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    // x is 0.25 * 1080 = 270 and y is (1 - 0.75) * 1920 = 480.
    EXPECT_EQ(Input::GetTouch(0).position, (Vec2{270, 480}));
    EXPECT_TRUE(Input::GetMouseButtonDown(0)) << "the first finger presses the mouse";
    // SDL's mouse copy of the same touch must not press it again or move it.
    EXPECT_FALSE(
        input.Feed(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)));
    EXPECT_FALSE(input.Feed(Mouse(SDL_MOUSEMOTION, 10, 10, 0, SDL_TOUCH_MOUSEID)));
    EXPECT_EQ(Input::mousePosition(), (Vec2{270, 480}));
    // Touches that SDL made up from the mouse are not fingers.
    EXPECT_FALSE(input.Feed(Finger(SDL_FINGERDOWN, 7, 0.1f, 0.1f, SDL_MOUSE_TOUCHID)));

    Input::BeginFrame();
    input.Feed(Finger(SDL_FINGERMOTION, 42, 0.6f, 0.5f));
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
    // Lifting the finger that drives the mouse releases the button and frees number 0, while
    // finger 42 keeps number 1.
    input.Feed(Finger(SDL_FINGERUP, 9001, 0.25f, 0.75f));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    Input::BeginFrame();
    // The freed number is handed out again; the other finger keeps its own.
    input.Feed(Finger(SDL_FINGERDOWN, 777, 0.9f, 0.9f));
    ASSERT_EQ(Input::touchCount(), 2);
    // The index into the touch list is not the finger number. Finger 42 has moved up to index 0
    // but is still number 1, so code that follows a finger must go by fingerId.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 0);
    // A finger that went down before the window looked is ignored.
    input.Feed(Finger(SDL_FINGERMOTION, 555, 0.5f, 0.5f));
    EXPECT_EQ(Input::touchCount(), 2);
}

TEST_F(SdlInputTest, KeysMapToTheGamesKeyCodes) {
    const struct {
        SDL_Keycode sdl;
        KeyCode key;
    } keys[] = {{SDLK_a, KeyCode::A},
                {SDLK_z, KeyCode::Z},
                {SDLK_0, KeyCode::Alpha0},
                {SDLK_9, KeyCode::Alpha9},
                {SDLK_F1, KeyCode::F1},
                {SDLK_F11, KeyCode::F11},
                {SDLK_SPACE, KeyCode::Space},
                {SDLK_KP_ENTER, KeyCode::Return},
                {SDLK_ESCAPE, KeyCode::Escape},
                {SDLK_LEFT, KeyCode::LeftArrow},
                {SDLK_RCTRL, KeyCode::RightControl},
                {SDLK_CAPSLOCK, KeyCode::None}};
    // The keypad's Enter shares a code with the main one, and a key the game does not know gives
    // None instead of an error.
    for (const auto& k : keys) EXPECT_EQ(SdlInput::KeyFromSdl(k.sdl), k.key) << k.sdl;
    input.Feed(Key(SDL_KEYDOWN, SDLK_s));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::S));
    Input::BeginFrame();
    input.Feed(Key(SDL_KEYDOWN, SDLK_s));  // auto-repeat
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::S));
    input.Feed(Key(SDL_KEYUP, SDLK_s));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::S));
    SDL_Event other{};
    other.type = SDL_WINDOWEVENT;
    // Feed returns false for an event that is not input, so the caller can tell that it was not
    // taken.
    EXPECT_FALSE(input.Feed(other));
}

}  // namespace
}  // namespace rc
