/*
 * Presses buttons and flips toggles that carry a ButtonSFX and checks the two effects of a click:
 * a sound through the shared AudioController and a short block of the control. The component
 * connects itself to the Button or Toggle on its node in Start, so a frame must pass before a
 * press has any effect. The sound is observed through the controller's activeList, the block
 * through InBlock and interactable().
 */
#include "framework/Audio/ButtonSFX.hpp"

#include <gtest/gtest.h>

#include "engine/assets/Prefab.hpp"
#include "engine/core/Node.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Toggle.hpp"
#include "framework/Audio/AudioController.hpp"
#include "framework/Resource/ResourceManager.hpp"
#include "tests/framework/Audio/AudioStoreTest.hpp"

namespace rc::test {
namespace {

// Here audio is the controller, hiding the AudioSystem of the base fixture, whose constructor has
// already filled the store.
class ButtonSFXTest : public AudioStoreTest {
  protected:
    ButtonSFXTest() : audio(*AudioController::instance()) {
        Node* node = Node::Create("Button");
        button = node->AddComponent<Button>();
        sfx = node->AddComponent<ButtonSFX>();
        Frames(1);  // Start finds the button
    }

    // Sounds handed out by the controller's pool and still playing.
    size_t Sounds() const { return audio.activeList.size(); }

    AudioController& audio;
    Button* button = nullptr;
    ButtonSFX* sfx = nullptr;
};

TEST_F(ButtonSFXTest, WithoutAClipOfItsOwnItPlaysTheInterfaceClick) {
    ASSERT_NE(sfx->publicClip(), nullptr);
    EXPECT_EQ(sfx->publicClip(), ResourceManager::LoadUIAudio("sound_click_ui"));
    button->Press();
    ASSERT_EQ(Sounds(), 1u);
    AudioSource* s = audio.activeList.front().get();
    EXPECT_EQ(s->clip(), sfx->publicClip());
    EXPECT_EQ(s->node().position(), audio.node().position()) << "at the controller's place";
    EXPECT_FALSE(s->loop());
}

TEST_F(ButtonSFXTest, AClipFromTheTemplateIsKept) {
    Put("UI/Confirm.prefab",
        R"({"components": [{"type": "Button"},
                           {"type": "ButtonSFX", "clip": "Scene/Battle/SceneSound/sound_win"}]})");
    Node* copy = Instantiate(Resources::Load<Prefab>("UI/Confirm"));
    ASSERT_NE(copy, nullptr);
    auto* own = copy->GetComponent<ButtonSFX>();
    ASSERT_NE(own->publicClip(), nullptr);
    EXPECT_EQ(own->publicClip()->path(), "Scene/Battle/SceneSound/sound_win");
    // Start runs in this frame and connects the new button. It must leave the clip given by the
    // template alone and not put the default click in its place.
    Frames(1);
    copy->GetComponent<Button>()->Press();
    ASSERT_EQ(Sounds(), 1u);
    EXPECT_EQ(audio.activeList.front()->clip(), own->publicClip());
}

TEST_F(ButtonSFXTest, AClickBlocksTheButtonForHalfASecond) {
    int clicks = 0;
    button->onClick().AddListener([&] { ++clicks; });
    button->Press();
    EXPECT_TRUE(sfx->InBlock);
    EXPECT_FALSE(button->interactable());
    // The button is not interactable now, so this press raises no click: neither the listener nor
    // the sound runs again.
    button->Press();
    EXPECT_EQ(clicks, 1) << "the second tap is swallowed";
    EXPECT_EQ(Sounds(), 1u);
    // 28 / 60 s is about 0.467 s, still inside the half second; four more frames make 32 / 60,
    // about 0.533 s, and the block is over.
    Frames(28);
    EXPECT_TRUE(sfx->InBlock);
    Frames(4);
    EXPECT_FALSE(sfx->InBlock);
    EXPECT_TRUE(button->interactable());
    button->Press();
    EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonSFXTest, WithSoundOffAClickStillBlocks) {
    audio.SetSound(false);
    button->Press();
    EXPECT_TRUE(sfx->InBlock);
    EXPECT_FALSE(button->interactable());
    EXPECT_EQ(Sounds(), 0u);
    Frames(32);
    EXPECT_TRUE(button->interactable());
}

TEST_F(ButtonSFXTest, ComingBackWhileBlockedLiftsTheBlockAtOnce) {
    button->Press();
    sfx->node().SetActive(false);
    EXPECT_TRUE(sfx->InBlock);
    // No frame runs between the press and this line, so it is the reactivation that lifts the
    // block and not the passing of time.
    sfx->node().SetActive(true);
    EXPECT_FALSE(sfx->InBlock);
    EXPECT_TRUE(button->interactable());
}

TEST_F(ButtonSFXTest, OnceRemovedItNoLongerAnswersTheButton) {
    // Removal must also take the listener off the button, or the next press would call into a
    // destroyed component.
    DestroyImmediate(sfx);
    button->Press();
    EXPECT_EQ(Sounds(), 0u);
    EXPECT_TRUE(button->interactable());
    EXPECT_EQ(button->onClick().listenerCount(), 0u);
}

class ToggleSFXTest : public AudioStoreTest {
  protected:
    ToggleSFXTest() : audio(*AudioController::instance()) {
        Node* node = Node::Create("Toggle");
        toggle = node->AddComponent<Toggle>();
        sfx = node->AddComponent<ButtonSFX>();
        Frames(1);
    }

    AudioController& audio;
    Toggle* toggle = nullptr;
    ButtonSFX* sfx = nullptr;
};

TEST_F(ToggleSFXTest, SwitchingOnClicksAndBlocksSwitchingOffIsSilent) {
    toggle->setIsOn(true);
    EXPECT_TRUE(sfx->InBlock);
    EXPECT_FALSE(toggle->interactable());
    EXPECT_EQ(audio.activeList.size(), 1u);
    // About 0.533 s, past both the half-second block and the 0.25 s click.
    Frames(32);
    EXPECT_TRUE(toggle->interactable());
    EXPECT_TRUE(audio.activeList.empty()) << "the click has ended";

    // This changes the toggle's value as well, but only a change to on is treated as a click.
    toggle->setIsOn(false);
    EXPECT_FALSE(sfx->InBlock);
    EXPECT_TRUE(toggle->interactable());
    EXPECT_TRUE(audio.activeList.empty());
}

}  // namespace
}  // namespace rc::test
