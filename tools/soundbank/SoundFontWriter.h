/*
 * Turns a description of samples, instruments and presets into the complete bytes of a sound bank,
 * held in memory. Callers fill a Bank whose parts refer to each other by position in its vectors,
 * and write() lays them out as flat tables. It walks the samples, then the instruments, then the
 * presets, with running counters that link each table to the next. The finished tables are wrapped
 * from the inside out, because a chunk's size stands before its body.
 */
#pragma once

// Writes a plain RIFF "sfbk" sound bank: presets made of bags of generators
// (each bag that plays ends with an instrument generator), instruments made
// of zones of generators (each sounding zone ends with a sample ID), and
// 16-bit mono samples. Used by the factory bank generator and by tests that
// build small banks with chosen edge cases.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace tonvaro::soundfont {

// The meaning of amount depends on oper: an index, a key, a flag or two packed bytes. Negative
// amounts are stored as their 16-bit two's complement.
struct Generator {
    uint16_t oper;
    uint16_t amount;
};

// Generators named by their numbers.
enum : uint16_t {
    kStartLoopOffset = 2,
    kEndLoopOffset = 3,
    kInstrumentGen = 41,
    kKeyRange = 43,
    kStartLoopCoarse = 45,
    kKeyNumber = 46,
    kInitialAttenuation = 48,
    kEndLoopCoarse = 50,
    kCoarseTune = 51,
    kFineTune = 52,
    kSampleID = 53,
    kSampleModes = 54,
    kOverridingRootKey = 58,
};

// The low key goes in the low byte and the high key in the high byte: 44 to 59 becomes 0x3B2C. The
// format wants a key range first in its zone.
inline Generator keyRange(int low, int high) { return {kKeyRange, uint16_t(low | high << 8)}; }
inline Generator rootKey(int key) { return {kOverridingRootKey, uint16_t(key)}; }
inline Generator sampleId(int index) { return {kSampleID, uint16_t(index)}; }
inline Generator instrument(int index) { return {kInstrumentGen, uint16_t(index)}; }
inline Generator attenuation(int centibels) { return {kInitialAttenuation, uint16_t(centibels)}; }
inline Generator looping() { return {kSampleModes, 1}; }

struct Sample {
    std::string name;
    std::vector<int16_t> frames;
    uint32_t rate = 44100;
    uint8_t rootPitch = 60;
    int8_t pitchCorrection = 0;
    uint32_t loopStart = 0, loopEnd = 0;  // frames into this sample
};

using Zone = std::vector<Generator>;

struct Instrument {
    std::string name;
    std::vector<Zone> zones;
};

struct Preset {
    std::string name;
    uint16_t number = 0;
    uint16_t bank = 0;
    std::vector<Zone> bags;
};

// sampleId() and instrument() hold positions in these vectors, so removing or reordering entries
// silently redirects the zones that use them.
struct Bank {
    std::string name = "Tonvaro";
    std::vector<Sample> samples;
    std::vector<Instrument> instruments;
    std::vector<Preset> presets;
};

namespace detail {

class Bytes {
public:
    std::vector<uint8_t> data;

    void u8(uint8_t v) { data.push_back(v); }
    // Shifts give little-endian order on any host: 0x1234 is stored as 34 12.
    void u16(uint16_t v) { u8(uint8_t(v)), u8(uint8_t(v >> 8)); }
    void u32(uint32_t v) { u16(uint16_t(v)), u16(uint16_t(v >> 16)); }
    // The identifier must have at least four characters; any beyond that are ignored.
    void id(std::string_view fourCC) { data.insert(data.end(), fourCC.begin(), fourCC.begin() + 4); }
    void name20(std::string_view text) {
        char field[20] = {};
        // At most 19 characters are copied, so the field always ends in a zero and each record
        // keeps its fixed size.
        std::memcpy(field, text.data(), std::min<size_t>(text.size(), 19));
        data.insert(data.end(), field, field + 20);
    }
    void append(const Bytes& other) { data.insert(data.end(), other.data.begin(), other.data.end()); }

    // A chunk: identifier, size, body (padded to an even size).
    void chunk(std::string_view fourCC, const Bytes& body) {
        id(fourCC);
        u32(uint32_t(body.data.size()));
        append(body);
        // The padding byte is not counted in the size: a body of 5 bytes records 5 but takes 14
        // with its header.
        if (body.data.size() % 2) u8(0);
    }
    void list(std::string_view type, const Bytes& body) {
        Bytes inner;
        inner.id(type);
        inner.append(body);
        chunk("LIST", inner);
    }
};

constexpr uint32_t kGuardFrames = 46;  // silence after each sample

}  // namespace detail

