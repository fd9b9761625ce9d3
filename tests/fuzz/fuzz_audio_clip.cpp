// Sound files of the store: their WAV and Ogg headers are read for the clip's rate,
// channels and length. Whatever the bytes, each reader gives a clip with a usable format
// and a finite length and no error line, or null with exactly one error line.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/audio/AudioClip.hpp"
#include "engine/platform/Log.hpp"
#include "tests/fuzz/FuzzFile.hpp"

namespace {

using namespace rc;

void Check(const char* kind, const std::shared_ptr<AudioClip>& clip, int errors) {
    if (!clip) {
        if (errors == 1) return;
        std::fprintf(stderr, "%s refused with %d error lines\n", kind, errors);
        std::abort();
    }
    if (errors != 0 || clip->channels() < 1 || clip->frequency() < 1 || clip->samples() < 0 ||
        !std::isfinite(clip->length()) || clip->length() < 0) {
        std::fprintf(stderr, "%s accepted: %d errors, %d channels, %d Hz, %d samples, %g s\n", kind,
                     errors, clip->channels(), clip->frequency(), clip->samples(),
                     static_cast<double>(clip->length()));
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (Log::SetConsoleEnabled(false), true);
    (void)quiet;
    static const fuzz::ScratchFolder folder("audio");
    const auto bytes = fuzz::Bytes(data, size);
    const auto wav = folder.Write("clip.wav", bytes);
    const auto ogg = folder.Write("clip.ogg", bytes);

    int before = Log::ErrorCount();
    const auto fromWav = AudioClip::FromWavFile(wav);
    Check("WAV", fromWav, Log::ErrorCount() - before);
    before = Log::ErrorCount();
    const auto fromOgg = AudioClip::FromOggFile(ogg);
    Check("Ogg", fromOgg, Log::ErrorCount() - before);
    return 0;
}
