#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/assets/Resources.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioListener.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "framework/Audio/AudioController.hpp"
#include "support/EngineTest.hpp"
#include "tests/engine/audio/AudioTestSupport.hpp"

namespace rc::test {

// A clip made in code: it plays silently for its length on the simulated audio system.
inline std::shared_ptr<AudioClip> Clip(float seconds) {
    return std::make_shared<AudioClip>(seconds, 44100, 1, static_cast<int>(seconds * 44100));
}

// The headless sound set-up of the game: a simulated audio system on the virtual clock and a
// resource store of its own holding the audio-source template and a few clips.
class AudioStoreTest : public EngineTest {
  protected:
    AudioStoreTest() {
        Put("Shared/Prefabs/AudioSource.prefab",
            R"({"components": [{"type": "AudioSource", "playOnAwake": false, "spatialBlend": 1}]})");
        // 0.25 s, 0.5 s and 2 s at 8 kHz.
        WriteWav(store.path() / "Shared/UI/Sound/sound_click_ui.wav", 8000, 1, 2000);
        WriteWav(store.path() / "Scene/Battle/SceneSound/sound_win.wav", 8000, 1, 4000);
        WriteWav(store.path() / "Roles/03/Sound/sound_jump.wav", 8000, 1, 16000);
        Resources::SetRoot(store.path());
        engine().AddSystem(&audio);
        Frames(1);  // the audio system has seen the clock once
    }
    ~AudioStoreTest() override { engine().RemoveSystem(&audio); }

    void Put(const std::string& path, const std::string& text) {
        const std::filesystem::path file = store.path() / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

    // The nodes the pool has cloned so far (its node's children).
    size_t Clones(const AudioController& c) const { return c.node().childCount(); }

    TempDir store;
    AudioSystem audio;
};

}  // namespace rc::test
