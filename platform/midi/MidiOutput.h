#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/midi/JackMidiPort.h"
#include "platform/midi/MidiPorts.h"
#include "platform/midi/TimedMidiMessage.h"
#include "platform/ring/BoundedQueue.h"
#include "platform/rt.h"

class RtMidiOut;

namespace tonvaro::midi {

// One MIDI output: either connected to a destination by its display name, or
// a virtual source of our own that other programs read. Over JACK, a port of
// our own places each timed message at its frame inside the server's cycle.
// Over ALSA, messages sent with a host time leave at that time from the
// output's own sender thread. Either way the render thread only queues them,
// and everything reaches the MIDI system from one thread at a time.
class MidiOutput {
public:
    static constexpr size_t kTimedBytes = TimedMidiMessage::kMaxBytes;  // the longest message `send` takes
    static constexpr size_t kQueueCapacity = 2048;

    MidiOutput(MidiApi api, std::string clientName);
    ~MidiOutput();
    MidiOutput(const MidiOutput&) = delete;
    MidiOutput& operator=(const MidiOutput&) = delete;

    // Connects to the last destination of that display name; false when there
    // is none or the connection fails.
    bool connect(const std::string& destinationName);
    // Offers a source of our own under that port name.
    bool openVirtual(const std::string& portName);
    void close();
    bool isOpen() const { return open_.load(std::memory_order_acquire); }

    // Queues a message of at most kTimedBytes to leave at a host time (0 or a
    // past time: at once). False when the output is closed, the message too
    // long or the queue full: the message is dropped. No lock, no allocation.
    TONVARO_RT bool send(const uint8_t* bytes, size_t length, uint64_t hostTime);
    // Sends a message of any length (system exclusive) now, from the caller's
    // thread; never from the render thread.
    bool sendNow(const uint8_t* bytes, size_t length);

private:
    using TimedMessage = TimedMidiMessage;

    void startSender();
    void stopSender();
    void senderLoop();
    void transmit(const uint8_t* bytes, size_t length);

    MidiApi api_;
    std::string clientName_;
    std::unique_ptr<RtMidiOut> port_;
    std::atomic<bool> open_{false};
    std::mutex transmitLock_;  // one thread at a time talks to the port
    BoundedQueue<TimedMessage, kQueueCapacity> queue_;
    std::atomic<bool> running_{false};
    std::thread sender_;
    JackMidiPort jack_;
};

}  // namespace tonvaro::midi