inline std::vector<uint8_t> write(const Bank& bank) {
    using detail::Bytes;
    Bytes info, smpl, phdr, pbag, pmod, pgen, inst, ibag, imod, igen, shdr;

    Bytes version;
    version.u16(2), version.u16(1);
    info.chunk("ifil", version);
    Bytes engine, title;
    engine.data.assign({'E', 'M', 'U', '8', '0', '0', '0', 0});
    info.chunk("isng", engine);
    title.data.assign(bank.name.begin(), bank.name.end());
    // An odd length gains one zero and an even length two: 7 characters become 8 bytes, 8 become
    // 10.
    title.data.resize(title.data.size() / 2 * 2 + 2, 0);  // NUL-terminated, even
    info.chunk("INAM", title);

    for (const Sample& s : bank.samples) {
        // Taken before this sample is appended, and counted in frames, not bytes. After a first
        // sample of 1000 frames the next one starts at 1046.
        const uint32_t start = uint32_t(smpl.data.size() / 2);
        for (int16_t f : s.frames) smpl.u16(uint16_t(f));
        for (uint32_t i = 0; i < detail::kGuardFrames; ++i) smpl.u16(0);
        shdr.name20(s.name);
        shdr.u32(start);
        shdr.u32(start + uint32_t(s.frames.size()));
        // The loop points become positions in the shared sample data.
        shdr.u32(start + s.loopStart);
        shdr.u32(start + s.loopEnd);
        shdr.u32(s.rate);
        shdr.u8(s.rootPitch);
        shdr.u8(uint8_t(s.pitchCorrection));
        shdr.u16(0);
        shdr.u16(1);  // mono
    }
    // The tables end with a closing record of the same size as the others, here 20 + 26 = 46
    // bytes.
    shdr.name20("EOS");
    for (int i = 0; i < 26; ++i) shdr.u8(0);

    auto writeBags = [](const std::vector<Zone>& zones, Bytes& bags, Bytes& gens, uint16_t& bagIndex,
                        uint16_t& genIndex) {
        for (const Zone& zone : zones) {
            // A bag stores only where its generators begin; they end where the next bag begins.
            // The counters have 16 bits, so instruments and presets may each use at most 65535
            // generators.
            bags.u16(genIndex), bags.u16(0);
            for (const Generator& g : zone) gens.u16(g.oper), gens.u16(g.amount), ++genIndex;
            ++bagIndex;
        }
    };
    uint16_t bagIndex = 0, genIndex = 0;
    for (const Instrument& i : bank.instruments) {
        inst.name20(i.name);
        inst.u16(bagIndex);
        writeBags(i.zones, ibag, igen, bagIndex, genIndex);
    }
    // The closing records carry the final counts, which mark the end of the last real instrument
    // and the last real zone.
    inst.name20("EOI"), inst.u16(bagIndex);
    ibag.u16(genIndex), ibag.u16(0);
    igen.u32(0);
    // Presets have bag and generator tables of their own, so counting starts again.
    bagIndex = genIndex = 0;
    for (const Preset& p : bank.presets) {
        phdr.name20(p.name);
        phdr.u16(p.number), phdr.u16(p.bank), phdr.u16(bagIndex);
        phdr.u32(0), phdr.u32(0), phdr.u32(0);
        writeBags(p.bags, pbag, pgen, bagIndex, genIndex);
    }
    phdr.name20("EOP");
    phdr.u16(0), phdr.u16(0), phdr.u16(bagIndex);
    phdr.u32(0), phdr.u32(0), phdr.u32(0);
    pbag.u16(genIndex), pbag.u16(0);
    pgen.u32(0);
    // No modulators are used, so each of these tables holds just its empty 10-byte closing record.
    for (int i = 0; i < 10; ++i) pmod.u8(0), imod.u8(0);

    Bytes sdta, pdta;
    sdta.chunk("smpl", smpl);
    // The format fixes the order of these nine chunks.
    pdta.chunk("phdr", phdr), pdta.chunk("pbag", pbag), pdta.chunk("pmod", pmod), pdta.chunk("pgen", pgen);
    pdta.chunk("inst", inst), pdta.chunk("ibag", ibag), pdta.chunk("imod", imod), pdta.chunk("igen", igen);
    pdta.chunk("shdr", shdr);
    Bytes form;
    form.id("sfbk");
    form.list("INFO", info);
    form.list("sdta", sdta);
    form.list("pdta", pdta);
    Bytes riff;
    riff.chunk("RIFF", form);
    return riff.data;
}

}  // namespace tonvaro::soundfont
