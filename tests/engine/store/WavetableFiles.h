/*
 * Builds wavetable files in memory, in the scrambled "TVWT" format and as RIFF WAVE, from sample
 * lists and header fields the caller can bend. Small append helpers write the fields in file
 * order, and the sample converters supply the payload. The functions share no state; each returns
 * a finished byte image.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/TvwFormat.h"

namespace tonvaro::test {

// Byte images of wavetable files, well-formed unless a test bends a field.
struct WavetableBytes {
    // Low byte first: 0x1234 is appended as 0x34, 0x12. `put32` builds on this with the low half
    // first.
    static void put16(std::vector<uint8_t>& out, uint32_t v) {
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(v >> 8));
    }
    static void put32(std::vector<uint8_t>& out, uint32_t v) {
        put16(out, v & 0xFFFF);
        put16(out, v >> 16);
    }
    static void put(std::vector<uint8_t>& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

    static std::vector<uint8_t> floats(const std::vector<float>& samples) {
        std::vector<uint8_t> bytes(samples.size() * 4);
        if (!bytes.empty()) std::memcpy(bytes.data(), samples.data(), bytes.size());
        return bytes;
    }

    static std::vector<uint8_t> tvw(const std::vector<float>& samples, int waveLength, uint8_t seed0 = 0,
                                    uint8_t seed1 = 0, uint32_t version = tvw::kVersion) {
        std::vector<uint8_t> file;
        put(file, "TVWT");
        put32(file, version);
        put32(file, uint32_t(samples.size()));
        put16(file, uint32_t(waveLength));
        file.push_back(seed0);
        file.push_back(seed1);
        std::vector<uint8_t> payload = floats(samples);
        // Scrambled with the same two seed bytes that were just written to the header, so a reader
        // can find them there.
        tvw::scramblePayload(payload, seed0, seed1);
        file.insert(file.end(), payload.begin(), payload.end());
        return file;
    }

    struct Wav {
        uint16_t format = 3;  // 1 integer PCM, 3 float
        uint16_t channels = 1;
        uint16_t bits = 32;
        std::string clm = "<!>2048 00000000 wavetable test";
        bool withClm = true;
        std::vector<uint8_t> data{};
    };

    static std::vector<uint8_t> wav(const Wav& w) {
        std::vector<uint8_t> chunks;
        put(chunks, "fmt ");
        put32(chunks, 16);
        put16(chunks, w.format);
        put16(chunks, w.channels);
        put32(chunks, 44100);
        // Bytes per second: one channel of 32 bits gives 44100 * 4 = 176400.
        put32(chunks, 44100u * w.channels * w.bits / 8);
        put16(chunks, w.channels * w.bits / 8);
        put16(chunks, w.bits);
        if (w.withClm) {
            std::string text = w.clm + '\0';
            // RIFF chunks start at even offsets. The default text has 31 characters, 32 with its
            // terminator, and needs no padding; one more character makes 33, padded to 34, and the
            // size field counts the padding.
            if (text.size() % 2) text += '\0';
            put(chunks, "clm ");
            put32(chunks, uint32_t(text.size()));
            put(chunks, text);
        }
        put(chunks, "data");
        put32(chunks, uint32_t(w.data.size()));
        chunks.insert(chunks.end(), w.data.begin(), w.data.end());
        std::vector<uint8_t> file;
        put(file, "RIFF");
        // The size covers the "WAVE" tag, hence the 4, but not the eight bytes before it.
        put32(file, uint32_t(4 + chunks.size()));
        put(file, "WAVE");
        file.insert(file.end(), chunks.begin(), chunks.end());
        return file;
    }

    static std::vector<uint8_t> int16s(const std::vector<float>& samples) {
        std::vector<uint8_t> bytes;
        // Expects samples from -1 to 1. The cast cuts off the fraction, so 0.5 becomes 16383.
        for (float v : samples) put16(bytes, uint16_t(int16_t(v * 32767.0f)));
        return bytes;
    }
};

}  // namespace tonvaro::test
