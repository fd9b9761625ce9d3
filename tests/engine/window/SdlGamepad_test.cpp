// A game controller's events, as SDL delivers them, become the engine's controller state.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/input/Input.hpp"
#include "engine/window/SdlInput.hpp"

namespace rc {
namespace {

class SdlGamepadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Input::Reset();
        Input::BeginFrame();
    }
    void TearDown() override { Input::Reset(); }

    static SDL_Event Axis(Uint8 axis, Sint16 value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = axis;
        e.caxis.value = value;
        return e;
    }
    static SDL_Event Button(Uint32 type, Uint8 button) {
        SDL_Event e{};
        e.type = type;
        e.cbutton.button = button;
        return e;
    }

    SdlInput input;
};

TEST_F(SdlGamepadTest, TheLeftStickReadsUpAsUpAndRestsInsideItsDeadZone) {
    EXPECT_TRUE(input.Feed(Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767)));
    EXPECT_TRUE(input.Feed(Axis(SDL_CONTROLLER_AXIS_LEFTY, -32768)));  // pushed away
    EXPECT_FLOAT_EQ(Input::gamepadLeftStick().x, 1);
    EXPECT_FLOAT_EQ(Input::gamepadLeftStick().y, 1);

    // A worn stick that does not quite come back reads as at rest; the right stick and the
    // triggers do not steer.
    input.Feed(Axis(SDL_CONTROLLER_AXIS_LEFTX, 3000));
    input.Feed(Axis(SDL_CONTROLLER_AXIS_LEFTY, -16384));
    input.Feed(Axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767));
    input.Feed(Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767));
    EXPECT_FLOAT_EQ(Input::gamepadLeftStick().x, 0);
    EXPECT_NEAR(Input::gamepadLeftStick().y, 0.5f, 1e-3f);
}

TEST_F(SdlGamepadTest, AAndBAreTheScreensMainButtonAndBackAsEnterAndEscapeAre) {
    input.Feed(Button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A));
    EXPECT_TRUE(Input::GetGamepadButton(GamepadButton::A));
    EXPECT_TRUE(Input::GetSubmitDown());
    EXPECT_FALSE(Input::GetCancelDown());
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetSubmitDown()) << "a press counts on its own frame only";
    EXPECT_TRUE(Input::GetGamepadButton(GamepadButton::A)) << "and stays held";
    input.Feed(Button(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A));
    EXPECT_TRUE(Input::GetGamepadButtonUp(GamepadButton::A));

    input.Feed(Button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_B));
    EXPECT_TRUE(Input::GetCancelDown());
    Input::BeginFrame();
    Input::FeedKey(KeyCode::Return, true);
    EXPECT_TRUE(Input::GetSubmitDown());
    Input::FeedKey(KeyCode::Escape, true);
    EXPECT_TRUE(Input::GetCancelDown());

    // Buttons the game has no use for are taken and ignored.
    EXPECT_TRUE(input.Feed(Button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_GUIDE)));
}

TEST_F(SdlGamepadTest, AControllerThatGoesLetsGoOfEverythingItHeld) {
    Input::FeedGamepadCount(1);
    input.Feed(Button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A));
    input.Feed(Axis(SDL_CONTROLLER_AXIS_LEFTY, -32768));
    ASSERT_TRUE(Input::gamepadConnected());
    Input::BeginFrame();
    Input::FeedGamepadCount(0);
    EXPECT_FALSE(Input::gamepadConnected());
    EXPECT_FALSE(Input::GetGamepadButton(GamepadButton::A));
    EXPECT_TRUE(Input::GetGamepadButtonUp(GamepadButton::A));
    EXPECT_FLOAT_EQ(Input::gamepadLeftStick().y, 0);
    // A removal of a controller that was never opened changes nothing else.
    SDL_Event gone{};
    gone.type = SDL_CONTROLLERDEVICEREMOVED;
    gone.cdevice.which = 42;
    EXPECT_TRUE(input.Feed(gone));
    EXPECT_EQ(input.controllerCount(), 0);
}

}  // namespace
}  // namespace rc
