/*
 * Turns the paths callers give into the extensionless form the store is addressed by, and builds
 * clip and font paths from their folders. The clip loaders end in the one-argument LoadAudio,
 * which hands Load a ".wav" path that StripExtension shortens again. No state is kept, so the
 * calls need no order.
 */
#include "framework/Resource/ResourceManager.hpp"

#include "framework/Utils/TextForm.hpp"

namespace rc {

namespace {

// Position of the extension's "." in the last segment, or npos when it has none.
size_t ExtensionDot(std::string_view path) {
    const size_t slash = path.rfind('/');
    const size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    const size_t dot = path.rfind('.');
    // A dot before the last segment belongs to a folder: in "v1.2/Coin" the dot is at 2 and
    // nameStart is 5, so there is no extension.
    if (dot == std::string_view::npos || dot < nameStart || dot + 1 == path.size())
        return std::string_view::npos;
    return dot;
}

std::string Join(std::string_view dir, std::string_view name) {
    if (dir.empty()) return std::string(name);
    std::string out(dir);
    if (!out.ends_with('/')) out += '/';
    return out + std::string(name);
}

}  // namespace

std::string ResourceManager::StripExtension(std::string_view resPath) {
    std::string path(resPath);
    const size_t dot = ExtensionDot(path);
    if (dot == std::string::npos) return path;
    const std::string extension = path.substr(dot);
    // The search resumes at the place of the cut, as the rest has moved up: "A.png/B.png" becomes
    // "A/B.png", then "A/B".
    for (size_t at = path.find(extension); at != std::string::npos; at = path.find(extension, at))
        path.erase(at, extension.size());
    return path;
}

std::shared_ptr<AudioClip> ResourceManager::LoadAudio(std::string_view path) {
    std::string clipPath(path);
    if (path.find('.') != std::string_view::npos) {
        const size_t slash = path.rfind('/');
        const std::string_view dir =
            slash == std::string_view::npos ? std::string_view{} : path.substr(0, slash);
        std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
        // Only the last extension goes: "a/b.c.mp3" gives the name "b.c".
        if (const size_t dot = name.rfind('.'); dot != std::string_view::npos)
            name = name.substr(0, dot);
        clipPath = Join(dir, name);
    }
    // The added ".wav" is what Load strips. Without it, Load would take the ".c" of "a/b.c" for an
    // extension and cut it off.
    return Load<AudioClip>(clipPath + ".wav");
}

std::shared_ptr<AudioClip> ResourceManager::LoadAudio(std::string_view audiosDir,
                                                      std::string_view audioName) {
    return LoadAudio(std::string(audiosDir) + "/" + std::string(audioName));
}

std::shared_ptr<AudioClip> ResourceManager::LoadUIAudio(std::string_view audioName) {
    return LoadAudio(uiSoundPath, audioName);
}

std::shared_ptr<AudioClip> ResourceManager::LoadBattleSceneAudio(std::string_view audioName) {
    return LoadAudio(battleSceneSoundPath, audioName);
}

std::shared_ptr<AudioClip> ResourceManager::LoadPetSceneAudio(int petId,
                                                              std::string_view audioName) {
    return LoadAudio(rolesPrefabsPath + "/" + IntToStringD(petId, 2) + "/Sound/" +
                     std::string(audioName));
}

std::shared_ptr<Font> ResourceManager::LoadFont(std::string_view languageType) {
    return Load<Font>(fontPath + "/" + std::string(languageType));
}

}  // namespace rc
