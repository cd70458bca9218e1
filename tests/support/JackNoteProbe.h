#pragma once

#include <jack/jack.h>
#include <jack/midiport.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace tonvaro::test {

// A JACK client of the test's own that plays MIDI into a port at frames
// chosen beforehand and records two audio inputs frame by frame, both on the
// server's frame clock: what a note sent at a frame sounds like, and when.
// Constructed only when a server runs.
class JackNoteProbe {
public:
    struct Message {
        jack_nframes_t frame;  // on the server's frame clock
        std::vector<uint8_t> bytes;
    };

    JackNoteProbe(const char* name, size_t capacityFrames) : left_(capacityFrames), right_(capacityFrames) {
        client_ = jack_client_open(name, JackNoStartServer, nullptr);
        if (!client_) return;
        out_ = jack_port_register(client_, "midi_out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
        in_[0] = jack_port_register(client_, "in_L", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        in_[1] = jack_port_register(client_, "in_R", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        jack_set_process_callback(client_, &JackNoteProbe::process, this);
        jack_set_xrun_callback(client_, &JackNoteProbe::xrun, this);
        jack_activate(client_);
    }
    ~JackNoteProbe() {
        if (client_) jack_client_close(client_);
    }
    JackNoteProbe(const JackNoteProbe&) = delete;
    JackNoteProbe& operator=(const JackNoteProbe&) = delete;

    bool ok() const { return client_ && out_ && in_[0] && in_[1]; }
    double sampleRate() const { return jack_get_sample_rate(client_); }
    jack_nframes_t period() const { return jack_get_buffer_size(client_); }
    jack_nframes_t frameNow() const { return jack_frame_time(client_); }
    // JACK's clock, in microseconds.
    jack_time_t timeNow() const { return jack_get_time(); }

    std::vector<std::string> ports(const std::string& pattern) const {
        std::vector<std::string> names;
        const char** found = jack_get_ports(client_, pattern.c_str(), nullptr, 0);
        for (const char** p = found; p && *p; ++p) names.emplace_back(*p);
        if (found) jack_free(static_cast<void*>(found));
        return names;
    }
    bool connectAudioFrom(const std::string& left, const std::string& right) {
        return made(jack_connect(client_, left.c_str(), jack_port_name(in_[0]))) &&
               made(jack_connect(client_, right.c_str(), jack_port_name(in_[1])));
    }
    bool connectMidiTo(const std::string& destination) {
        return made(jack_connect(client_, jack_port_name(out_), destination.c_str()));
    }
    // The headless app's MIDI input and outputs, connected once they are
    // there; false when they never appear within the limit.
    bool connectToApp(std::chrono::milliseconds limit) {
        using namespace std::chrono_literals;
        for (auto waited = 0ms; waited < limit; waited += 20ms) {
            const auto in = ports("VQ-48 Midi In$");
            const auto out = ports("^tonvaro:out_");
            if (in.size() == 1 && out.size() == 2 && connectMidiTo(in[0]) && connectAudioFrom(out[0], out[1]))
                return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

    // The messages to play, in frame order, and the frame recording starts
    // at; set once, before the first of them is due.
    void play(std::vector<Message> messages, jack_nframes_t recordFrom) {
        messages_ = std::move(messages);
        recordFrom_ = recordFrom;
        armed_.store(true, std::memory_order_release);
    }
    // Cycles the server missed (a client, this one or another, overran)
    // since the probe started: what was played or recorded in them is lost.
    int xruns() const { return xruns_.load(); }
    size_t framesRecorded() const { return recorded_.load(std::memory_order_acquire); }
    jack_nframes_t recordFrom() const { return recordFrom_; }
    const std::vector<float>& left() const { return left_; }

private:
    static bool made(int result) { return result == 0 || result == EEXIST; }

    static int xrun(void* arg) {
        static_cast<JackNoteProbe*>(arg)->xruns_.fetch_add(1);
        return 0;
    }
    static int process(jack_nframes_t frames, void* arg) {
        auto* self = static_cast<JackNoteProbe*>(arg);
        void* midi = jack_port_get_buffer(self->out_, frames);
        jack_midi_clear_buffer(midi);
        if (!self->armed_.load(std::memory_order_acquire)) return 0;
        const jack_nframes_t start = jack_last_frame_time(self->client_);
        // Messages due in this cycle; one already late leaves at its start.
        while (self->next_ < self->messages_.size()) {
            const Message& m = self->messages_[self->next_];
            const auto offset = int64_t(int32_t(m.frame - start));
            if (offset >= int64_t(frames)) break;
            jack_midi_event_write(midi, jack_nframes_t(std::max<int64_t>(offset, 0)), m.bytes.data(), m.bytes.size());
            ++self->next_;
        }
        const auto* l = static_cast<const float*>(jack_port_get_buffer(self->in_[0], frames));
        const auto* r = static_cast<const float*>(jack_port_get_buffer(self->in_[1], frames));
        // Each frame at its place: a cycle the server skipped stays silent.
        size_t end = self->recorded_.load(std::memory_order_relaxed);
        for (jack_nframes_t i = 0; i < frames; ++i) {
            const auto at = int64_t(int32_t(start + i - self->recordFrom_));
            if (at < 0 || size_t(at) >= self->left_.size()) continue;
            self->left_[size_t(at)] = l[i];
            self->right_[size_t(at)] = r[i];
            end = std::max(end, size_t(at) + 1);
        }
        self->recorded_.store(end, std::memory_order_release);
        return 0;
    }

    jack_client_t* client_ = nullptr;
    jack_port_t* out_ = nullptr;
    jack_port_t* in_[2] = {};
    std::vector<Message> messages_;
    size_t next_ = 0;  // process thread
    jack_nframes_t recordFrom_ = 0;
    std::vector<float> left_, right_;
    std::atomic<size_t> recorded_{0};
    std::atomic<bool> armed_{false};
    std::atomic<int> xruns_{0};
};

}  // namespace tonvaro::test
