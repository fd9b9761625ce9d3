#pragma once

#include <memory>
#include <utility>

#include "framework/Audio/IPlayLoopAudio.hpp"

namespace rc {

// The loop sound of animated number displays: the numbers count in silence, so it keeps
// the clip it is given and plays nothing.
class NumShowAudioPlay : public IPlayLoopAudio {
  public:
    std::shared_ptr<AudioClip> toPlayAudio() const override { return m_ToPlayAudio; }
    void setToPlayAudio(std::shared_ptr<AudioClip> value) override {
        m_ToPlayAudio = std::move(value);
    }
    void PlayLoopAudio(const std::shared_ptr<AudioClip>& /*audio*/) override {}
    void StopLoopAudio(const std::shared_ptr<AudioClip>& /*audio*/) override {}

  private:
    std::shared_ptr<AudioClip> m_ToPlayAudio;
};

}  // namespace rc
