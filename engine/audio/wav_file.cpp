/*
 * Builds a whole WAV image in memory, a 44-byte header followed by the samples, and passes it to
 * files::writeOutput in a single call.
 */
#include "engine/audio/wav_file.hpp"

#include "engine/core/log.hpp"
#include "engine/platform/files.hpp"

#include <system_error>

namespace tobbin {
namespace {

// Low byte first whatever the host's byte order, as RIFF wants: 44100 (0xAC44) goes out as 44 AC
// 00 00.
void put32(std::string& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((v >> shift) & 0xff));
}

void put16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>((v >> 8) & 0xff));
}

} // namespace

bool writeWav(const std::string& path, int sampleRate, const std::vector<std::int16_t>& samples) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::string bytes;
    bytes.reserve(44 + dataBytes);
    bytes += "RIFF";
    // Counts what follows this field, so the first 8 of the 44 header bytes are left out: 100
    // samples give 36 + 200 = 236.
    put32(bytes, 36 + dataBytes);
    bytes += "WAVEfmt ";
    put32(bytes, 16);
    put16(bytes, 1); // PCM
    put16(bytes, 1); // mono
    put32(bytes, static_cast<std::uint32_t>(sampleRate));
    put32(bytes, static_cast<std::uint32_t>(sampleRate) * 2);
    put16(bytes, 2);
    put16(bytes, 16);
    bytes += "data";
    put32(bytes, dataBytes);
    for (std::int16_t s : samples)
        put16(bytes, static_cast<std::uint16_t>(s));
    try {
        files::writeOutput(path, bytes);
        return true;
    } catch (const std::system_error& e) {
        log::errorf("Cannot write the sound file {}: {}", path, e.what());
        return false;
    }
}

} // namespace tobbin
