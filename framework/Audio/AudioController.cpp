/*
 * Plays sounds and music through one controller per engine. The short Play forms and the named
 * sounds all end in the six-argument Play, which checks the switches, finds a source and starts
 * it. Sources taken from the pool are listed in activeList, and LateUpdate gives them back through
 * Stop once they no longer play. The current music source is the exception: Stop silences it but
 * leaves it in place, so it can be started again until other music replaces it.
 */
#include "framework/Audio/AudioController.hpp"

#include <algorithm>

#include "engine/assets/Prefab.hpp"
#include "engine/core/Node.hpp"
#include "engine/core/Scene.hpp"
#include "engine/platform/Context.hpp"
#include "framework/Resource/ResourceManager.hpp"
#include "framework/Utils/GameDebug.hpp"

namespace rc {

namespace {

// The controller every sound goes through: one per engine, as each engine has its scene.
struct Instance {
    Ref<AudioController> controller;
};

Ref<AudioController>& Current() {
    return Context::Current<Instance>().controller;
}

}  // namespace

// Tries the cached handle, then the scene, then creates a controller, whose Awake fills the handle
// if it is still empty. Without a current scene the result is null, so callers have to check.
AudioController* AudioController::instance() {
    Ref<AudioController>& current = Current();
    if (AudioController* live = current.get()) return live;
    Scene* scene = Scene::current();
    if (!scene) return nullptr;
    if (auto* found = scene->FindObjectOfType<AudioController>()) {
        current = found;
        return found;
    }
    Node* node = Node::Create("AudioController");
    if (!node) return nullptr;
    return node->AddComponent<AudioController>();
}

void AudioController::Awake() {
    // A second controller waking in the same engine leaves a live holder in place.
    if (Ref<AudioController>& current = Current(); !current) current = this;
    pool = node().AddComponent<Pool>();
    pool->SetTemplate(ResourceManager::Load<Prefab>(ResourceManager::audioSourceTemPath));
}

void AudioController::LateUpdate() {
    // A copy: Stop takes sources out of the list.
    const std::vector<Ref<AudioSource>> active = activeList;
    for (const Ref<AudioSource>& source : active)
        if (AudioSource* s = source.get(); s && !s->isPlaying()) Stop(s);
    // Sources destroyed from outside are passed over by the loop above, so their empty handles are
    // cleared here.
    std::erase_if(activeList, [](const Ref<AudioSource>& s) { return !s; });
}

void AudioController::OnApplicationPause(bool paused) {
    if (paused) return;
    if (AudioSource* music = musicSource.get(); music && MusicOn) music->Play();
}

AudioSource* AudioController::Play(const std::shared_ptr<AudioClip>& clip, const Vec3& pos,
                                   bool loop, AudioSource* source, bool isMusic, float volume) {
    if (!clip) {
        GameDebug::LogError("clip null！");
        return nullptr;
    }
    // A request made while its switch is off is refused, not kept for later; the caller gets null.
    if (isMusic ? !MusicOn : !SoundOn) return nullptr;

    // A source supplied by the caller is not added to activeList, so LateUpdate does not collect
    // it and stopping by clip does not find it.
    const bool pooled = source == nullptr;
    if (pooled) {
        Node* go = pool ? pool->Gen() : nullptr;
        source = go ? go->GetComponent<AudioSource>() : nullptr;
        if (!source) {
            if (go) pool->Recycle(go);
            GameDebug::LogError("AudioController: the pool gives no audio source");
            return nullptr;
        }
    }

    source->node().setPosition(pos);
    source->setVolume(volume);
    // Asking again for a loop that already runs on this source updates position and volume without
    // starting the clip over.
    const bool runningLoop = source->clip() == clip && source->loop() && source->isPlaying();
    if (!runningLoop) {
        source->setClip(clip);
        source->setLoop(loop);
        source->node().SetActive(true);
        source->Play();
    }
    if (pooled) activeList.emplace_back(source);

    if (isMusic) {
        // The same source asked to play music again keeps playing: stopping the previous
        // music would silence the request itself.
        if (AudioSource* previous = musicSource.get(); previous && previous != source)
            Stop(previous);
        // Set after Stop(previous): there the old source still counts as the music and is merely
        // silenced. From here on it is an ordinary stopped source, which the next LateUpdate
        // returns to the pool if it came from there.
        musicSource = source;
    }
    return source;
}

AudioSource* AudioController::Play(const std::shared_ptr<AudioClip>& clip) {
    return Play(clip, node().position(), false, nullptr, false, 1);
}

AudioSource* AudioController::Play(const std::shared_ptr<AudioClip>& clip, const Vec3& pos) {
    return Play(clip, pos, false, nullptr, false, 1);
}

AudioSource* AudioController::Play(const std::shared_ptr<AudioClip>& clip, const Vec3& pos,
                                   float volume) {
    return Play(clip, pos, false, nullptr, false, volume);
}

AudioSource* AudioController::Play(const std::shared_ptr<AudioClip>& clip, bool loop) {
    return Play(clip, node().position(), loop, nullptr, false, 1);
}

AudioSource* AudioController::PlayUISound(std::string_view audio, float volume) {
    return PlayUISound(audio, false, volume);
}

AudioSource* AudioController::PlayUISound(std::string_view audio, bool loop, float volume) {
    return Play(ResourceManager::LoadUIAudio(audio), node().position(), loop, nullptr, false,
                volume);
}

AudioSource* AudioController::PlayBattleSound(std::string_view audio, const Vec3& position,
                                              float volume) {
    return PlayBattleSound(audio, position, false, volume);
}

AudioSource* AudioController::PlayBattleSound(std::string_view audio, const Vec3& position,
                                              bool loop, float volume) {
    return Play(ResourceManager::LoadBattleSceneAudio(audio), position, loop, nullptr, false,
                volume);
}

AudioSource* AudioController::PlayPetSound(int petId, std::string_view audio, const Vec3& position,
                                           float volume) {
    return Play(ResourceManager::LoadPetSceneAudio(petId, audio), position, false, nullptr, false,
                volume);
}

void AudioController::Stop(AudioSource* audioSource) {
    if (!audioSource) return;
    audioSource->Stop();
    if (musicSource == audioSource) return;
    audioSource->setVolume(1);
    std::erase_if(activeList,
                  [audioSource](const Ref<AudioSource>& s) { return !s || s == audioSource; });
    // The pool takes back only what it handed out, so a caller's own source keeps its node.
    if (Pool* p = pool.get()) p->Recycle(&audioSource->node());
}

// Compares clip objects, not names, and stops the oldest match: with the same clip on two sources,
// the second plays on. Stop(source) alters activeList, so the iterator must not be used
// afterwards.
void AudioController::Stop(const std::shared_ptr<AudioClip>& clip) {
    if (!clip) return;
    const auto playing =
        std::find_if(activeList.begin(), activeList.end(),
                     [&clip](const Ref<AudioSource>& s) { return s && s->clip() == clip; });
    if (playing != activeList.end()) Stop(playing->get());
}

void AudioController::StopBattleSound(std::string_view audio) {
    // Finds the sound if the loader returns the same clip object that was started, since the
    // search compares pointers.
    Stop(ResourceManager::LoadBattleSceneAudio(audio));
}

void AudioController::StopAllMusic() {
    Stop(musicSource.get());
}

void AudioController::PauseMusic() {
    if (AudioSource* music = musicSource.get(); music && MusicOn) music->Pause();
}

void AudioController::ResumeMusic() {
    if (AudioSource* music = musicSource.get(); music && MusicOn) music->Play();
}

void AudioController::SetMusicSpeed(float speed) {
    if (AudioSource* music = musicSource.get()) music->setPitch(speed);
}

// Setting the same value twice does not restart the music. Switching on plays the source that was
// current when it was switched off; music asked for in between was refused by Play and does not
// appear.
void AudioController::SetMusic(bool isOn) {
    if (isOn != MusicOn) {
        if (AudioSource* music = musicSource.get()) {
            if (isOn)
                music->Play();
            else
                music->Stop();
        }
    }
    MusicOn = isOn;
}

void AudioController::SetSound(bool isOn) {
    // Checked when a sound is requested; those already running are not cut off.
    SoundOn = isOn;
}

}  // namespace rc
