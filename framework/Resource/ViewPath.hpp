/*
 * Gathers the panel template paths as inline constants, written without extension as the store is
 * addressed.
 */
#pragma once

#include <string>

namespace rc {

// Store paths of the panel templates.
class ViewPath {
  public:
    static inline const std::string NoticePanel = "Scene/Common/UI/NoticePanel";
    static inline const std::string LaunchPanel = "Scene/Launch/LaunchPanel";
    // The same path as ResourceManager::battleUIPath, so moving that asset means changing both.
    static inline const std::string BattlePanel = "Scene/Battle/UI/BattleUI/BattleUI";
    static inline const std::string ResultPanel = "Scene/Result/UI/ResultPanel/ResultPanel";
    static inline const std::string SettingPanel = "Scene/Home/UI/SettingPanel/SettingPanel";
    static inline const std::string MapListPanel = "Scene/Battle/UI/MapListPanel";
};

}  // namespace rc
