#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include <jack/jack.h>

namespace tonvaro {

// Two JACK clients around a plug-in host: a sender whose MIDI output feeds
// the host's event input and which starts the transport, and a recorder
// that listens to one audio output and one MIDI output of the host. Two
// clients keep the graph free of loops: sender, host, recorder.
class JackProbe {
public:
    struct Take {
        int64_t audioOnset = -1;  // frames from the transport start; -1 silent
        int64_t noteOn = -1;      // frame of the first note-on, or -1
        float peak = 0;
    };

    JackProbe();
    ~JackProbe();
    JackProbe(const JackProbe&) = delete;
    JackProbe& operator=(const JackProbe&) = delete;

    // False, with the reason in `error`, when a client or port cannot be made.
    bool open(std::string& error);
    // Connects the probe to the host's ports (full JACK port names).
    bool connect(const std::string& eventsIn, const std::string& audioOut, const std::string& midiOut,
                 std::string& error);
    // Sends MIDI messages of up to three bytes in the next cycle.
    void send(const std::vector<std::vector<uint8_t>>& messages);
    // Stops and rewinds the transport, then starts it and records `seconds`.
    Take play(double seconds);
    uint32_t sampleRate() const;

private:
    static int processSender(jack_nframes_t frames, void* self);
    static int processRecorder(jack_nframes_t frames, void* self);

    jack_client_t* sender_ = nullptr;
    jack_client_t* recorder_ = nullptr;
    jack_port_t* midiOut_ = nullptr;
    jack_port_t* audioIn_ = nullptr;
    jack_port_t* midiIn_ = nullptr;

    // Sender: messages waiting for the next cycle (handed over by `pending_`).
    std::vector<std::vector<uint8_t>> outgoing_;
    std::atomic<bool> pending_{false};

    // Recorder: the take, written by its process callback while `recording_`.
    std::vector<float> audio_;
    std::atomic<bool> recording_{false};
    std::atomic<bool> rolling_{false};
    std::size_t recorded_ = 0;
    int64_t noteOn_ = -1;
};

}  // namespace tonvaro
