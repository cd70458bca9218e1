#include "platform/audio/JackAudioOutput.h"

#include <jack/jack.h>

#include <algorithm>
#include <cstring>

#include "platform/audio/JackClock.h"

namespace tonvaro::audio {

namespace {

constexpr const char* kPortNames[kOutputChannels] = {"out_L", "out_R"};

// Frees a port list returned by the server.
struct PortList {
    const char** names = nullptr;
    ~PortList() {
        if (names) jack_free(static_cast<void*>(names));
    }
};

// JACK reports through its error callback; a client that only probes for a
// server should not print "cannot connect" messages.
void quiet(const char*) {}

// The named client's audio inputs, or the server's physical playback ports;
// null when there are none. The caller frees the list (PortList).
const char** targetPorts(jack_client_t* client, const std::string& device) {
    if (device.empty())
        return jack_get_ports(client, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsPhysical | JackPortIsInput);
    const std::string pattern = "^" + device + ":";
    return jack_get_ports(client, pattern.c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput);
}

}  // namespace

bool jackServerRunning() {
    jack_set_error_function(quiet);
    jack_status_t status{};
    jack_client_t* probe = jack_client_open("tonvaro-probe", JackNoStartServer, &status);
    jack_set_error_function(nullptr);
    if (!probe) return false;
    jack_client_close(probe);
    return true;
}

bool JackAudioOutput::open(const OutputRequest& request, std::string* error) {
    // Open only once the server runs the client (see JackFirstCycle).
    for (int attempt = 0; attempt < JackFirstCycle::kAttempts; ++attempt) {
        if (!openClient(request, error)) return false;
        if (firstCycle_.wait()) return true;
        JackFirstCycle::reportNeverRan(jack_get_client_name(client_));
        close();
    }
    if (error) *error = "the JACK server never ran the client";
    return false;
}

bool JackAudioOutput::openClient(const OutputRequest& request, std::string* error) {
    close();
    firstCycle_.reset();
    jack_status_t status{};
    jack_set_error_function(quiet);
    client_ = jack_client_open(request.clientName.c_str(), JackNoStartServer, &status);
    jack_set_error_function(nullptr);
    if (!client_) {
        if (error) *error = "no JACK server is running";
        return false;
    }
    for (int c = 0; c < kOutputChannels; ++c) {
        ports_[c] = jack_port_register(client_, kPortNames[c], JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        if (!ports_[c]) {
            if (error) *error = "the JACK server refused the output ports";
            close();
            return false;
        }
    }
    jack_set_process_callback(client_, processCallback, this);
    jack_set_buffer_size_callback(client_, bufferSizeCallback, this);
    jack_on_shutdown(client_, shutdownCallback, this);
    // The server recomputes the latencies whenever the graph changes (a
    // connection to another client, a slower device in between).
    jack_set_latency_callback(
        client_,
        [](jack_latency_callback_mode_t mode, void* arg) {
            if (mode == JackPlaybackLatency) static_cast<JackAudioOutput*>(arg)->updateLatency();
        },
        this);
    sampleRate_ = jack_get_sample_rate(client_);
    periodFrames_ = jack_get_buffer_size(client_);
    deviceName_ = jack_get_client_name(client_);
    const std::string& device = request.device;
    if (!device.empty() && !PortList{targetPorts(client_, device)}.names) {
        if (error) *error = "JACK has no client \"" + device + "\" with audio inputs";
        close();
        return false;
    }
    // Active and connected before anything renders, so that the output
    // latency is the one the ports really have when the caller reads it; until
    // start() opens the gate the ports carry silence.
    if (jack_activate(client_) != 0) {
        if (error) *error = "the JACK server refused to activate the client";
        close();
        return false;
    }
    active_ = true;
    connectPorts(device);
    updateLatency();
    return true;
}

bool JackAudioOutput::start(AudioRenderer& renderer, std::string* error) {
    if (!client_) {
        if (error) *error = "the output is not open";
        return false;
    }
    renderer_ = &renderer;
    gate_.open();
    running_ = true;
    return true;
}

void JackAudioOutput::close() {
    if (client_) {
        // The render must have left before JACK cancels the process thread.
        gate_.shut();
        // After a shutdown the server is gone: closing still frees the client.
        if (active_ && !deviceLost()) jack_deactivate(client_);
        jack_client_close(client_);
    }
    client_ = nullptr;
    std::fill(std::begin(ports_), std::end(ports_), nullptr);
    renderer_ = nullptr;
    running_ = false;
    active_ = false;
}

std::string JackAudioOutput::portName(int channel) const {
    if (!client_ || channel < 0 || channel >= kOutputChannels || !ports_[channel]) return {};
    return jack_port_name(ports_[channel]);
}

void JackAudioOutput::connectPorts(const std::string& device) {
    // A named device connects to that client's input ports; otherwise to the
    // server's physical playback ports. Either may have fewer than two.
    const PortList targets{targetPorts(client_, device)};
    if (!targets.names) return;
    for (int c = 0; c < kOutputChannels && targets.names[c]; ++c)
        jack_connect(client_, jack_port_name(ports_[c]), targets.names[c]);
}

// Main thread at open, JACK's notification thread afterwards.
void JackAudioOutput::updateLatency() {
    jack_latency_range_t range{};
    jack_port_get_latency_range(ports_[0], JackPlaybackLatency, &range);
    latencyFrames_ = range.max;
}

int JackAudioOutput::processCallback(uint32_t frames, void* arg) {
    auto* self = static_cast<JackAudioOutput*>(arg);
    self->firstCycle_.mark();
    float* channels[kOutputChannels] = {};
    for (int c = 0; c < kOutputChannels; ++c)
        channels[c] = static_cast<float*>(jack_port_get_buffer(self->ports_[c], frames));
    if (!self->gate_.enter()) {
        for (float* channel : channels) std::memset(channel, 0, frames * sizeof(float));
        return 0;
    }
    AudioRenderer* renderer = self->renderer_.load(std::memory_order_acquire);
    jack_nframes_t cycleFrame = 0;
    jack_time_t cycleStart = 0, nextCycle = 0;
    float periodMicros = 0;
    if (!renderer || jack_get_cycle_times(self->client_, &cycleFrame, &cycleStart, &nextCycle, &periodMicros) != 0) {
        for (float* channel : channels) std::memset(channel, 0, frames * sizeof(float));
    } else {
        // The block is stamped on the host clock, where MIDI input stamps its notes.
        const auto start = JackClock::now().hostTime(cycleStart);
        self->renderPeriod(*renderer, channels, frames, uint64_t(start));
    }
    self->gate_.leave();
    return 0;
}

int JackAudioOutput::bufferSizeCallback(uint32_t frames, void* arg) {
    auto* self = static_cast<JackAudioOutput*>(arg);
    self->periodFrames_ = frames;
    return 0;
}

void JackAudioOutput::shutdownCallback(void* arg) {
    static_cast<JackAudioOutput*>(arg)->markLost("the JACK server shut down");
}

}  // namespace tonvaro::audio
