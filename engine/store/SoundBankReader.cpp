/*
 * Decodes the bytes of a sound bank into a SoundBank in stages, each relying on the one before.
 * The RIFF header is checked, the chunk walk notes where the eight needed chunks lie, and only
 * then are presets, frames and sample headers built from them. The tables are views into the
 * caller's image. A stage refuses the bank by throwing Failure, which the public read turns into
 * null and an error text. Zones name samples by index, so those indexes are checked last, once the
 * headers are counted.
 */
#include "engine/store/SoundBankReader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <string_view>

namespace tonvaro {

namespace {

// Record sizes of the tables we read.
constexpr size_t kPresetHeaderSize = 38;
constexpr size_t kBagSize = 4;
constexpr size_t kGeneratorSize = 4;
constexpr size_t kInstrumentSize = 22;
constexpr size_t kSampleHeaderSize = 46;

// Generators.
constexpr uint16_t kStartLoopOffset = 2;
constexpr uint16_t kEndLoopOffset = 3;
constexpr uint16_t kInstrument = 41;
constexpr uint16_t kKeyRange = 43;
constexpr uint16_t kStartLoopCoarse = 45;
constexpr uint16_t kKeyNumber = 46;
constexpr uint16_t kInitialAttenuation = 48;
constexpr uint16_t kEndLoopCoarse = 50;
constexpr uint16_t kCoarseTune = 51;
constexpr uint16_t kFineTune = 52;
constexpr uint16_t kSampleID = 53;
constexpr uint16_t kSampleModes = 54;
constexpr uint16_t kOverridingRootKey = 58;

constexpr int32_t kMaxSampleRate = 1'000'000;
constexpr int32_t kMaxAttenuation = 1440;  // centibels; more is inaudible

struct Failure {
    std::string reason;
};

// Assembles the value byte by byte, so alignment and the host's byte order do not matter. Nothing
// is checked: at + 1 must lie inside bytes.
uint16_t u16(std::span<const uint8_t> bytes, size_t at) { return uint16_t(bytes[at] | bytes[at + 1] << 8); }
uint32_t u32(std::span<const uint8_t> bytes, size_t at) { return uint32_t(u16(bytes, at)) | uint32_t(u16(bytes, at + 2)) << 16; }
bool hasId(std::span<const uint8_t> bytes, size_t at, std::string_view id) {
    return std::memcmp(bytes.data() + at, id.data(), 4) == 0;
}

// A table chunk as a run of fixed-size records; a record that would reach
// past the chunk is not there.
struct Table {
    std::span<const uint8_t> bytes;
    size_t recordSize = 1;

