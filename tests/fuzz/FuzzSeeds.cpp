// Writes the seed corpora of the fuzz targets from the build's factory
// content: one folder per target under the output folder.
//   tonvaro_fuzz_seeds <resource folder> <fixture folder> <output folder>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "app/engine/AppEngine.h"
#include "engine/store/SongList.h"
#include "platform/audiofile/AudioFileReader.h"
#include "platform/audiofile/AudioFileWriter.h"
#include "platform/plist/Plist.h"
#include "platform/zip/Zip.h"
#include "plugin/TonvaroAudioUnit.h"
#include "tests/fuzz/FuzzStore.h"
#include "tools/soundbank/SoundFontWriter.h"

using namespace tonvaro;
namespace fs = std::filesystem;

namespace {

// Set once in `main` before anything is written; the functions below place their seeds under it.
fs::path out;

// A file that cannot be opened gives no bytes, not an error.
std::vector<uint8_t> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Writes the prefix straight before the bytes, which is how a selector byte gets to the front of
// an input. A seed of the same name is replaced.
void seed(const std::string& target, const std::string& name, std::span<const uint8_t> bytes,
          std::string_view prefix = {}) {
    fs::create_directories(out / target);
    std::ofstream file(out / target / name, std::ios::binary | std::ios::trunc);
    file.write(prefix.data(), std::streamsize(prefix.size()));
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void seedText(const std::string& target, const std::string& name, const std::string& text, std::string_view prefix = {}) {
    seed(target, name, {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, prefix);
}

// Takes the first `perBank` entries of banks 1 to 4, bank by bank, so 6 gives at most 24 patterns.
// A bank that cannot be read adds nothing, and an entry that is no dictionary is skipped but still
// counts towards the limit.
std::vector<plist::Dictionary> factoryPatterns(std::size_t perBank) {
    std::vector<plist::Dictionary> patterns;
    for (int32_t bank = 1; bank <= 4; ++bank) {
        const std::optional<plist::Array> list = PatternFiles::factoryBank(bank);
        for (std::size_t i = 0; list && i < std::min(perBank, list->size()); ++i)
            if (const plist::Dictionary* pattern = (*list)[i].dictionary()) patterns.push_back(*pattern);
    }
    return patterns;
}

void propertyLists(const fs::path& resources, const fs::path& fixtures) {
    for (const char* name : {"Init.plist", "Grooves.plist", "Background-hd.plist", "PatternsA.plist"})
        seed("plist", name, readBytes(resources / name));
    for (const fs::directory_entry& entry : fs::directory_iterator(fixtures / "plist"))
        seed("plist", entry.path().filename(), readBytes(entry.path()));
}

// A small bank in the factory bank's layout: a drum group and a looping
// instrument over two short samples.
void soundBank() {
    soundfont::Bank bank;
    for (int s = 0; s < 2; ++s) {
        soundfont::Sample sample;
        sample.name = "Seed " + std::to_string(s);
        // Repeatable test data from -10000 to 9999, which fits 16 bits. Frame 1 is -9003 in the
        // first sample and -8006 in the second, so the two differ.
        for (int i = 0; i < 96; ++i) sample.frames.push_back(int16_t((i * 997 * (s + 1)) % 20000 - 10000));
        // The loop from 16 to 80 has to lie within the 96 frames.
        sample.loopStart = 16;
        sample.loopEnd = 80;
        bank.samples.push_back(sample);
    }
    // Samples and instruments are referred to by their position in the bank, so changing the order
    // of these additions changes what plays: preset "Keys" uses instrument 1, which uses sample 1.
    bank.instruments.push_back({"Kit", {{soundfont::keyRange(36, 36), soundfont::sampleId(0)},
                                        {soundfont::keyRange(38, 38), soundfont::attenuation(30), soundfont::sampleId(1)}}});
    bank.instruments.push_back({"Keys", {{soundfont::keyRange(0, 127), soundfont::rootKey(60), soundfont::looping(),
                                          soundfont::sampleId(1)}}});
    bank.presets.push_back({"Kit", 0, 0, {{soundfont::instrument(0)}}});
    bank.presets.push_back({"Keys", 0, 1, {{soundfont::instrument(1)}}});
    seed("soundbank", "small.sfx", soundfont::write(bank));
}

void wavetables(const fs::path& resources) {
    // Two files are enough. The directory order is unspecified, so which two are taken can differ
    // between systems.
    int count = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(resources / "Waves"))
        if (count++ < 2) seed("wavetable", entry.path().filename(), readBytes(entry.path()));
}

void midiFiles(const fs::path& resources) {
    seed("midi", "Chords.mid", readBytes(resources / "Chords.mid"), "\x08");
    const std::optional<plist::Value> grooves = plist::readFile(resources / "Grooves.plist");
    const plist::Array* list = grooves ? grooves->array() : nullptr;
    for (std::size_t i = 0; list && i < list->size(); ++i) {
        const plist::Value* midi = (*list)[i].find("M");
        // The leading byte runs from 8 to 47 and then starts over: groove 39 gets 47, groove 40
        // gets 8 again. Entries without MIDI data are left out.
        if (midi && midi->data()) seed("midi", "groove" + std::to_string(i), *midi->data(), std::string(1, char(8 + i % 40)));
    }
}

// A second of a demo loop in each container and encoding.
void audioFiles(const fs::path& resources) {
    auto reader = audiofile::AudioFileReader::open(resources / "HipHop Loop 2.wav");
    if (!reader) return;
    std::vector<float> frames(std::size_t(reader->info().channels) * 2048);
    // Cuts the buffer down to the frames actually read, so a short file leaves no trailing silence
    // in the seeds. A full stereo read keeps 4096 values.
    frames.resize(*reader->readFloat(frames) * std::size_t(reader->info().channels));
    // The channel count follows the source because the frames stay interleaved as they were read.
    // The samples are not resampled here for the 48000 of the float file.
    const struct {
        const char* name;
        audiofile::AudioFileFormat format;
    } kinds[] = {
        {"pcm16.wav", {audiofile::AudioContainer::Wav, audiofile::SampleEncoding::Pcm16, reader->info().channels, 44100}},
        {"float.wav", {audiofile::AudioContainer::Wav, audiofile::SampleEncoding::Float32, reader->info().channels, 48000}},
        {"pcm24.aiff", {audiofile::AudioContainer::Aiff, audiofile::SampleEncoding::Pcm24, reader->info().channels, 44100}},
        {"pcm16.flac", {audiofile::AudioContainer::Flac, audiofile::SampleEncoding::Pcm16, reader->info().channels, 44100}},
    };
    // The writers create their files themselves instead of going through `seed`, so the folder has
    // to be made here.
    fs::create_directories(out / "audiofile");
    for (const auto& kind : kinds) {
        auto writer = audiofile::AudioFileWriter::create(out / "audiofile" / kind.name, kind.format);
        // Only a complete write is committed.
        if (writer && writer->write(std::span<const float>(frames))) writer->commit();
    }
}

void zipArchives(const fs::path& resources) {
    // A working folder to zip, with a nested file for an entry in a subfolder. It is removed at
    // the end so that it does not remain among the target folders.
    const fs::path folder = out / "zip-source";
    fs::create_directories(folder / "sub");
    fs::copy_file(resources / "Init.plist", folder / "Init.plist", fs::copy_options::overwrite_existing);
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // folder is zipped.
    std::ofstream(folder / "sub" / "note.txt") << "seed";
    fs::create_directories(out / "zip");
    zip::zipFolder(folder, out / "zip" / "folder.zip");
    fs::remove_all(folder);
}

void patternsAndSteps() {
    int n = 0;
    for (const plist::Dictionary& pattern : factoryPatterns(6)) {
        // The counter moves on here, so the blocks of pattern0.plist are named from "block1-1"
        // upwards.
        seedText("pattern", "pattern" + std::to_string(n++) + ".plist", plist::toXml(plist::Value(pattern)));
        int blocks = 0;
        for (const auto& [key, value] : pattern) {
            // Empty or non-data values are skipped before the counter is touched. The test lets
            // counts 0 to 4 through, so a pattern gives at most five blocks, numbered 1 to 5.
            if (!value.data() || value.data()->empty() || blocks++ > 4) continue;
            // The selector byte picks the reader (see steps_fuzz.cpp).
            const char selector = key.find("Slices") != std::string::npos ? 2 : key.size() == 4 ? 3 : 4;
            seed("steps", "block" + std::to_string(n) + "-" + std::to_string(blocks), *value.data(),
                 std::string(1, selector));
        }
    }
}

void songFiles() {
    plist::Array positions;
    // Four positions with different values: the last one has "#" 0x103, "E" 5 and "M" 15.
    for (int n = 0; n < 4; ++n)
        positions.push_back(plist::Dictionary{{"#", 0x100 + n}, {"S", 1}, {"E", 2 + n}, {"M", 5 * n}});
    const plist::Dictionary song{{"NAME", "Seed"}, {"GTMP", 1}, {"BPM", 124.0}, {"FILE", "1234567890.plist"},
                                 {"LIST", positions}};
    seedText("songfile", "song.plist", plist::toXml(plist::Value(song)));
    // The song also becomes the contents of the shared list and stays there until `shareArchives`
    // assigns its own.
    Songs().assign({plist::Value(song)});
}

void unitStates() {
    TonvaroAudioUnit unit(true);
    const std::string xml = plist::toXml(plist::Value(unit.fullState()));
    seedText("state", "unit.plist", xml);
    // The same text a second time, behind a leading "L".
    seedText("state", "lv2-string", xml, "L");
}

// One archive of each kind, from the app's own export: four user patterns, a
// song playing them and the bank holding both. Each export starts from an
// empty staging folder, so each archive is read before the next is written.
void shareArchives() {
    std::unique_ptr<AppEngine> app = QBDSP::create<AppEngine>();
    const std::vector<plist::Dictionary> patterns = factoryPatterns(1);
    plist::Array positions;
    for (std::size_t n = 0; n < patterns.size(); ++n) {
        // Each pattern goes both to its user file and into the loaded set under the same number,
        // which is also the "#" of its song position.
        PatternFiles::writeUserPattern(int32_t(n), patterns[n]);
        QBPatterns->importPreset(int32_t(n), patterns[n]);
        positions.push_back(plist::Dictionary{{"#", int64_t(n)}, {"S", 1}, {"E", 2}, {"M", 0}});
    }
    const std::string file = "1234567890.plist";
    // "FILE" has to match the name passed to `saveSong` below, so both come from one variable.
    Songs().assign(
        {plist::Value(plist::Dictionary{{"NAME", "Seed"}, {"BPM", 124.0}, {"FILE", file}, {"LIST", positions}})});
    app->saveSong(file);  // on disk, so the bank carries the songs folder
    app->loadDuduvaPattern(0);
    app->switchPattern();
    // Reads the archive at once and puts the selector in front: 0 for a pattern, 1 for a song, 2
    // for a bank. An export that fails just leaves its seed out.
    const auto keep = [](const char* name, char selector, const std::optional<std::string>& archive) {
        if (archive) seed("sharearchive", name, readBytes(*archive), std::string(1, selector));
    };
    keep("pattern", 0, app->exportPattern("Seed"));
    keep("song", 1, app->exportSong("Seed", 0));
    keep("bank", 2, app->exportBank("Seed"));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <resource folder> <fixture folder> <output folder>\n", argv[0]);
        return 2;
    }
    const fs::path resources = argv[1], fixtures = argv[2];
    out = argv[3];
    // Whatever the output folder held is deleted, so no seeds of an earlier run remain; never
    // point it at a folder with other contents.
    fs::remove_all(out);
    // Set up before the first writer and kept until `main` returns, so it spans all the work on
    // patterns, songs and the app.
    fuzz::FuzzStore store(Executable::App);
    propertyLists(resources, fixtures);
    soundBank();
    wavetables(resources);
    midiFiles(resources);
    audioFiles(resources);
    zipArchives(resources);
    patternsAndSteps();
    songFiles();
    unitStates();
    shareArchives();
    return 0;
}
