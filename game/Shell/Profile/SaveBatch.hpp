#pragma once

#include "engine/platform/Prefs.hpp"
#include "game/Shell/Profile/UserSaveFile.hpp"

namespace rc {

// While one lives, the stored preferences and the profile are each saved at most once, when
// the last batch goes: for work that saves several times in one go, such as the start of the
// game or the step to the next level. Everything asked for is durable when it goes.
class SaveBatch {
  public:
    SaveBatch() {
        PlayerPrefs::HoldSaves();
        UserSaveFile::Hold();
    }
    ~SaveBatch() {
        PlayerPrefs::ReleaseSaves();
        UserSaveFile::Release();
    }
    SaveBatch(const SaveBatch&) = delete;
    SaveBatch& operator=(const SaveBatch&) = delete;
};

}  // namespace rc
