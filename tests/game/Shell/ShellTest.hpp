#pragma once

#include <gtest/gtest.h>

#include "engine/assets/Prefab.hpp"
#include "engine/assets/Resources.hpp"
#include "engine/platform/Files.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Prefs.hpp"
#include "engine/window/Screen.hpp"
#include "framework/Localization/Localization.hpp"
#include "game/GameTypes.hpp"
#include "game/Shell/MGame.hpp"
#include "support/EngineTest.hpp"

namespace rc::test {

// An engine on the virtual clock whose save file and stored preferences live in a fresh
// temporary folder, so the game's start-up never touches a real player's data.
class ShellTest : public EngineTest {
  protected:
    ShellTest() {
        Files::SetPersistentDataPath(dir.path());
        PlayerPrefs::SetStorePath(dir.path() / "prefs.json");
        Localization::ResetInstance();
        RegisterGameTypes();
    }
    ~ShellTest() override {
        // Everything that could still write goes while the paths point at the temp folder.
        engine_.reset();
        Files::SetPersistentDataPath("");
        Localization::ResetInstance();
    }

    // The first scene, as the program starts it: creation runs at once, the rest of the
    // start-up before the first frame.
    MGame* Boot() {
        Node* root = Instantiate(Resources::Load<Prefab>("Scene/Launch/FirstScene"));
        if (!root) {
            ADD_FAILURE() << "the first scene did not load";
            return nullptr;
        }
        return root->GetComponent<MGame>();
    }

    // Keeps the expected error lines of every start-up (login days...) off the console.
    LogCapture quiet;
    TempDir dir;
};

}  // namespace rc::test