    // Whole records only: 100 bytes of 38-byte records count as 2.
    size_t count() const { return bytes.size() / recordSize; }
    std::span<const uint8_t> record(size_t i) const { return bytes.subspan(i * recordSize, recordSize); }
};

// The records before the terminal record named `terminal`. Without one the
// last whole record serves as the terminal, since each record's ranges end
// at the next record's indexes.
size_t entriesBefore(const Table& table, std::string_view terminal) {
    for (size_t i = 0; i < table.count(); ++i) {
        const auto name = table.record(i).first(20);
        // A name may fill all 20 bytes without a closing zero, so its length is bounded here.
        if (std::string_view(reinterpret_cast<const char*>(name.data()), strnlen(reinterpret_cast<const char*>(name.data()), 20)) == terminal)
            return i;
    }
    return table.count() == 0 ? 0 : table.count() - 1;
}

// Indexes [from, to) stored at `offset` of records i and i + 1, held to
// `limit`; empty when they run backwards.
std::pair<size_t, size_t> rangeOf(const Table& table, size_t i, size_t offset, size_t limit) {
    if (i + 1 >= table.count()) return {0, 0};
    const size_t from = std::min<size_t>(u16(table.record(i), offset), limit);
    const size_t to = std::min<size_t>(u16(table.record(i + 1), offset), limit);
    // With a limit of 10, stored indexes 8 and 12 give [8, 10), and 7 followed by 3 gives the
    // empty [7, 7).
    return {from, std::max(from, to)};
}

// An empty optional means the chunk was not met, which differs from a chunk of zero bytes. A
// repeated chunk replaces the earlier one.
struct Chunks {
    std::optional<Table> phdr, pbag, pgen, inst, ibag, igen, shdr;
    std::optional<std::span<const uint8_t>> smpl;
};

// Walks the top-level lists and their sub-chunks, remembering the chunks
// we use. A chunk reaching past the list, the RIFF size or the file ends
// the walk there.
Chunks walkChunks(std::span<const uint8_t> image) {
    Chunks found;
    // The RIFF size leaves out the 8 bytes of id and size before it. Positions are 64-bit, so
    // adding a 32-bit size from the file cannot wrap.
    const uint64_t riffEnd = std::min<uint64_t>(uint64_t(u32(image, 4)) + 8, image.size());
    uint64_t list = 12;
    while (list + 12 <= riffEnd) {
        const uint64_t listEnd = list + 8 + u32(image, size_t(list + 4));
        // A list that claims to reach too far is still searched up to the end, so its whole chunks
        // are kept; the outer loop stops after it.
        const uint64_t end = std::min(listEnd, riffEnd);
        for (uint64_t sub = list + 12; sub + 8 <= end;) {
            const uint64_t dataEnd = sub + 8 + u32(image, size_t(sub + 4));
            if (dataEnd > end) return found;
            const auto data = image.subspan(size_t(sub + 8), size_t(dataEnd - sub - 8));
            auto table = [&](size_t recordSize) { return Table{data, recordSize}; };
            if (hasId(image, size_t(sub), "phdr")) found.phdr = table(kPresetHeaderSize);
            else if (hasId(image, size_t(sub), "pbag")) found.pbag = table(kBagSize);
            else if (hasId(image, size_t(sub), "pgen")) found.pgen = table(kGeneratorSize);
            else if (hasId(image, size_t(sub), "inst")) found.inst = table(kInstrumentSize);
            else if (hasId(image, size_t(sub), "ibag")) found.ibag = table(kBagSize);
            else if (hasId(image, size_t(sub), "igen")) found.igen = table(kGeneratorSize);
            else if (hasId(image, size_t(sub), "shdr")) found.shdr = table(kSampleHeaderSize);
            else if (hasId(image, size_t(sub), "smpl")) found.smpl = data;
            sub = dataEnd;
        }
        if (listEnd > riffEnd) break;
        list = listEnd;
    }
    return found;
}

// The gain is 10 to the power of -0.002 times the amount: 200 gives 10^-0.4, about 0.40. Negative
// amounts are held to 0, so the gain stays at or below 1.
float attenuationGain(int16_t centibels) {
    return float(std::pow(10.0, -0.002 * std::clamp<int32_t>(centibels, 0, kMaxAttenuation)));
}

// Builds presets and zones from the preset and instrument tables.
class PresetBuilder {
public:
    // Dereferences the optionals unchecked, so all six tables must have been found. Only
    // references are kept: chunks must outlive the builder.
    explicit PresetBuilder(const Chunks& chunks)
        : phdr_(*chunks.phdr), pbag_(*chunks.pbag), pgen_(*chunks.pgen), inst_(*chunks.inst), ibag_(*chunks.ibag),
          igen_(*chunks.igen) {}

    // Instruments are counted before any preset is built, because zonesOf turns away indexes from
    // instrumentCount_ up. The budgets are not refilled for a second call.
    std::vector<one_sf_preset> build() {
        const size_t count = entriesBefore(phdr_, "EOP");
        instrumentCount_ = entriesBefore(inst_, "EOI");
        std::vector<one_sf_preset> presets(count);
        for (size_t i = 0; i < count; ++i) buildPreset(i, presets[i]);
        return presets;
    }

private:
    // Charge before doing the work. A budget may reach exactly 0; only going below it refuses the
    // bank.
    void spend(int64_t& budget, int64_t amount, const char* what) {
        budget -= amount;
        if (budget < 0) throw Failure{std::string("The sound bank has too many ") + what};
    }

