#pragma once

#include <jack/jack.h>
#include <jack/midiport.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/time/HostTime.h"

namespace tonvaro::test {

// A JACK client of the test's own with one MIDI input port that records each
// message with the host time of its frame (the time a JACK reader gives the
// event), into room reserved beforehand. Constructed only when a server runs.
class JackMidiReader {
public:
    struct Event {
        uint8_t bytes[16];
        uint32_t length;
        uint64_t hostTime;
    };

    JackMidiReader(const std::string& clientName, size_t capacity) : events_(capacity) {
        client_ = jack_client_open(clientName.c_str(), JackNoStartServer, nullptr);
        if (!client_) return;
        port_ = jack_port_register(client_, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
        jack_set_process_callback(client_, &JackMidiReader::process, this);
        jack_activate(client_);
    }
    ~JackMidiReader() {
        if (client_) jack_client_close(client_);
    }
    JackMidiReader(const JackMidiReader&) = delete;
    JackMidiReader& operator=(const JackMidiReader&) = delete;

    bool ok() const { return client_ && port_; }
    std::string portName() const { return port_ ? jack_port_name(port_) : ""; }
    size_t count() const { return count_.load(std::memory_order_acquire); }
    // The server's period in nanoseconds.
    double periodNanoseconds() const {
        return client_ ? 1e9 * jack_get_buffer_size(client_) / jack_get_sample_rate(client_) : 0;
    }
    // The events recorded so far (complete up to count()).
    std::vector<Event> events() const { return {events_.begin(), events_.begin() + ptrdiff_t(count())}; }

private:
    static int process(jack_nframes_t frames, void* arg) {
        auto* self = static_cast<JackMidiReader*>(arg);
        void* buffer = jack_port_get_buffer(self->port_, frames);
        const jack_nframes_t cycleStart = jack_last_frame_time(self->client_);
        const auto hostNow = int64_t(hosttime::now());
        const auto jackNow = int64_t(jack_get_time());
        const uint32_t n = jack_midi_get_event_count(buffer);
        for (uint32_t i = 0; i < n; ++i) {
            jack_midi_event_t event;
            if (jack_midi_event_get(&event, buffer, i) != 0) continue;
            const size_t at = self->count_.load(std::memory_order_relaxed);
            if (at >= self->events_.size()) return 0;
            Event& recorded = self->events_[at];
            recorded.length = uint32_t(std::min<size_t>(event.size, sizeof recorded.bytes));
            std::memcpy(recorded.bytes, event.buffer, recorded.length);
            const auto jackTime = int64_t(jack_frames_to_time(self->client_, cycleStart + event.time));
            recorded.hostTime = uint64_t(hostNow + (jackTime - jackNow) * 1000);
            self->count_.store(at + 1, std::memory_order_release);
        }
        return 0;
    }

    jack_client_t* client_ = nullptr;
    jack_port_t* port_ = nullptr;
    std::vector<Event> events_;
    std::atomic<size_t> count_{0};
};

}  // namespace tonvaro::test
