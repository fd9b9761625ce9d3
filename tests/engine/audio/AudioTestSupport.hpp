/*
 * Helpers for the audio tests: the path of a stored fixture file, and a writer that makes small
 * WAVE files on the spot.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace rc::test {

inline std::filesystem::path AudioFixture(const std::string& name) {
    return std::filesystem::path(ROADCHASE_TEST_FIXTURES) / "audio" / name;
}

// Writes a 16-bit PCM WAVE file of a quiet sine, `frames` samples per channel.
inline void WriteWav(const std::filesystem::path& file, int frequency, int channels, int frames) {
    // Appends the low byte first, as WAVE fields and samples are little-endian whatever the
    // machine's own order.
    auto le = [](std::string& out, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    const uint32_t dataBytes = static_cast<uint32_t>(frames * channels * 2);
    std::string w = "RIFF";
    // The size counts what follows this field: 36 bytes of headers plus the samples.
    le(w, 36 + dataBytes, 4);
    w += "WAVEfmt ";
    le(w, 16, 4);
    le(w, 1, 2);  // PCM
    le(w, static_cast<uint32_t>(channels), 2);
    le(w, static_cast<uint32_t>(frequency), 4);
    le(w, static_cast<uint32_t>(frequency * channels * 2), 4);
    le(w, static_cast<uint32_t>(channels * 2), 2);
    le(w, 16, 2);
    w += "data";
    le(w, dataBytes, 4);
    for (int f = 0; f < frames; ++f) {
        const auto s = static_cast<int16_t>(8000 * std::sin(f * 0.06));
        for (int c = 0; c < channels; ++c) le(w, static_cast<uint16_t>(s), 2);
    }
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes at the end of the statement, so the file is complete when the
    // function returns.
    std::ofstream(file, std::ios::binary) << w;
}

}  // namespace rc::test
