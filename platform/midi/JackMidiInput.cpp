#include "platform/midi/JackMidiInput.h"

#include <jack/midiport.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/audio/JackClock.h"

namespace tonvaro::midi {

JackMidiInput::JackMidiInput(std::string clientName, size_t sysExLimit, Receiver receiver)
    : clientName_(std::move(clientName)), receiver_(std::move(receiver)), assembler_(sysExLimit) {}

JackMidiInput::~JackMidiInput() { close(); }

bool JackMidiInput::open(const std::string& portName) {
    // Open only once the server runs the client (see JackFirstCycle).
    for (int attempt = 0; attempt < audio::JackFirstCycle::kAttempts; ++attempt) {
        const OpenResult result = openOnce(portName);
        if (result == OpenResult::Running) return true;
        if (result == OpenResult::Refused) return false;
    }
    return false;
}

JackMidiInput::OpenResult JackMidiInput::openOnce(const std::string& portName) {
    close();
    client_ = jack_client_open(clientName_.c_str(), JackNoStartServer, nullptr);
    if (!client_) return OpenResult::Refused;
    port_ = jack_port_register(client_, portName.c_str(), JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    delivering_.store(true, std::memory_order_release);
    delivery_ = std::thread([this] { deliver(); });
    gate_.open();
    firstCycle_.reset();
    if (!port_ || jack_set_process_callback(client_, &JackMidiInput::processCallback, this) != 0 ||
        jack_activate(client_) != 0) {
        close();
        return OpenResult::Refused;
    }
    if (firstCycle_.wait()) return OpenResult::Running;
    audio::JackFirstCycle::reportNeverRan(jack_get_client_name(client_));
    close();
    return OpenResult::NeverRan;
}

bool JackMidiInput::connectFrom(const std::string& sourcePort) {
    if (!client_ || !port_) return false;
    const int result = jack_connect(client_, sourcePort.c_str(), jack_port_name(port_));
    return result == 0 || result == EEXIST;
}

void JackMidiInput::close() {
    // The process thread must have left before JACK cancels it.
    gate_.shut();
    if (client_) jack_client_close(client_);
    client_ = nullptr;
    port_ = nullptr;
    if (delivery_.joinable()) {
        delivering_.store(false, std::memory_order_release);
        posted_.fetch_add(1, std::memory_order_release);
        posted_.notify_all();
        delivery_.join();
    }
    // What the closed port received and nobody took belongs to no connection.
    Piece stale{};
    while (queue_.tryPop(stale)) {
    }
    gap_ = true;
}

int JackMidiInput::processCallback(jack_nframes_t frames, void* self) {
    static_cast<JackMidiInput*>(self)->process(frames);
    return 0;
}

void JackMidiInput::process(jack_nframes_t frames) {
    firstCycle_.mark();
    if (!gate_.enter()) return;
    void* buffer = jack_port_get_buffer(port_, frames);
    const uint32_t count = jack_midi_get_event_count(buffer);
    if (count > 0) {
        const jack_nframes_t cycleFrame = jack_last_frame_time(client_);
        const audio::JackClock clock = audio::JackClock::now();
        for (uint32_t i = 0; i < count; ++i) {
            jack_midi_event_t event;
            if (jack_midi_event_get(&event, buffer, i) != 0 || event.size == 0) continue;
            const jack_time_t time = jack_frames_to_time(client_, cycleFrame + event.time);
            queuePieces(event.buffer, event.size, uint64_t(clock.hostTime(time)));
        }
        posted_.fetch_add(1, std::memory_order_release);
        // A futex wake: it never waits and allocates nothing, but the
        // standard library cannot say so to the compiler.
        TONVARO_RT_TRUSTED(posted_.notify_one());
    }
    gate_.leave();
}

// The event's bytes lie in the writing client's buffer, which JACK hands to
// this cycle through the server's graph in shared memory (an order the
// thread sanitizer cannot see, tests/tsan.supp names this function).
__attribute__((noinline)) void JackMidiInput::copyFromJackBuffer(uint8_t* to, const uint8_t* from, size_t length) {
    std::memcpy(to, from, length);
}

void JackMidiInput::queuePieces(const uint8_t* bytes, size_t size, uint64_t hostTime) {
    for (size_t at = 0; at < size; at += kPieceBytes) {
        Piece piece{};
        piece.hostTime = hostTime;
        piece.length = uint8_t(std::min(kPieceBytes, size - at));
        piece.afterGap = gap_;
        copyFromJackBuffer(piece.bytes, bytes + at, piece.length);
        if (queue_.tryPush(piece)) {
            gap_ = false;
        } else {
            gap_ = true;
            dropped_.fetch_add(1, std::memory_order_relaxed);
        }
    }
}

void JackMidiInput::deliver() {
    while (delivering_.load(std::memory_order_acquire)) {
        const uint32_t seen = posted_.load(std::memory_order_acquire);
        drainQueue();
        posted_.wait(seen, std::memory_order_acquire);
    }
}

void JackMidiInput::drainQueue() {
    Piece piece{};
    while (queue_.tryPop(piece)) {
        if (piece.afterGap) assembler_.interrupt();
        assembler_.feed(piece.bytes, piece.length, piece.hostTime, receiver_);
    }
}

}  // namespace tonvaro::midi
