#pragma once

namespace rc {

// Ids of the generic action states. A sign asks for the state with that id.
class ActionStateType {
  public:
    static constexpr int idle = 1;
    static constexpr int run = 2;
    static constexpr int attack = 3;
    static constexpr int byHit = 4;
    static constexpr int die = 5;
};

// This game's action states on top of the generic ones.
class MActionStateType : public ActionStateType {
  public:
    static constexpr int win = 6;
    static constexpr int fail = 7;
    static constexpr int winPrepare = 8;
    static constexpr int fever = 9;
    static constexpr int winHit = 10;
    static constexpr int jump = 11;
};

}  // namespace rc
