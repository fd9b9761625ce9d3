#pragma once

#include "framework/Utils/GameDebug.hpp"

namespace rc::test {

// Turns the development channels of GameDebug on or off for one test and back after.
class DevelopmentLog {
  public:
    explicit DevelopmentLog(bool enabled) : previous_(GameDebug::developmentLog()) {
        GameDebug::setDevelopmentLog(enabled);
    }
    ~DevelopmentLog() { GameDebug::setDevelopmentLog(previous_); }
    DevelopmentLog(const DevelopmentLog&) = delete;
    DevelopmentLog& operator=(const DevelopmentLog&) = delete;

  private:
    bool previous_;
};

}  // namespace rc::test