    // Each bag is read up to its first instrument generator, and that instrument's zones become
    // the preset's. The assignment replaces earlier zones and gain, so of several bags naming an
    // instrument the last one counts. A bag without one changes nothing.
    void buildPreset(size_t i, one_sf_preset& preset) {
        const auto header = phdr_.record(i);
        std::memcpy(preset.name, header.data(), sizeof preset.name);
        preset.presetNumber = int16_t(u16(header, 20));
        preset.bank = int16_t(u16(header, 22));
        const auto [firstBag, endBag] = rangeOf(phdr_, i, 24, pbag_.count());
        for (size_t bag = firstBag; bag < endBag; ++bag) {
            // Starts empty for each bag, so an attenuation does not carry into the next one. It
            // takes effect only when it stands before the instrument generator.
            std::optional<int16_t> attenuation;
            const auto [firstGen, endGen] = rangeOf(pbag_, bag, 0, pgen_.count());
            for (size_t g = firstGen; g < endGen; ++g) {
                spend(generatorBudget_, 1, "generators");
                const auto gen = pgen_.record(g);
                const uint16_t oper = u16(gen, 0);
                if (oper == kInitialAttenuation) attenuation = int16_t(u16(gen, 2));
                if (oper != kInstrument) continue;
                preset.zones = zonesOf(u16(gen, 2));
                preset.gain = attenuation ? attenuationGain(*attenuation) : 1.0f;
                break;
            }
        }
    }

    // Expands the instrument anew on each call, so many presets naming one large instrument
    // multiply the work; this is why the budgets span the whole bank. An index that names no
    // instrument gives no zones.
    std::vector<one_sf_zone> zonesOf(size_t instrument) {
        std::vector<one_sf_zone> zones;
        if (instrument >= instrumentCount_) return zones;
        const auto [firstBag, endBag] = rangeOf(inst_, instrument, 20, ibag_.count());
        // Charged before the reserve, so a refused bank does not claim the memory first.
        spend(zoneBudget_, int64_t(endBag - firstBag), "zones");
        zones.reserve(endBag - firstBag);
        for (size_t bag = firstBag; bag < endBag; ++bag) {
            const auto [firstGen, endGen] = rangeOf(ibag_, bag, 0, igen_.count());
            if (firstGen == endGen) continue;  // a bag without generators is no zone
            spend(generatorBudget_, int64_t(endGen - firstGen), "generators");
            zones.push_back(zoneOf(firstGen, endGen));
        }
        return zones;
    }

    // A later generator overwrites an earlier one of the same kind. The sample generator closes
    // the zone, and whatever follows it is ignored. Fields without a generator keep the defaults
    // of one_sf_zone.
    one_sf_zone zoneOf(size_t firstGen, size_t endGen) const {
        one_sf_zone zone;
        for (size_t g = firstGen; g < endGen; ++g) {
            const auto gen = igen_.record(g);
            const uint8_t low = gen[2], high = gen[3];
            const int16_t amount = int16_t(u16(gen, 2));
            switch (u16(gen, 0)) {
                case kKeyRange: zone.keyLow = low, zone.keyHigh = high; break;
                // Values from 128 up name no MIDI key and are stored as -1.
                case kOverridingRootKey: zone.rootKey = low >= 128 ? -1 : low; break;
                case kKeyNumber: zone.keyNumber = low; break;
                case kSampleModes: zone.sampleModes = low; break;
                // Only the low byte counts, read as signed: 0xFE gives -2.
                case kFineTune: zone.fineTune = int8_t(low); break;
                case kCoarseTune: zone.coarseTune = int8_t(low); break;
                case kInitialAttenuation: zone.gain = attenuationGain(amount); break;
                case kStartLoopOffset: zone.loopStartOffset = amount; break;
                case kEndLoopOffset: zone.loopEndOffset = amount; break;
                case kStartLoopCoarse: zone.loopStartCoarse = amount; break;
                case kEndLoopCoarse: zone.loopEndCoarse = amount; break;
                case kSampleID: zone.sampleIndex = u16(gen, 2); return zone;  // ends the zone
                default: break;
            }
        }
        return zone;
    }

