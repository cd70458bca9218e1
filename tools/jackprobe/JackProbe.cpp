/*
 * Drives a plug-in host over JACK and measures when its sound and first note-on arrive after the
 * transport starts. Calls go in the order open, connect, then send and play, since ports can be
 * linked only once both clients are active. The calling thread and the two process callbacks share
 * plain members, each handed over by an atomic flag: `pending_` for outgoing MIDI, `recording_`
 * for the take. The caller fills the data and sets the flag, the callback clears it when finished,
 * and the caller polls until then.
 */
#include "tools/jackprobe/JackProbe.h"

#include <jack/midiport.h>
#include <jack/transport.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace tonvaro {
namespace {

constexpr float kAudible = 1e-3f;

void pause(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

}  // namespace

JackProbe::JackProbe() = default;

JackProbe::~JackProbe() {
    // Also covers an open() that failed halfway. Closing a client ends its callbacks before the
    // members they use are destroyed.
    for (jack_client_t* client : {sender_, recorder_}) {
        if (client) jack_client_close(client);
    }
}

bool JackProbe::open(std::string& error) {
    sender_ = jack_client_open("tonvaro_probe_send", JackNoStartServer, nullptr);
    recorder_ = jack_client_open("tonvaro_probe_record", JackNoStartServer, nullptr);
    if (!sender_ || !recorder_) {
        error = "no JACK server to connect to";
        return false;
    }
    midiOut_ = jack_port_register(sender_, "midi_out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    audioIn_ = jack_port_register(recorder_, "audio_in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    midiIn_ = jack_port_register(recorder_, "midi_in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    if (!midiOut_ || !audioIn_ || !midiIn_) {
        error = "cannot register the probe's ports";
        return false;
    }
    // Callbacks must be set before activation, as JACK refuses them on an active client.
    jack_set_process_callback(sender_, processSender, this);
    jack_set_process_callback(recorder_, processRecorder, this);
    if (jack_activate(sender_) != 0 || jack_activate(recorder_) != 0) {
        error = "cannot activate the probe";
        return false;
    }
    return true;
}

bool JackProbe::connect(const std::string& eventsIn, const std::string& audioOut, const std::string& midiOut,
                        std::string& error) {
    // Source comes first in each pair, because jack_connect takes an output port and then an input
    // port.
    const struct {
        jack_client_t* client;
        std::string from, to;
    } links[] = {
        {sender_, jack_port_name(midiOut_), eventsIn},
        {recorder_, audioOut, jack_port_name(audioIn_)},
        {recorder_, midiOut, jack_port_name(midiIn_)},
    };
    for (const auto& link : links) {
        if (jack_connect(link.client, link.from.c_str(), link.to.c_str()) != 0) {
            error = "cannot connect " + link.from + " to " + link.to;
            return false;
        }
    }
    return true;
}

uint32_t JackProbe::sampleRate() const { return jack_get_sample_rate(recorder_); }

void JackProbe::send(const std::vector<std::vector<uint8_t>>& messages) {
    outgoing_ = messages;
    // The release store publishes `outgoing_` to the callback. The wait below ends only when a
    // cycle has run, so the sender must be active.
    pending_.store(true, std::memory_order_release);
    while (pending_.load(std::memory_order_acquire)) pause(0.005);
}

JackProbe::Take JackProbe::play(double seconds) {
    jack_transport_stop(sender_);
    jack_transport_locate(sender_, 0);
    // Stop and locate are requests that take effect in later cycles; without the wait the recorder
    // could still see the old rolling state.
    pause(0.2);
    // At 48000 Hz, 1.5 seconds gives 72000 frames. Allocating here keeps the callback free of
    // allocation.
    audio_.assign(std::size_t(seconds * sampleRate()), 0.0f);
    recorded_ = 0;
    noteOn_ = -1;
    rolling_.store(false);
    recording_.store(true, std::memory_order_release);
    jack_transport_start(sender_);
    while (recording_.load(std::memory_order_acquire)) pause(0.01);
    jack_transport_stop(sender_);

    Take take;
    for (std::size_t f = 0; f < audio_.size(); ++f) {
        const float level = std::abs(audio_[f]);
        take.peak = std::max(take.peak, level);
        if (take.audioOnset < 0 && level > kAudible) take.audioOnset = int64_t(f);
    }
    take.noteOn = noteOn_;
    return take;
}

int JackProbe::processSender(jack_nframes_t frames, void* self) {
    auto& probe = *static_cast<JackProbe*>(self);
    void* buffer = jack_port_get_buffer(probe.midiOut_, frames);
    jack_midi_clear_buffer(buffer);
    if (probe.pending_.load(std::memory_order_acquire)) {
        // Every message gets offset 0, so they keep their order in the vector, such as bank select
        // before program change.
        for (const auto& message : probe.outgoing_) jack_midi_event_write(buffer, 0, message.data(), message.size());
        probe.pending_.store(false, std::memory_order_release);
    }
    return 0;
}

// Records from the first cycle in which the transport rolls: the host ran
// that cycle before the recorder, so frame 0 of the take is the start.
int JackProbe::processRecorder(jack_nframes_t frames, void* self) {
    auto& probe = *static_cast<JackProbe*>(self);
    if (!probe.recording_.load(std::memory_order_acquire)) return 0;
    if (!probe.rolling_.load()) {
        if (jack_transport_query(probe.recorder_, nullptr) != JackTransportRolling) return 0;
        probe.rolling_.store(true);
    }
    const auto* audio = static_cast<const float*>(jack_port_get_buffer(probe.audioIn_, frames));
    // The last cycle may be cut: with 72000 frames and cycles of 1024, the 71st copies only 320.
    const std::size_t take = std::min<std::size_t>(frames, probe.audio_.size() - probe.recorded_);
    std::copy_n(audio, take, probe.audio_.begin() + std::ptrdiff_t(probe.recorded_));

    void* midi = jack_port_get_buffer(probe.midiIn_, frames);
    const uint32_t count = jack_midi_get_event_count(midi);
    for (uint32_t i = 0; i < count && probe.noteOn_ < 0; ++i) {
        jack_midi_event_t event;
        if (jack_midi_event_get(&event, midi, i) != 0 || event.size != 3) continue;
        // The mask drops the channel, so 0x93 counts too. Velocity 0 means note-off in MIDI and is
        // passed over.
        if ((event.buffer[0] & 0xF0) == 0x90 && event.buffer[2] > 0)
            probe.noteOn_ = int64_t(probe.recorded_) + event.time;
    }
    // Advanced after the MIDI scan, which needs the cycle's first frame: an event at offset 100 in
    // a cycle starting at 2048 is frame 2148.
    probe.recorded_ += take;
    if (probe.recorded_ == probe.audio_.size()) probe.recording_.store(false, std::memory_order_release);
    return 0;
}

}  // namespace tonvaro
