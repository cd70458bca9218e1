// The scripted jalv check's helper:
//   tonvaro-jack-probe copy-pattern A00 5
//     saves factory pattern A00 (the first) as user pattern 5 in the data root;
//   tonvaro-jack-probe play EVENTS_IN AUDIO_OUT MIDI_OUT MAX_ONSET_MS [CC0 CC32] PROGRAM
//     sends bank select (when given) and a program change to a plug-in host
//     on JACK, waits, starts the transport at its beginning and records; it
//     fails unless the first sound comes within MAX_ONSET_MS of the start
//     and a note-on arrives on MIDI_OUT no later than the sound;
//   tonvaro-jack-probe program EVENTS_IN AUDIO_OUT MIDI_OUT PROGRAM
//     sends only the program change and waits for the host to load it.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <chrono>
#include <thread>
#include <optional>
#include <variant>
#include <vector>

#include "engine/store/PatternFiles.h"
#include "engine/store/PatternReference.h"
#include "tools/jackprobe/JackProbe.h"

namespace {

using namespace tonvaro;

constexpr double kLoadSeconds = 1.0;  // for the host's worker to load the pattern
constexpr double kTakeSeconds = 1.5;

int usage() {
    std::fprintf(stderr,
                 "usage: tonvaro-jack-probe copy-pattern A00 SLOT\n"
                 "       tonvaro-jack-probe play EVENTS_IN AUDIO_OUT MIDI_OUT MAX_ONSET_MS [BANK_MSB BANK_LSB] PROGRAM\n"
                 "       tonvaro-jack-probe program EVENTS_IN AUDIO_OUT MIDI_OUT PROGRAM\n");
    return 2;
}

bool number(const char* text, int low, int high, int& value) {
    char* end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    if (!end || *end || parsed < low || parsed > high) return false;
    value = int(parsed);
    return true;
}

int copyPattern(const std::string& code, const char* slotText) {
    int slot = 0;
    if (!number(slotText, 0, PatternFiles::kUserPatterns - 1, slot)) return usage();
    // The factory pattern by the code the screen shows for it ("A00" is the first).
    const PatternReference reference = PatternReference::parse(code);
    const auto* number = std::get_if<int32_t>(&reference.target);
    const int bankNumber = number ? *number / 4096 : 0;
    const int index = number ? *number % 4096 : -1;
    const auto bank = bankNumber >= 1 ? PatternFiles::factoryBank(bankNumber) : std::nullopt;
    const plist::Dictionary* pattern =
        bank && index >= 0 && std::size_t(index) < bank->size() ? (*bank)[std::size_t(index)].dictionary() : nullptr;
    std::string error;
    if (!pattern || !PatternFiles::writeUserPattern(slot, *pattern, &error)) {
        std::fprintf(stderr, "tonvaro-jack-probe: cannot save %s as user pattern %d %s\n", code.c_str(), slot,
                     error.c_str());
        return 1;
    }
    return 0;
}

int play(int argc, char** argv) {
    int maxOnsetMs = 0, msb = 0, lsb = 0, program = 0;
    const bool banked = argc == 9;
    if ((argc != 7 && !banked) || !number(argv[5], 1, 10000, maxOnsetMs) ||
        !number(argv[argc - 1], 0, 127, program) ||
        (banked && (!number(argv[6], 0, 127, msb) || !number(argv[7], 0, 127, lsb))))
        return usage();
    JackProbe probe;
    std::string error;
    if (!probe.open(error) || !probe.connect(argv[2], argv[3], argv[4], error)) {
        std::fprintf(stderr, "tonvaro-jack-probe: %s\n", error.c_str());
        return 1;
    }
    std::vector<std::vector<uint8_t>> messages;
    if (banked) messages = {{0xB0, 0, uint8_t(msb)}, {0xB0, 32, uint8_t(lsb)}};
    messages.push_back({0xC0, uint8_t(program)});
    probe.send(messages);
    std::this_thread::sleep_for(std::chrono::duration<double>(kLoadSeconds));
    const JackProbe::Take take = probe.play(kTakeSeconds);

    const double msPerFrame = 1000.0 / probe.sampleRate();
    std::printf("first sound at frame %lld (%.1f ms), first note-on at frame %lld, peak %.3f\n",
                static_cast<long long>(take.audioOnset), double(take.audioOnset) * msPerFrame,
                static_cast<long long>(take.noteOn), double(take.peak));
    if (take.audioOnset < 0 || double(take.audioOnset) * msPerFrame > maxOnsetMs) {
        std::fprintf(stderr, "tonvaro-jack-probe: the pattern's downbeat did not sound within %d ms\n", maxOnsetMs);
        return 1;
    }
    if (take.noteOn < 0 || take.noteOn > take.audioOnset) {
        std::fprintf(stderr, "tonvaro-jack-probe: no note-on on the MIDI output by the first sound\n");
        return 1;
    }
    return 0;
}

int programChange(char** argv) {
    int program = 0;
    if (!number(argv[5], 0, 127, program)) return usage();
    JackProbe probe;
    std::string error;
    if (!probe.open(error) || !probe.connect(argv[2], argv[3], argv[4], error)) {
        std::fprintf(stderr, "tonvaro-jack-probe: %s\n", error.c_str());
        return 1;
    }
    probe.send({{0xC0, uint8_t(program)}});
    std::this_thread::sleep_for(std::chrono::duration<double>(kLoadSeconds));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "copy-pattern") return copyPattern(argv[2], argv[3]);
    if (argc >= 2 && std::string(argv[1]) == "play") return play(argc, argv);
    if (argc == 6 && std::string(argv[1]) == "program") return programChange(argv);
    return usage();
}
