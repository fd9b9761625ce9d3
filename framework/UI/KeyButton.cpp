#include "framework/UI/KeyButton.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Scene.hpp"
#include "engine/input/Input.hpp"
#include "engine/platform/Context.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"

namespace rc {

namespace {
// The frame of the engine's last key press that clicked a button.
struct KeyPress {
    int frame = -1;
};
}  // namespace

void KeyButton::DeclareFields(FieldList<KeyButton>& f) {
    f.Add("back", &KeyButton::back);
}

bool KeyButton::Answers() const {
    const Button* button = GetComponent<Button>();
    return isActiveAndEnabled() && button && button->isActiveAndEnabled() &&
           button->IsInteractable();
}

int KeyButton::SortingOrder() const {
    // The outermost canvas decides where a screen draws among the others.
    int order = 0;
    for (const Node* n = &node(); n; n = n->parent())
        if (const auto* canvas = n->GetComponent<Canvas>()) order = canvas->sortingOrder();
    return order;
}

bool KeyButton::InFront() const {
    if (!Answers()) return false;
    const Scene* s = scene();
    if (!s) return true;
    const int mine = SortingOrder();
    bool seenSelf = false;
    for (const KeyButton* other : s->FindObjectsOfType<KeyButton>()) {
        if (other == this) {
            seenSelf = true;
            continue;
        }
        if (other->back != back || !other->Answers()) continue;
        const int theirs = other->SortingOrder();
        if (theirs > mine || (theirs == mine && seenSelf)) return false;
    }
    return true;
}

void KeyButton::Update() {
    if (!(back ? Input::GetCancelDown() : Input::GetSubmitDown())) return;
    // One press, one button: a click that hides its screen at once must not hand the same
    // press to the screen behind it.
    int& pressedOnFrame = Context::Current<KeyPress>().frame;
    if (pressedOnFrame == Time::frameCount() || !InFront()) return;
    Button* button = GetComponent<Button>();
    if (!button) return;
    pressedOnFrame = Time::frameCount();
    button->onClick().Invoke();
}

}  // namespace rc
