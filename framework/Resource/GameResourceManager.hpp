#pragma once

#include <string>

#include "framework/Resource/ResourceManager.hpp"

namespace rc {

// Store paths of level effects and widgets; derived only to share the loader's members.
class GameResourceManager : public ResourceManager {
  public:
    static inline const std::string coinPath = "Scene/Battle/Widget/GoldCoin";
    static inline const std::string winFX = "Scene/Battle/Effects/WinFX";
};

}  // namespace rc
