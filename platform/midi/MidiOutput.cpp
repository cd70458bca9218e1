#include "platform/midi/MidiOutput.h"

#include <time.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/midi/RtMidiAccess.h"
#include "platform/time/HostTime.h"

namespace tonvaro::midi {

namespace {

// The sender looks for new messages at least this often (host ticks).
constexpr uint64_t kPollTicks = 500'000;

void sleepUntil(uint64_t hostTime) {
    timespec until{};
    until.tv_sec = time_t(hostTime / 1'000'000'000ULL);
    until.tv_nsec = long(hostTime % 1'000'000'000ULL);
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
}

}  // namespace

MidiOutput::MidiOutput(MidiApi api, std::string clientName)
    : api_(api), clientName_(std::move(clientName)), jack_(clientName_) {}

MidiOutput::~MidiOutput() { close(); }

bool MidiOutput::connect(const std::string& destinationName) {
    close();
    if (api_ == MidiApi::Jack) {
        if (!jack_.open("out")) return false;
        if (!jack_.connectTo(destinationName)) {
            jack_.close();
            return false;
        }
        open_.store(true, std::memory_order_release);
        return true;
    }
    auto port = makeRtMidiOut(api_, clientName_);
    if (!port) return false;
    if (!openByName(api_, *port, destinationName, "out")) return false;
    port_ = std::move(port);
    startSender();
    return true;
}

bool MidiOutput::openVirtual(const std::string& portName) {
    close();
    if (api_ == MidiApi::Jack) {
        if (!jack_.open(portName)) return false;
        open_.store(true, std::memory_order_release);
        return true;
    }
    auto port = makeRtMidiOut(api_, clientName_);
    if (!port) return false;
    try {
        port->openVirtualPort(portName);
    } catch (const RtMidiError&) {
        return false;
    }
    port_ = std::move(port);
    startSender();
    return true;
}

void MidiOutput::close() {
    stopSender();
    jack_.close();
    std::lock_guard lock(transmitLock_);
    if (port_) port_->closePort();
    port_.reset();
}

bool MidiOutput::send(const uint8_t* bytes, size_t length, uint64_t hostTime) {
    if (!isOpen()) return false;
    if (api_ == MidiApi::Jack) return jack_.send(bytes, length, hostTime);
    TimedMessage message{};
    return TimedMessage::make(bytes, length, hostTime, message) && queue_.tryPush(message);
}

bool MidiOutput::sendNow(const uint8_t* bytes, size_t length) {
    if (!isOpen() || length == 0) return false;
    if (api_ == MidiApi::Jack) return jack_.sendNow(bytes, length);
    transmit(bytes, length);
    return true;
}

void MidiOutput::transmit(const uint8_t* bytes, size_t length) {
    std::lock_guard lock(transmitLock_);
    if (!port_) return;
    try {
        port_->sendMessage(bytes, length);
    } catch (const RtMidiError&) {
        // A refused message is dropped, as a device that went away drops it.
    }
}

void MidiOutput::startSender() {
    // A message queued while the output was closing belongs to no connection.
    TimedMessage stale{};
    while (queue_.tryPop(stale)) {
    }
    running_.store(true, std::memory_order_release);
    open_.store(true, std::memory_order_release);
    sender_ = std::thread([this] { senderLoop(); });
}

void MidiOutput::stopSender() {
    open_.store(false, std::memory_order_release);
    running_.store(false, std::memory_order_release);
    if (sender_.joinable()) sender_.join();
    TimedMessage dropped{};
    while (queue_.tryPop(dropped)) {
    }
}

void MidiOutput::senderLoop() {
    std::vector<TimedMessage> pending;
    pending.reserve(kQueueCapacity);
    auto byTime = [](const TimedMessage& a, const TimedMessage& b) { return a.hostTime < b.hostTime; };
    while (running_.load(std::memory_order_acquire)) {
        TimedMessage message{};
        bool arrived = false;
        while (queue_.tryPop(message)) {
            pending.push_back(message);
            arrived = true;
        }
        // Messages of the same time leave in the order they were queued.
        if (arrived) std::stable_sort(pending.begin(), pending.end(), byTime);
        const uint64_t now = hosttime::now();
        size_t due = 0;
        while (due < pending.size() && pending[due].hostTime <= now) {
            transmit(pending[due].bytes, pending[due].length);
            ++due;
        }
        pending.erase(pending.begin(), pending.begin() + ptrdiff_t(due));
        uint64_t wake = now + kPollTicks;
        if (!pending.empty()) wake = std::min(wake, pending.front().hostTime);
        sleepUntil(wake);
    }
}

}  // namespace tonvaro::midi
