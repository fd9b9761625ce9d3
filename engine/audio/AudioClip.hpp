#pragma once

#include <filesystem>
#include <memory>
#include <utility>

#include "engine/core/Asset.hpp"

namespace rc {

// A sound of the resource store (.wav or Ogg Vorbis .ogg). The store knows it by the facts
// of its header: how long it plays, its sample rate, its channels and its length in
// samples; playback reads the file itself (`file`).
class AudioClip : public Asset {
  public:
    AudioClip(float length, int frequency, int channels, int samples)
        : length_(length), frequency_(frequency), channels_(channels), samples_(samples) {}
    // Defined in the .cpp, which also registers the store's loader for .wav and .ogg files
    // (a path with both plays the .wav): whoever uses the type links that file, so the
    // loader is always there.
    ~AudioClip() override;

    // Seconds.
    float length() const { return length_; }
    // Samples per second.
    int frequency() const { return frequency_; }
    int channels() const { return channels_; }
    // Samples per channel.
    int samples() const { return samples_; }
    // The file the sound is decoded from when it is really played; empty for a clip made
    // in code, which then plays silently for its length.
    const std::filesystem::path& file() const { return file_; }
    void setFile(std::filesystem::path file) { file_ = std::move(file); }

    // Reads the header of a RIFF/WAVE file ("fmt " and "data" chunks). Null, with one error
    // line naming the file and the fault, when it is not a usable WAVE file.
    static std::shared_ptr<AudioClip> FromWavFile(const std::filesystem::path& file);
    // Reads an Ogg Vorbis file: channels and rate from the first logical stream's
    // identification header, the length from the last granule position of that stream
    // (the samples it decodes to). Null, with one error line, when it is not a usable Ogg
    // Vorbis file.
    static std::shared_ptr<AudioClip> FromOggFile(const std::filesystem::path& file);

  private:
    float length_;
    int frequency_;
    int channels_;
    int samples_;
    std::filesystem::path file_;
};

}  // namespace rc
