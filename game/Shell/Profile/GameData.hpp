#pragma once

#include <memory>

#include "game/Shell/Profile/GameUser.hpp"

namespace rc {

// The application's holder of the profile.
class GameData {
  public:
    virtual ~GameData() = default;
    virtual GameUser* gameUser() const = 0;
    virtual void setGameUser(std::shared_ptr<GameUser> user) = 0;
};

// This game's holder: its profile is always an MGameUser.
class MGameData : public GameData {
  public:
    MGameData() : m_User(std::make_shared<MGameUser>()) {}

    GameUser* gameUser() const override { return m_User.get(); }
    // Keeps the profile only when it is an MGameUser; anything else leaves no profile.
    void setGameUser(std::shared_ptr<GameUser> user) override {
        m_User = std::dynamic_pointer_cast<MGameUser>(std::move(user));
    }
    MGameUser* mGameUser() const { return m_User.get(); }

  private:
    std::shared_ptr<MGameUser> m_User;
};

}  // namespace rc
