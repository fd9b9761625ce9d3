#pragma once

#include "engine/core/Node.hpp"

namespace rc {

// Presses the Button on its node from the keyboard or a game controller, as a desktop player
// expects: the screen's main button on Enter or A, its back or close button on Escape or B.
// Only the screen in front answers: of the active, interactable key buttons of a kind, the
// one whose canvas sorts highest (the latest one made, on a tie).
class KeyButton : public Component {
    RC_COMPONENT(KeyButton, Component)

  public:
    static void DeclareFields(FieldList<KeyButton>& f);

    void Update() override;
    // Whether this button would answer its key now.
    bool InFront() const;

    // False: the main button (Enter, A); true: back (Escape, B).
    bool back = false;

  private:
    int SortingOrder() const;
    bool Answers() const;
};

}  // namespace rc