    const Table &phdr_, &pbag_, &pgen_, &inst_, &ibag_, &igen_;
    size_t instrumentCount_ = 0;
    int64_t zoneBudget_ = SoundBankReader::kMaxZones;
    int64_t generatorBudget_ = SoundBankReader::kMaxGeneratorsWalked;
};

std::vector<int16_t> framesOf(std::span<const uint8_t> smpl) {
    std::vector<int16_t> frames(smpl.size() / 2);
    for (size_t i = 0; i < frames.size(); ++i) frames[i] = int16_t(u16(smpl, 2 * i));
    return frames;
}

// Clamps in 64 bits, so a stored 4,000,000,000 becomes high instead of turning negative. low must
// not exceed high.
int32_t heldTo(uint32_t value, int32_t low, int32_t high) {
    return int32_t(std::clamp<int64_t>(value, low, high));
}

// Sample headers with every position held inside the frames, so that no
// header can send a voice past them.
std::vector<one_sf_sample> samplesOf(const Table& shdr, int32_t frameCount) {
    std::vector<one_sf_sample> samples(entriesBefore(shdr, "EOS"));
    for (size_t i = 0; i < samples.size(); ++i) {
        const auto record = shdr.record(i);
        one_sf_sample& s = samples[i];
        std::memcpy(s.name, record.data(), sizeof s.name);
        // The order matters: each position is held between ones already fixed, so start,
        // loopStart, loopEnd and end never run backwards. With 1000 frames, start 900, end 1200
        // and a loop from 970 to 950 become start 900, end 1000 and a loop from 950 to 950.
        s.end = heldTo(u32(record, 24), 0, frameCount);
        s.start = heldTo(u32(record, 20), 0, s.end);
        s.loopEnd = heldTo(u32(record, 32), s.start, s.end);
        s.loopStart = heldTo(u32(record, 28), s.start, s.loopEnd);
        s.sampleRate = heldTo(u32(record, 36), 0, kMaxSampleRate);
        s.rootPitch = record[40];
        s.pitchCorrection = int8_t(record[41]);
    }
    return samples;
}

// Zones whose sample index names no header have no sample.
void dropMissingSamples(std::vector<one_sf_preset>& presets, size_t sampleCount) {
    for (one_sf_preset& preset : presets) {
        for (one_sf_zone& zone : preset.zones) {
            if (zone.sampleIndex >= 0 && size_t(zone.sampleIndex) >= sampleCount) zone.sampleIndex = -1;
        }
    }
}

std::unique_ptr<SoundBank> readChecked(std::span<const uint8_t> image) {
    // The id checks and the chunk walk read these 12 bytes without testing the length again.
    if (image.size() < 12) throw Failure{"The sound bank is shorter than its header"};
    if (!hasId(image, 0, "RIFF")) throw Failure{"The sound bank is not a RIFF file"};
    if (hasId(image, 8, "sfbx")) throw Failure{"Scrambled sound banks are not supported"};
    if (!hasId(image, 8, "sfbk")) throw Failure{"The file is not a sound bank"};

    const Chunks chunks = walkChunks(image);
    const std::pair<bool, const char*> required[] = {
        {bool(chunks.phdr), "phdr"}, {bool(chunks.pbag), "pbag"}, {bool(chunks.pgen), "pgen"},
        {bool(chunks.inst), "inst"}, {bool(chunks.ibag), "ibag"}, {bool(chunks.igen), "igen"},
        {bool(chunks.shdr), "shdr"}, {bool(chunks.smpl), "smpl"}};
    for (const auto& [present, id] : required) {
        if (!present) throw Failure{std::string("The sound bank lacks its \"") + id + "\" chunk or is truncated"};
    }
    // Sample positions are int32_t, so the frame count plus the padding must fit one; the cast
    // below relies on it.
    if (chunks.smpl->size() / 2 > size_t(INT32_MAX - SoundBank::kPaddingFrames))
        throw Failure{"The sound bank's sample data is too large"};

    std::vector<one_sf_preset> presets = PresetBuilder(chunks).build();
    std::vector<int16_t> frames = framesOf(*chunks.smpl);
    std::vector<one_sf_sample> samples = samplesOf(*chunks.shdr, int32_t(frames.size()));
    // Needs the final sample count, which leaves out the terminal header.
    dropMissingSamples(presets, samples.size());
    return std::make_unique<SoundBank>(std::move(presets), std::move(samples), std::move(frames));
}

}  // namespace

// error is empty after a success. Exceptions other than the two kinds caught here pass on to the
// caller.
std::unique_ptr<SoundBank> SoundBankReader::read(std::span<const uint8_t> image, std::string& error) {
    try {
        error.clear();
        return readChecked(image);
    } catch (const Failure& failure) {
        error = failure.reason;
    } catch (const std::bad_alloc&) {
        error = "The sound bank is too large to load";
    }
    return nullptr;
}

}  // namespace tonvaro
