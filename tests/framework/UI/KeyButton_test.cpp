// Enter / A and Escape / B press the main and back buttons of the screen in front only.
#include "framework/UI/KeyButton.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "support/EngineTest.hpp"

namespace rc {
namespace {

class KeyButtonTest : public test::EngineTest {
  protected:
    KeyButtonTest() { Input::Reset(); }
    ~KeyButtonTest() override { Input::Reset(); }

    // A screen on a canvas of its own, drawn at `order` among the others.
    Node* Screen(const std::string& name, int order) {
        Node* n = Node::Create(name);
        n->AddComponent<Canvas>()->setSortingOrder(order);
        return n;
    }
    Button* KeyedButton(Node* screen, const std::string& name, bool back) {
        Node* n = Node::Create(name, screen);
        auto* button = n->AddComponent<Button>();
        n->AddComponent<KeyButton>()->back = back;
        button->onClick().AddListener([this, name] { clicks.push_back(name); });
        return button;
    }
    // One frame in which `key` went down, or the controller's `pad` button did.
    void Press(KeyCode key) {
        Input::BeginFrame();
        Input::FeedKey(key, true);
        Frames(1);
        Input::BeginFrame();
        Input::FeedKey(key, false);
        Frames(1);
    }
    void Press(GamepadButton pad) {
        Input::BeginFrame();
        Input::FeedGamepadButton(pad, true);
        Frames(1);
        Input::BeginFrame();
        Input::FeedGamepadButton(pad, false);
        Frames(1);
    }
    std::vector<std::string> clicks;
};

TEST_F(KeyButtonTest, OnlyTheScreenInFrontAnswersAndOnePressIsOneClick) {
    Node* result = Screen("Result", 1);
    KeyedButton(result, "Next", false);
    Node* notice = Screen("Notice", 2);
    Button* confirm = KeyedButton(notice, "Confirm", false);
    KeyedButton(notice, "Cancel", true);
    // A click that takes its screen away at once must not reach the screen behind.
    confirm->onClick().AddListener([notice] { notice->SetActive(false); });
    Frames(1);

    Press(KeyCode::Return);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Confirm"}));
    Press(GamepadButton::A);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Confirm", "Next"})) << "the notice has gone";

    notice->SetActive(true);
    Frames(1);
    clicks.clear();
    Press(KeyCode::Escape);
    Press(GamepadButton::B);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Cancel", "Cancel"}));

    // A button that cannot be pressed does not answer, and does not hide the one behind.
    clicks.clear();
    confirm->setInteractable(false);
    Press(KeyCode::Return);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Next"}));
    clicks.clear();
    Frames(3);
    EXPECT_TRUE(clicks.empty()) << "no key, no click";
}

}  // namespace
}  // namespace rc
