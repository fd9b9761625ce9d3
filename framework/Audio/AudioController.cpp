#include "framework/Audio/AudioController.hpp"

#include "engine/core/Node.hpp"
#include "engine/core/Scene.hpp"

namespace rc {

Ref<AudioController> AudioController::_instance;

AudioController* AudioController::instance() {
    if (AudioController* live = _instance.get()) return live;
    Scene* scene = Scene::current();
    if (!scene) return nullptr;
    if (auto* found = scene->FindObjectOfType<AudioController>()) {
        _instance = found;
        return found;
    }
    Node* node = Node::Create("AudioController");
    if (!node) return nullptr;
    return node->AddComponent<AudioController>();
}

void AudioController::Awake() {
    if (!_instance) _instance = this;
}

void AudioController::SetMusic(bool isOn) {
    MusicOn = isOn;
}

void AudioController::SetSound(bool isOn) {
    SoundOn = isOn;
}

}  // namespace rc
