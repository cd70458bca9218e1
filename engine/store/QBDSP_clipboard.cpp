// The part and bar clipboards: one part or one bar of the sounding bank as a
// dictionary, and pasting such a dictionary back. The front panel, undo and
// part presets use them on the main thread; steps being rewritten carry busy
// marks so that the render thread skips them meanwhile.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "engine/core/PartParameterNumbers.h"
#include "engine/core/PartTypes.h"
#include "engine/core/QBDSP.h"
#include "engine/core/QBParameters.h"
#include "engine/render/QBATM.h"
#include "engine/store/BuiltInWavetable.h"
#include "engine/store/PartLabel.h"
#include "engine/store/SampleCache.h"
#include "engine/store/StepBlocks.h"

namespace tonvaro {

namespace {

constexpr int kBars = kStepsPerPart / 16;
constexpr std::size_t kPastedLabelBytes = 9;

// What a part-preset load leaves alone: the part's sequencing and grouping.
constexpr std::array<std::string_view, 16> kSequencingKeys{"SHF", "NTL", "VEL", "COL", "MUT", "LST", "GRO", "GRV",
                                                           "GRT", "RNV", "VPD", "MGR", "EGR", "MCR", "MCN", "MCS"};

bool isBar(int32_t bar) { return bar >= 0 && bar < kBars; }
bool isSequencingKey(std::string_view key) {
    return std::find(kSequencingKeys.begin(), kSequencingKeys.end(), key) != kSequencingKeys.end();
}

int64_t truncated(float value) {
    if (!std::isfinite(value)) return 0;
    return int64_t(std::clamp(double(value), -9.0e18, 9.0e18));
}

// An integer entry exactly (a preset id has bits beyond a double's
// precision); a real one truncated toward zero.
std::optional<int64_t> integerEntry(const plist::Dictionary& d, const std::string& key) {
    auto it = d.find(key);
    if (it == d.end()) return std::nullopt;
    if (auto integer = it->second.integer()) return integer;
    auto number = it->second.number();
    if (!number || !std::isfinite(*number) || std::fabs(*number) > 9.0e18) return std::nullopt;
    return int64_t(*number);
}

// [code, steps as little-endian 16-bit values] for every used track.
plist::Array exportTracks(const QBATM& automator) {
    plist::Array tracks;
    int32_t code = 0, index = 0;
    std::span<const uint16_t> steps;
    while (automator.exportTrack(code, steps, index)) {
        if (steps.empty()) continue;
        tracks.emplace_back(plist::Array{int64_t(code), plist::Data(QBATM::stepsToBytes(steps))});
    }
    return tracks;
}

struct TrackEntry {
    int32_t code;
    std::array<uint16_t, kStepsPerPart> steps;
};

// The [code, steps] entries of an "Auto", "A%d" or "MA" array that hold an
// integer code and a whole number of 16-bit steps; steps past the data are unset.
std::vector<TrackEntry> importTracks(const plist::Value* value) {
    std::vector<TrackEntry> entries;
    const plist::Array* tracks = value ? value->array() : nullptr;
    if (!tracks) return entries;
    for (const plist::Value& track : *tracks) {
        const plist::Array* pair = track.array();
        if (!pair || pair->size() != 2) continue;
        auto code = (*pair)[0].integer();
        const plist::Data* bytes = (*pair)[1].data();
        if (!code || *code <= 0 || *code > 0x7FFF || !bytes || bytes->size() % 2 != 0) continue;
        TrackEntry entry{int32_t(*code), {}};
        for (std::size_t s = 0; s < entry.steps.size() && 2 * s + 1 < bytes->size(); ++s)
            entry.steps[s] = uint16_t((*bytes)[2 * s] | (*bytes)[2 * s + 1] << 8);
        entries.push_back(entry);
    }
    return entries;
}

void loadBarOfTracks(QBATM& automator, const std::vector<TrackEntry>& tracks, int32_t fromBar, int32_t toBar) {
    for (const TrackEntry& track : tracks)
        automator.loadTrack1BarOnly(track.code, std::span(track.steps).subspan(std::size_t(16 * fromBar), 16), toBar);
}

// Copies step records into a part while its steps are marked busy.
void writeSteps(one_note* target, std::span<const one_note> steps) {
    for (std::size_t s = 0; s < steps.size(); ++s) target[s].busy = true;
    for (std::size_t s = 0; s < steps.size(); ++s) {
        one_note step = steps[s];
        step.busy = true;
        target[s] = step;
    }
    for (std::size_t s = 0; s < steps.size(); ++s) target[s].busy = false;
}

// "N" or "A" followed by a part number 0-15 in decimal digits.
std::optional<int> partNumberAfter(std::string_view key, char letter) {
    if (key.size() < 2 || key.size() > 3 || key[0] != letter) return std::nullopt;
    int part = 0;
    for (char c : key.substr(1)) {
        if (c < '0' || c > '9') return std::nullopt;
        part = part * 10 + (c - '0');
    }
    if (key.size() == 3 && key[1] == '0') return std::nullopt;
    return part < kParts ? std::optional<int>(part) : std::nullopt;
}

// The sample, slices, preset id and sound parameters of a part dictionary;
// `keepSequencing` leaves the part's sequencing and grouping keys alone.
void pasteSound(QBDSP& e, const plist::Dictionary& d, int p, bool keepSequencing) {
    one_part_param& part = e.partRecord(p);
    e.sampleCache->releaseSample(part.sample);
    part.sample = nullptr;
    if (auto it = d.find("smp"); it != d.end() && it->second.data())
        part.sample = e.sampleCache->openSampleByHash(*it->second.data());
    if (auto it = d.find("sfo"); it != d.end() && it->second.string()) {
        const std::string& folder = *it->second.string();
        // A built-in wavetable the pool no longer holds comes again from the bundle.
        if (!part.sample)
            if (auto file = builtinwavetable::bundleFile(folder)) e.importSample(p, file->string(), folder);
        if (part.sample) e.sampleCache->setSampleFolder(part.sample, folder);
    }
    if (auto it = d.find("Slices"); it != d.end())
        if (auto slices = readSliceBlock(&it->second)) std::copy(slices->begin(), slices->end(), part.slices);
    part.presetID = uint64_t(integerEntry(d, "pid").value_or(0));

    for (const auto& [key, value] : d) {
        const one_parameter* row = key.size() == 3 ? partParameterByKey(key) : nullptr;
        auto number = value.number();
        if (!row || !number || !std::isfinite(*number)) continue;
        if (keepSequencing && isSequencingKey(key)) continue;
        e.safeSetParameter(partParamAddress(p, row->number), float(*number));
    }
    // A wavetable part needs its table: without one it becomes a sample part.
    if (part.partParameterValues[kPartType] == float(kWavetablePartType) && !part.sample)
        e.safeSetParameter(partParamAddress(p, kPartType), float(kSamplePartType));
}

// All 128 steps and the automation; the automation is replaced by the
// dictionary's, or cleared for an entire part.
void pasteAllSteps(QBDSP& e, const plist::Dictionary& d, int p, bool entirePart) {
    one_part_param& part = e.partRecord(p);
    if (auto notes = d.find("Notes"); notes != d.end())
        if (auto steps = readStepBlock(&notes->second, kStepsPerPart)) writeSteps(part.notes, *steps);
    auto automation = d.find("Auto");
    if (entirePart || automation != d.end()) part.automator->clear();
    if (automation == d.end()) return;
    for (const TrackEntry& track : importTracks(&automation->second))
        part.automator->loadTrack(track.code, track.steps);
}

// The bar the dictionary was copied from, into the current bar; nothing
// when the dictionary does not say which bar that was.
void pasteOneBar(QBDSP& e, const plist::Dictionary& d, int p) {
    const std::optional<int64_t> copiedBar = integerEntry(d, "curPage");
    const int32_t toBar = e.curPage;
    if (!copiedBar || !isBar(int32_t(*copiedBar)) || !isBar(toBar)) return;
    const auto fromBar = int32_t(*copiedBar);
    one_part_param& part = e.partRecord(p);
    if (auto notes = d.find("Notes"); notes != d.end()) {
        if (auto steps = readStepBlock(&notes->second, kStepsPerPart))
            writeSteps(part.notes + 16 * toBar, std::span(*steps).subspan(std::size_t(16 * fromBar), 16));
    }
    if (auto automation = d.find("Auto"); automation != d.end())
        loadBarOfTracks(*part.automator, importTracks(&automation->second), fromBar, toBar);
}

}  // namespace

plist::Dictionary QBDSP::copyPart(int32_t p) const {
    plist::Dictionary d;
    if (p < 0 || p >= kParts) return d;
    const one_part_param& part = partRecord(p);
    for (const one_parameter& row : QBPartParameterList()) {
        const float value = getParameter(partParamAddress(p, row.number));
        d[row.key] = row.kind == kInteger ? plist::Value(truncated(value)) : plist::Value(double(value));
    }
    d["Notes"] = stepBlock(part.notes);
    if (part.presetID != 0) d["pid"] = int64_t(part.presetID);
    if (plist::Array tracks = exportTracks(*part.automator); !tracks.empty()) d["Auto"] = std::move(tracks);
    if (part.sample) {
        d["smp"] = plist::Data(part.sample->hash.begin(), part.sample->hash.end());
        std::string folder = sampleCache->getSampleFolder(part.sample).value_or("");
        if (!folder.empty()) d["sfo"] = std::move(folder);
        d["Slices"] = sliceBlock(part.slices);
    }
    d["curPage"] = int64_t(curPage);
    d["label"] = labelText(part.label);
    return d;
}

void QBDSP::pastePart(const plist::Dictionary& d, int32_t p, int32_t mode) {
    if (p < 0 || p >= kParts || mode < kPasteEntirePart || mode > kPasteBarNotes) return;
    if (mode == kPasteEntirePart || mode == kPasteSound) pasteSound(*this, d, p, mode == kPasteSound);
    if (mode == kPasteSound) {
        midiBonds = 0;
        return;
    }
    if (mode == kPasteBarNotes) {
        pasteOneBar(*this, d, p);
    } else {
        pasteAllSteps(*this, d, p, mode == kPasteEntirePart);
    }
    if (mode == kPasteEntirePart) {
        auto label = d.find("label");
        const std::string* text = label != d.end() ? label->second.string() : nullptr;
        // A label that does not fit the field is dropped rather than cut.
        setLabel(partRecord(p).label, text && text->size() <= kPastedLabelBytes ? *text : std::string(),
                 kPastedLabelBytes);
        midiBonds = 0;
    }
}

plist::Dictionary QBDSP::copyBar(int32_t bar) const {
    plist::Dictionary d;
    if (!isBar(bar)) return d;
    for (int p = 0; p < kParts; ++p) {
        const one_part_param& part = partRecord(p);
        d["N" + std::to_string(p)] = stepBlock(std::span(part.notes).subspan(std::size_t(16 * bar), 16));
        if (plist::Array tracks = exportTracks(*part.automator); !tracks.empty())
            d["A" + std::to_string(p)] = std::move(tracks);
    }
    if (plist::Array tracks = exportTracks(*Automator); !tracks.empty()) d["MA"] = std::move(tracks);
    d["curPage"] = int64_t(bar);
    return d;
}

void QBDSP::pasteBar(const plist::Dictionary& d, int32_t bar) {
    if (!isBar(bar)) return;
    const std::optional<int64_t> copiedBar = integerEntry(d, "curPage");
    const bool barKnown = copiedBar && isBar(int32_t(*copiedBar));
    for (const auto& [key, value] : d) {
        if (auto p = partNumberAfter(key, 'N')) {
            if (auto steps = readStepBlock(&value, 16)) writeSteps(partRecord(*p).notes + 16 * bar, *steps);
        } else if (auto q = partNumberAfter(key, 'A'); q && barKnown) {
            loadBarOfTracks(*partRecord(*q).automator, importTracks(&value), int32_t(*copiedBar), bar);
        }
    }
    if (auto pattern = d.find("MA"); pattern != d.end() && barKnown)
        loadBarOfTracks(*Automator, importTracks(&pattern->second), int32_t(*copiedBar), bar);
}

}  // namespace tonvaro
