#include "platform/midi/JackMidiPort.h"

#include <jack/midiport.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/audio/JackClock.h"
#include "platform/ring/TryLockGuard.h"

namespace tonvaro::midi {

JackMidiPort::JackMidiPort(std::string clientName) : clientName_(std::move(clientName)) {
    immediateBytes_.reserve(kImmediateBytes);
    immediateLengths_.reserve(kImmediateBytes / 2);
}

JackMidiPort::~JackMidiPort() { close(); }

bool JackMidiPort::open(const std::string& portName) {
    // Open only once the server runs the client (see JackFirstCycle).
    for (int attempt = 0; attempt < audio::JackFirstCycle::kAttempts; ++attempt) {
        if (!openClient(portName)) return false;
        if (firstCycle_.wait()) return true;
        audio::JackFirstCycle::reportNeverRan(jack_get_client_name(client_));
        close();
    }
    return false;
}

bool JackMidiPort::openClient(const std::string& portName) {
    close();
    firstCycle_.reset();
    // A message a sender queued while the port was closing belongs to no connection.
    TimedMessage stale{};
    while (queue_.tryPop(stale)) {
    }
    client_ = jack_client_open(clientName_.c_str(), JackNoStartServer, nullptr);
    if (!client_) return false;
    port_ = jack_port_register(client_, portName.c_str(), JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    gate_.open();
    if (!port_ || jack_set_process_callback(client_, &JackMidiPort::processCallback, this) != 0 ||
        jack_activate(client_) != 0) {
        close();
        return false;
    }
    open_.store(true, std::memory_order_release);
    return true;
}

bool JackMidiPort::connectTo(const std::string& destinationPort) {
    if (!client_) return false;
    const int result = jack_connect(client_, jack_port_name(port_), destinationPort.c_str());
    return result == 0 || result == EEXIST;
}

void JackMidiPort::close() {
    open_.store(false, std::memory_order_release);
    // Closing cancels the process thread: it must not be holding the lock
    // of the immediate messages then.
    gate_.shut();
    if (client_) jack_client_close(client_);
    client_ = nullptr;
    port_ = nullptr;
    // Nothing runs the process callback any more: what was queued for the
    // closed connection is dropped.
    TimedMessage dropped{};
    while (queue_.tryPop(dropped)) {
    }
    pendingCount_ = 0;
    std::lock_guard lock(immediateLock_);
    immediateBytes_.clear();
    immediateLengths_.clear();
}

bool JackMidiPort::send(const uint8_t* bytes, size_t length, uint64_t hostTime) {
    TimedMessage message{};
    return isOpen() && TimedMessage::make(bytes, length, hostTime, message) && queue_.tryPush(message);
}

bool JackMidiPort::sendNow(const uint8_t* bytes, size_t length) {
    if (!isOpen() || length == 0) return false;
    std::lock_guard lock(immediateLock_);
    if (immediateBytes_.size() + length > kImmediateBytes || immediateLengths_.size() == immediateLengths_.capacity())
        return false;
    immediateBytes_.insert(immediateBytes_.end(), bytes, bytes + length);
    immediateLengths_.push_back(uint32_t(length));
    return true;
}

int JackMidiPort::processCallback(jack_nframes_t frames, void* self) {
    static_cast<JackMidiPort*>(self)->process(frames);
    return 0;
}

void JackMidiPort::process(jack_nframes_t frames) {
    firstCycle_.mark();
    void* buffer = jack_port_get_buffer(port_, frames);
    jack_midi_clear_buffer(buffer);
    if (!gate_.enter()) return;
    writeImmediate(buffer);
    takeQueued();
    writeDue(buffer, frames);
    gate_.leave();
}

void JackMidiPort::writeImmediate(void* buffer) {
    // A busy lock leaves the messages for the next cycle.
    TryLockGuard lock(immediateLock_);
    if (!lock.ownsLock() || immediateLengths_.empty()) return;
    size_t written = 0, at = 0;
    for (; written < immediateLengths_.size(); ++written) {
        const uint32_t length = immediateLengths_[written];
        if (jack_midi_event_write(buffer, 0, immediateBytes_.data() + at, length) != 0) break;
        at += length;
    }
    // What did not fit into this cycle's buffer waits for the next one.
    immediateBytes_.erase(immediateBytes_.begin(), immediateBytes_.begin() + ptrdiff_t(at));
    immediateLengths_.erase(immediateLengths_.begin(), immediateLengths_.begin() + ptrdiff_t(written));
}

void JackMidiPort::takeQueued() {
    TimedMessage message{};
    while (pendingCount_ < pending_.size() && queue_.tryPop(message)) {
        // Kept in time order; messages of the same time in the order queued.
        size_t at = pendingCount_;
        while (at > 0 && pending_[at - 1].hostTime > message.hostTime) {
            pending_[at] = pending_[at - 1];
            --at;
        }
        pending_[at] = message;
        ++pendingCount_;
    }
}

void JackMidiPort::writeDue(void* buffer, jack_nframes_t frames) {
    jack_nframes_t cycleFrame = 0;
    jack_time_t cycleStart = 0, cycleEnd = 0;
    float periodMicroseconds = 0;
    if (jack_get_cycle_times(client_, &cycleFrame, &cycleStart, &cycleEnd, &periodMicroseconds) != 0 ||
        cycleEnd <= cycleStart || frames == 0)
        return;
    const audio::JackClock clock = audio::JackClock::now();
    const int64_t startHost = clock.hostTime(cycleStart);
    const int64_t endHost = clock.hostTime(cycleEnd);

    size_t written = 0;
    jack_nframes_t lastFrame = 0;
    for (; written < pendingCount_; ++written) {
        const TimedMessage& message = pending_[written];
        const auto time = int64_t(message.hostTime);
        if (message.hostTime != 0 && time >= endHost) break;
        jack_nframes_t frame = 0;
        if (time > startHost)
            frame = jack_nframes_t(double(time - startHost) * double(frames) / double(endHost - startHost));
        frame = std::clamp(frame, lastFrame, frames - 1);
        if (jack_midi_event_write(buffer, frame, message.bytes, message.length) != 0) break;
        lastFrame = frame;
    }
    std::copy(pending_.begin() + ptrdiff_t(written), pending_.begin() + ptrdiff_t(pendingCount_), pending_.begin());
    pendingCount_ -= written;
}

}  // namespace tonvaro::midi
