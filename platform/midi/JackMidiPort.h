#pragma once

#include <jack/jack.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/JackFirstCycle.h"
#include "platform/audio/JackProcessGate.h"
#include "platform/midi/TimedMidiMessage.h"
#include "platform/ring/BoundedQueue.h"
#include "platform/rt.h"

namespace tonvaro::midi {

// A JACK MIDI output port of our own client that places each timed message
// at the frame of the cycle its host time falls in, so that a reader on the
// server sees it at its time stamp (to the frame) rather than at the start
// of the next cycle. Messages must be queued at least one period ahead of
// their time to arrive on time; a late one leaves at the start of the next
// cycle.
class JackMidiPort {
public:
    static constexpr size_t kTimedBytes = TimedMidiMessage::kMaxBytes;
    static constexpr size_t kQueueCapacity = 2048;
    static constexpr size_t kImmediateBytes = 65536;

    explicit JackMidiPort(std::string clientName);
    ~JackMidiPort();
    JackMidiPort(const JackMidiPort&) = delete;
    JackMidiPort& operator=(const JackMidiPort&) = delete;

    // Opens the client with one output port of that name; false when no
    // server answers.
    bool open(const std::string& portName);
    // Connects our port to a destination port by its full name.
    bool connectTo(const std::string& destinationPort);
    void close();
    bool isOpen() const { return open_.load(std::memory_order_acquire); }

    // Queues a message of at most kTimedBytes for its host time (0 or a past
    // time: the next cycle). False when closed, too long or the queue is full.
    TONVARO_RT bool send(const uint8_t* bytes, size_t length, uint64_t hostTime);
    // Queues a message of any length (system exclusive) for the next cycle.
    bool sendNow(const uint8_t* bytes, size_t length);

private:
    using TimedMessage = TimedMidiMessage;

    bool openClient(const std::string& portName);
    static int processCallback(jack_nframes_t frames, void* self);
    TONVARO_RT void process(jack_nframes_t frames);
    TONVARO_RT void takeQueued();
    TONVARO_RT void writeImmediate(void* buffer);
    TONVARO_RT void writeDue(void* buffer, jack_nframes_t frames);

    std::string clientName_;
    jack_client_t* client_ = nullptr;
    jack_port_t* port_ = nullptr;
    std::atomic<bool> open_{false};  // read by senders on any thread
    audio::JackProcessGate gate_;
    audio::JackFirstCycle firstCycle_;
    BoundedQueue<TimedMessage, kQueueCapacity> queue_;
    // Timed messages taken from the queue, in time order (process thread only).
    std::array<TimedMessage, kQueueCapacity> pending_{};
    size_t pendingCount_ = 0;
    // Messages to leave at the next cycle: their bytes one after another and
    // their lengths; the process thread takes them when the lock is free.
    std::mutex immediateLock_;
    std::vector<uint8_t> immediateBytes_;
    std::vector<uint32_t> immediateLengths_;
};

}  // namespace tonvaro::midi
