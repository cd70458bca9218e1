#pragma once

#include <atomic>

#include "platform/audio/AudioOutput.h"
#include "platform/audio/JackFirstCycle.h"
#include "platform/audio/JackProcessGate.h"

typedef struct _jack_client jack_client_t;
typedef struct _jack_port jack_port_t;

namespace tonvaro::audio {

// Output through a running JACK server (PipeWire's JACK service included):
// a client with two output ports, "out_L" and "out_R", connected to the
// server's playback ports or to the ports of the client named as the device.
// The server decides the rate and the period; the client never starts a
// server of its own. The client is activated and connected at open, so the
// output latency read after open is the connected ports' one; it follows
// the server's later changes to it.
class JackAudioOutput : public AudioOutput {
public:
    ~JackAudioOutput() override { close(); }

    Backend backend() const override { return Backend::Jack; }
    bool open(const OutputRequest& request, std::string* error) override;
    bool start(AudioRenderer& renderer, std::string* error) override;
    void close() override;
    bool isRunning() const override { return running_.load(std::memory_order_acquire) && !deviceLost(); }

    // The full names of the two output ports ("client:out_L").
    std::string portName(int channel) const;

private:
    bool openClient(const OutputRequest& request, std::string* error);
    static int processCallback(uint32_t frames, void* self);
    static int bufferSizeCallback(uint32_t frames, void* self);
    static void shutdownCallback(void* self);
    void connectPorts(const std::string& device);
    void updateLatency();

    jack_client_t* client_ = nullptr;
    jack_port_t* ports_[kOutputChannels] = {};
    std::atomic<AudioRenderer*> renderer_{nullptr};
    JackProcessGate gate_;
    JackFirstCycle firstCycle_;
    std::atomic<bool> running_{false};
    bool active_ = false;
};

}  // namespace tonvaro::audio
