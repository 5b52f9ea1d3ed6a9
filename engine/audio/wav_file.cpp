#include "engine/audio/wav_file.hpp"

#include "engine/core/log.hpp"

#include <filesystem>
#include <fstream>

namespace tobbin {
namespace {

void put32(std::ofstream& out, std::uint32_t v) {
    const char b[4] = {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff),
                       static_cast<char>((v >> 16) & 0xff), static_cast<char>((v >> 24) & 0xff)};
    out.write(b, 4);
}

void put16(std::ofstream& out, std::uint16_t v) {
    const char b[2] = {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff)};
    out.write(b, 2);
}

} // namespace

bool writeWav(const std::string& path, int sampleRate, const std::vector<std::int16_t>& samples) {
    const std::string temp = path + ".part";
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (out) {
            out.write("RIFF", 4);
            put32(out, 36 + dataBytes);
            out.write("WAVEfmt ", 8);
            put32(out, 16);
            put16(out, 1); // PCM
            put16(out, 1); // mono
            put32(out, static_cast<std::uint32_t>(sampleRate));
            put32(out, static_cast<std::uint32_t>(sampleRate) * 2);
            put16(out, 2);
            put16(out, 16);
            out.write("data", 4);
            put32(out, dataBytes);
            for (std::int16_t s : samples)
                put16(out, static_cast<std::uint16_t>(s));
        }
        if (out.good()) {
            out.close();
            std::error_code ec;
            std::filesystem::rename(temp, path, ec);
            if (!ec)
                return true;
        }
    }
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    log::errorf("Cannot write the sound file {}", path);
    return false;
}

} // namespace tobbin
