#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/Resources.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/text/Font.hpp"
#include "framework/Utils/GameDebug.hpp"

namespace rc {

// Loads every asset of the game by store path (panels, maps, effects, clips, fonts). The
// store is addressed without extension, so the path is normalised first; a missing asset
// gives null after a "Load failed" line on the highlighted debug channel. Callers
// instantiate what they load; nothing is pooled here (the store itself caches).
class ResourceManager {
  public:
    static inline const std::string blackSceneLoadingAnimPath =
        "Scene/Common/UI/BlackSceneLoadingAnimPath.prefab";
    static inline const std::string sceneLoadingAnimPath =
        "Scene/Common/UI/NormalSceneLoadingAnim/NormalSceneLoadingAnim.prefab";
    static inline const std::string mainSceneUIChangeAnimPath =
        "Scene/Common/UI/MainSceneUIChangeAnim.prefab";
    // Tried by the splash and never found.
    static inline const std::string fakeLoadingAnimPath = "";
    static inline const std::string battleUIPath = "Scene/Battle/UI/BattleUI/BattleUI";
    static inline const std::string audioSourceTemPath = "Shared/Prefabs/AudioSource.prefab";
    static inline const std::string homeSceneMusic = "Music/mq_home_01";
    static inline const std::string battleSceneMusic = "Music/mq_battle_01";
    static inline const std::string uiSoundPath = "Shared/UI/Sound";
    static inline const std::string battleSceneSoundPath = "Scene/Battle/SceneSound";
    static inline const std::string rolesPrefabsPath = "Roles";
    static inline const std::string fontPath = "Font";

    template <class T>
    static std::shared_ptr<T> Load(std::string_view resPath) {
        return Load<T>(resPath, false, false);
    }

    // Null when usePool is set (there is no pooled loading) and, without a log line, for a
    // project-folder path (one containing "Assets"). Otherwise the path's extension is
    // removed wherever its text occurs in the path and the asset of type T is loaded; a miss
    // logs "Load failed  filePath: " and the path. `clear` has no effect.
    template <class T>
    static std::shared_ptr<T> Load(std::string_view resPath, bool usePool, bool clear) {
        (void)clear;
        if (usePool) return nullptr;
        if (resPath.find("Assets") != std::string_view::npos) return nullptr;
        const std::string path = StripExtension(resPath);
        std::shared_ptr<T> asset = Resources::Load<T>(path);
        if (!asset) GameDebug::LogShowy("Load failed  filePath: " + path);
        return asset;
    }

    // Appends ".prefab" unless the path ends with it, then Load.
    template <class T>
    static std::shared_ptr<T> LoadPrefab(std::string_view assetPath) {
        std::string path(assetPath);
        if (!path.ends_with(".prefab")) path += ".prefab";
        return Load<T>(path);
    }

    // Any extension of the file name is replaced by ".wav", which Load takes off again.
    static std::shared_ptr<AudioClip> LoadAudio(std::string_view path);
    static std::shared_ptr<AudioClip> LoadAudio(std::string_view audiosDir,
                                                std::string_view audioName);
    static std::shared_ptr<AudioClip> LoadUIAudio(std::string_view audioName);
    static std::shared_ptr<AudioClip> LoadBattleSceneAudio(std::string_view audioName);
    // From "Roles/<petId, two digits at least>/Sound/".
    static std::shared_ptr<AudioClip> LoadPetSceneAudio(int petId, std::string_view audioName);
    // "Font/" + the language's name.
    static std::shared_ptr<Font> LoadFont(std::string_view languageType);

    // The path with its extension (from the last "." of the last segment, when that "." is
    // not the final character) deleted wherever that text occurs: "A/B.prefab" -> "A/B".
    static std::string StripExtension(std::string_view resPath);
};

}  // namespace rc
