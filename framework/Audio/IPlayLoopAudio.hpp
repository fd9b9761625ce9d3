#pragma once

#include <memory>

#include "engine/audio/AudioClip.hpp"

namespace rc {

// Plays a sound over and over while something runs (an animated count) and stops it after.
class IPlayLoopAudio {
  public:
    virtual ~IPlayLoopAudio() = default;
    virtual std::shared_ptr<AudioClip> toPlayAudio() const = 0;
    virtual void setToPlayAudio(std::shared_ptr<AudioClip> value) = 0;
    virtual void PlayLoopAudio(const std::shared_ptr<AudioClip>& audio) = 0;
    virtual void StopLoopAudio(const std::shared_ptr<AudioClip>& audio) = 0;
};

}  // namespace rc
