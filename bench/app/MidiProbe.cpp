// A JACK client for the MIDI input scripts (bench/app/midi_sysex_memory.sh,
// scripts/midi-starts): plays into the app's "VQ-48 Midi In" and listens to
// its outputs, on the server JACK_DEFAULT_SERVER names.
//   tonvaro-midi-probe notes [COUNT]     notes; prints each one's delay and
//                                        fails unless every one sounded
//   tonvaro-midi-probe flood SECONDS     endless system exclusive at about
//                                        3 MB/s, then a note that must sound
#include <jack/jack.h>
#include <jack/midiport.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/JackNoteProbe.h"

namespace {

using namespace std::chrono_literals;
using tonvaro::test::JackNoteProbe;

// Notes a quarter second apart from half a second on, each held 50 ms,
// after the bytes `before` (if any); the frame each was sent at.
std::vector<jack_nframes_t> playNotes(JackNoteProbe& probe, int count, std::vector<JackNoteProbe::Message> before) {
    const double rate = probe.sampleRate();
    const jack_nframes_t start = probe.frameNow() + jack_nframes_t(0.5 * rate);
    std::vector<JackNoteProbe::Message> messages = std::move(before);
    for (auto& m : messages) m.frame = start - probe.period();
    std::vector<jack_nframes_t> sent;
    for (int i = 0; i < count; ++i) {
        const auto at = start + jack_nframes_t(i * 0.25 * rate) + jack_nframes_t(i * 97) % probe.period();
        messages.push_back({at, {0x90, 60, 110}});
        messages.push_back({at + jack_nframes_t(0.05 * rate), {0x80, 60, 0}});
        sent.push_back(at);
    }
    probe.play(std::move(messages), start - probe.period());
    const size_t wanted = size_t((count * 0.25 + 0.5) * rate);
    for (auto waited = 0ms; waited < 20s && probe.framesRecorded() < wanted; waited += 10ms)
        std::this_thread::sleep_for(10ms);
    return sent;
}

// The first frame from `from` on that is not silent, or -1.
long onset(const std::vector<float>& recording, size_t size, long from, long to) {
    for (long i = std::max(from, 0L); i < to && size_t(i) < size; ++i)
        if (std::fabs(recording[size_t(i)]) > 1e-4f) return i;
    return -1;
}

int notes(JackNoteProbe& probe, int count) {
    const auto sent = playNotes(probe, count, {});
    const double rate = probe.sampleRate();
    int sounded = 0;
    for (size_t i = 0; i < sent.size(); ++i) {
        const long from = long(sent[i] - probe.recordFrom());
        const long at = onset(probe.left(), probe.framesRecorded(), from, from + long(0.2 * rate));
        if (at < 0) {
            std::printf("note %zu: silent\n", i + 1);
            continue;
        }
        ++sounded;
        std::printf("note %zu: sounded after %.2f ms\n", i + 1, 1000.0 * double(at - from) / rate);
    }
    std::printf("%d of %d notes sounded (the server missed %d cycles meanwhile)\n", sounded, count, probe.xruns());
    return sounded == count ? 0 : 1;
}

// Fills each cycle with data bytes of one endless system-exclusive message.
struct Flood {
    jack_client_t* client = nullptr;
    jack_port_t* port = nullptr;
    bool started = false;
    std::vector<uint8_t> data;
    std::atomic<uint64_t> written{0};

    static int process(jack_nframes_t frames, void* arg) {
        auto* self = static_cast<Flood*>(arg);
        void* buffer = jack_port_get_buffer(self->port, frames);
        jack_midi_clear_buffer(buffer);
        if (!self->started) {
            const uint8_t start = 0xF0;
            jack_midi_event_write(buffer, 0, &start, 1);
            self->started = true;
        }
        // About 3 MB a second at any period: bytes in proportion to frames.
        const size_t bytes = std::min(self->data.size(), size_t(frames) * 64);
        for (size_t at = 0; at < bytes; at += 1024)
            if (jack_midi_event_write(buffer, 0, self->data.data() + at, 1024) == 0)
                self->written.fetch_add(1024, std::memory_order_relaxed);
        return 0;
    }
};

int flood(JackNoteProbe& probe, double seconds) {
    Flood f;
    f.data.assign(64 * 8192, 0x11);
    f.client = jack_client_open("tonvaro-sysex-flood", JackNoStartServer, nullptr);
    if (!f.client) return 2;
    f.port = jack_port_register(f.client, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    jack_set_process_callback(f.client, &Flood::process, &f);
    jack_activate(f.client);
    const auto in = probe.ports("VQ-48 Midi In$");
    if (in.empty() || jack_connect(f.client, jack_port_name(f.port), in[0].c_str()) != 0) return 2;
    std::printf("flooding for %.0f s\n", seconds);
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    jack_client_close(f.client);
    std::printf("sent %.1f MB of system exclusive (%.2f MB/s)\n", double(f.written.load()) / 1e6,
                double(f.written.load()) / 1e6 / seconds);
    return notes(probe, 2);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "notes";
    JackNoteProbe probe("tonvaro-midi-probe", size_t(48000 * 60));
    if (!probe.ok()) {
        std::fprintf(stderr, "tonvaro-midi-probe: no JACK server\n");
        return 2;
    }
    if (!probe.connectToApp(20s)) {
        std::fprintf(stderr, "tonvaro-midi-probe: the app's MIDI input or outputs never appeared\n");
        return 2;
    }
    if (mode == "flood") return flood(probe, argc > 2 ? std::stod(argv[2]) : 30);
    return notes(probe, argc > 2 ? std::stoi(argv[2]) : 4);
}
