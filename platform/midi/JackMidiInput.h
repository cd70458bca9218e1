#pragma once

#include <jack/jack.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include "platform/audio/JackFirstCycle.h"
#include "platform/audio/JackProcessGate.h"
#include "platform/midi/MidiMessageAssembler.h"
#include "platform/ring/BoundedQueue.h"
#include "platform/rt.h"

namespace tonvaro::midi {

// A JACK MIDI input port of our own client. The process callback only copies
// each event, stamped with the host time of its frame, into a fixed queue;
// a delivery thread of the input assembles the messages (system exclusive
// within its limit) and hands them to the receiver. Nothing grows with the
// stream: what the queue cannot hold is dropped and counted, and a system-
// exclusive message that lost a piece is dropped too.
class JackMidiInput {
public:
    using Receiver = std::function<void(const uint8_t* bytes, size_t length, uint64_t hostTime)>;
    static constexpr size_t kPieceBytes = 64;
    static constexpr size_t kQueueCapacity = 1024;

    JackMidiInput(std::string clientName, size_t sysExLimit, Receiver receiver);
    ~JackMidiInput();
    JackMidiInput(const JackMidiInput&) = delete;
    JackMidiInput& operator=(const JackMidiInput&) = delete;

    // Opens the client with one input port of that name and waits for its
    // first cycle; false, with nothing left open, when the server refuses
    // a step or never runs the client.
    bool open(const std::string& portName);
    // Connects a source port (its full name) to ours.
    bool connectFrom(const std::string& sourcePort);
    void close();
    bool isOpen() const { return client_ != nullptr; }

    // Event pieces the queue had no room for since the input opened.
    uint64_t dropped() const { return dropped_.load(std::memory_order_relaxed); }

private:
    // An event, or a part of a long one, with the host time of its frame.
    struct Piece {
        uint64_t hostTime;
        uint8_t length;
        bool afterGap;  // pieces before this one were dropped
        uint8_t bytes[kPieceBytes];
    };

    enum class OpenResult { Running, NeverRan, Refused };
    OpenResult openOnce(const std::string& portName);
    static int processCallback(jack_nframes_t frames, void* self);
    TONVARO_RT void process(jack_nframes_t frames);
    TONVARO_RT static void copyFromJackBuffer(uint8_t* to, const uint8_t* from, size_t length);
    TONVARO_RT void queuePieces(const uint8_t* bytes, size_t size, uint64_t hostTime);
    void deliver();
    void drainQueue();

    std::string clientName_;
    Receiver receiver_;
    MidiMessageAssembler assembler_;  // delivery thread only
    jack_client_t* client_ = nullptr;
    jack_port_t* port_ = nullptr;
    audio::JackProcessGate gate_;
    BoundedQueue<Piece, kQueueCapacity> queue_;
    bool gap_ = false;  // process thread only
    std::atomic<uint64_t> dropped_{0};
    audio::JackFirstCycle firstCycle_;
    std::atomic<uint32_t> posted_{0};  // raised after a cycle queued pieces
    std::atomic<bool> delivering_{false};
    std::thread delivery_;
};

}  // namespace tonvaro::midi
