#include "app/midi/TAVMidi.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <iostream>
#include <regex>

#include "app/engine/AppEngine.h"
#include "platform/ui/MainThreadQueue.h"

namespace tonvaro {

namespace {

bool contains(const std::string& name, const char* word) { return name.find(word) != std::string::npos; }

bool isLaunchpadDawPort(const std::string& name) { return contains(name, "LPProMK3") && contains(name, "DAW"); }

// The app's own ports: its MIDI client's (JACK numbers a second client of the
// same name "tonvaro-midi-01").
bool isOwnPort(const std::string& name) {
    static const std::regex own(R"(^tonvaro-midi(-\d+)*:.*)");
    return std::regex_match(name, own);
}

std::vector<std::string> offered(std::vector<std::string> names) {
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](const std::string& n) { return isOwnPort(n) || isLaunchpadDawPort(n); }),
                names.end());
    return names;
}

bool listed(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

TAVMidi::TAVMidi(AppEngine& engine, midi::MidiApi api, ui::MainThreadQueue& mainThread,
                 const std::string& clientName)
    : engine_(engine),
      api_(api),
      mainThread_(mainThread),
      parser_(engine, panelInput_, [this](StepEditorInput input) {
          onMainThread([this, input] {
              std::lock_guard lock(panelLock_);
              if (stepEditorInput_) stepEditorInput_(input);
          });
      }),
      deviceIn_(api, clientName, [this](const uint8_t* b, size_t n, uint64_t t) { received(b, n, t); }),
      virtualIn_(api, clientName, [this](const uint8_t* b, size_t n, uint64_t t) { received(b, n, t); }),
      deviceOut_(api, clientName),
      virtualOut_(api, clientName),
      launchpad_(engine),
      launchpadIn_(
          api, clientName, [this](const uint8_t* b, size_t n, uint64_t) { launchpadReceived(b, n); },
          kLaunchpadMessageBytes - 1),
      launchpadOut_(api, clientName) {
    engine_.midiOut = this;
    launchpad_.setMidiOut([this](const uint8_t* bytes, size_t length) { launchpadOut_.sendNow(bytes, length); });
    watcher_ = std::make_unique<midi::MidiPortWatcher>(
        api, [this](const midi::MidiPortWatcher::Change& change) { portsChanged(change); });
    frameTimer_ = std::thread([this] { runFrameTimer(); });
}

TAVMidi::~TAVMidi() {
    *alive_ = false;
    frameTimerRunning_ = false;
    wakeFrameTimer();
    frameTimer_.join();
    watcher_.reset();
    engine_.midiOut = nullptr;
    // The Launchpad's block modes and pattern colours change only through
    // it: a host that never drove one has nothing to keep.
    if (launchpadUsed_) launchpad_.saveSettings();
    launchpad_.exitDawSessionMode();
    launchpadIn_.close();
    launchpadOut_.close();
    deviceIn_.close();
    virtualIn_.close();
    deviceOut_.close();
    virtualOut_.close();
}

bool TAVMidi::connectSource(const std::optional<std::string>& name) {
    std::lock_guard lock(connectLock_);
    sourceName_ = name.value_or(kNoDevice);
    return connectSourceLocked();
}

bool TAVMidi::connectSourceLocked() {
    sourceConnected_.store(false, std::memory_order_release);
    deviceIn_.close();
    if (sourceName_ == kNoDevice) return true;
    if (!deviceIn_.connect(sourceName_)) return false;
    sourceConnected_.store(true, std::memory_order_release);
    return true;
}

bool TAVMidi::connectDestination(const std::optional<std::string>& name) {
    std::lock_guard lock(connectLock_);
    destinationName_ = name.value_or(kNoDevice);
    return connectDestinationLocked();
}

bool TAVMidi::connectDestinationLocked() {
    destinationConnected_.store(false, std::memory_order_release);
    deviceOut_.close();
    if (destinationName_ == kNoDevice) return true;
    if (!deviceOut_.connect(destinationName_)) return false;
    destinationConnected_.store(true, std::memory_order_release);
    return true;
}

std::string TAVMidi::sourceName() const {
    std::lock_guard lock(connectLock_);
    return sourceName_;
}

std::string TAVMidi::destinationName() const {
    std::lock_guard lock(connectLock_);
    return destinationName_;
}

std::vector<std::string> TAVMidi::getMidiSources() const { return offered(midi::sourceNames(api_)); }

std::vector<std::string> TAVMidi::getMidiDestinations() const { return offered(midi::destinationNames(api_)); }

void TAVMidi::connectVirtualInputPort() {
    if (!virtualIn_.isOpen()) virtualIn_.openVirtual(kVirtualIn);
}

void TAVMidi::killVirtualInputPort() { virtualIn_.close(); }

void TAVMidi::connectVirtualOutputPort() {
    if (!virtualOut_.isOpen()) virtualOut_.openVirtual(kVirtualOut);
}

void TAVMidi::killVirtualOutputPort() { virtualOut_.close(); }

void TAVMidi::connectLaunchPadSource() {
    launchpadUsed_ = true;
    std::lock_guard lock(connectLock_);
    launchpadWanted_ = true;
    connectLaunchPadSourceLocked();
}

void TAVMidi::connectLaunchPadDestination() {
    launchpadUsed_ = true;
    std::lock_guard lock(connectLock_);
    launchpadWanted_ = true;
    connectLaunchPadDestinationLocked();
}

void TAVMidi::connectLaunchPadSourceLocked() {
    launchpadSourceConnected_.store(false, std::memory_order_release);
    launchpadIn_.close();
    if (engine_.globals.SLPEnabled == 0) return;
    for (const std::string& name : midi::sourceNames(api_)) {
        if (!isLaunchpadDawPort(name)) continue;
        if (!launchpadIn_.connect(name)) return;
        launchpadSourceName_ = name;
        launchpadSourceConnected_.store(true, std::memory_order_release);
        if (launchpadDestinationKnown_) launchpadBothPortsKnown();
        return;
    }
}

void TAVMidi::connectLaunchPadDestinationLocked() {
    launchpadDestinationKnown_.store(false, std::memory_order_release);
    launchpadOut_.close();
    if (engine_.globals.SLPEnabled == 0) return;
    for (const std::string& name : midi::destinationNames(api_)) {
        if (!isLaunchpadDawPort(name)) continue;
        if (!launchpadOut_.connect(name)) return;
        launchpadDestinationName_ = name;
        launchpadDestinationKnown_.store(true, std::memory_order_release);
        if (launchpadSourceConnected_) launchpadBothPortsKnown();
        return;
    }
}

void TAVMidi::launchpadBothPortsKnown() {
    onMainThread([this] { launchpad_.connected(); });
    wakeFrameTimer();
}

void TAVMidi::disconnectLaunchPad() {
    launchpad_.exitDawSessionMode();
    launchpad_.disconnected();
    std::lock_guard lock(connectLock_);
    launchpadIn_.close();
    launchpadOut_.close();
    launchpadSourceConnected_ = false;
    launchpadDestinationKnown_ = false;
    launchpadWanted_ = false;
}

// The Launchpad's lights are sent 30 times a second while one is there;
// without one the timer sleeps until one comes or the timer stops.
void TAVMidi::runFrameTimer() {
    constexpr auto kFrame = std::chrono::microseconds(1'000'000 / 30);
    auto launchpadThere = [this] { return launchpadSourceConnected_ && launchpadDestinationKnown_; };
    auto next = std::chrono::steady_clock::now();
    while (frameTimerRunning_.load(std::memory_order_acquire)) {
        if (!launchpadThere()) {
            std::unique_lock lock(frameTimerLock_);
            frameTimerWake_.wait(lock, [&] { return launchpadThere() || !frameTimerRunning_; });
            next = std::chrono::steady_clock::now();
            continue;
        }
        next += kFrame;
        std::this_thread::sleep_until(next);
        if (!launchpadThere() || frameWaiting_.exchange(true)) continue;
        onMainThread([this] {
            frameWaiting_ = false;
            launchpad_.update();
        });
    }
}

void TAVMidi::wakeFrameTimer() {
    { std::lock_guard lock(frameTimerLock_); }  // a waiter between its check and its sleep hears this
    frameTimerWake_.notify_one();
}

bool TAVMidi::onMainThread(std::function<void()> task) {
    return mainThread_.post([alive = alive_, task = std::move(task)] {
        if (*alive) task();
    });
}

void TAVMidi::launchpadReceived(const uint8_t* bytes, size_t length) {
    if (length >= kLaunchpadMessageBytes) return;
    // The driver runs on the main thread: it gets a copy of the bytes. A
    // device that sends faster than the main thread follows loses what
    // lies beyond the backlog, and the main thread says how much.
    if (launchpadBacklog_.fetch_add(1, std::memory_order_acq_rel) >= kLaunchpadBacklog) {
        launchpadBacklog_.fetch_sub(1, std::memory_order_acq_rel);
        launchpadDropped_.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    std::array<uint8_t, kLaunchpadMessageBytes> copy{};
    std::copy(bytes, bytes + length, copy.begin());
    const bool posted = onMainThread([this, copy, length] {
        launchpadBacklog_.fetch_sub(1, std::memory_order_acq_rel);
        if (const uint64_t dropped = launchpadDropped_.exchange(0, std::memory_order_relaxed))
            std::cerr << "tonvaro: the Launchpad sent faster than the app could follow; " << dropped
                      << " of its messages were dropped\n";
        launchpad_.midiInput(copy.data(), length);
    });
    if (!posted) launchpadBacklog_.fetch_sub(1, std::memory_order_acq_rel);
}

void TAVMidi::setStepEditorInput(std::function<void(StepEditorInput)> handler) {
    std::lock_guard lock(panelLock_);
    stepEditorInput_ = std::move(handler);
}

void TAVMidi::resetClockFollower() { engine_.midiClock.reset(); }

void TAVMidi::send(const uint8_t* bytes, uint32_t length, uint64_t hostTime) {
    if (engine_.globals.SVirtualMidiOut != 0) virtualOut_.send(bytes, length, hostTime);
    if (destinationConnected()) deviceOut_.send(bytes, length, hostTime);
}

void TAVMidi::received(const uint8_t* bytes, size_t length, uint64_t hostTime) {
    // MIDI input is activity: the background timer starts again.
    engine_.backgroundTimer.reset();
    {
        std::lock_guard lock(parserLock_);
        parser_.parseMessage(bytes, length, hostTime);
    }
    if (engine_.globals.SMidiThru != 0) thru(bytes, length, hostTime);
}

void TAVMidi::thru(const uint8_t* bytes, size_t length, uint64_t hostTime) {
    const bool toVirtual = engine_.globals.SVirtualMidiOut != 0, toDevice = destinationConnected();
    // Short messages keep their place among the engine's timed ones; a long
    // system-exclusive message leaves at once.
    if (length <= midi::MidiOutput::kTimedBytes) {
        if (toVirtual) virtualOut_.send(bytes, length, hostTime);
        if (toDevice) deviceOut_.send(bytes, length, hostTime);
    } else {
        if (toVirtual) virtualOut_.sendNow(bytes, length);
        if (toDevice) deviceOut_.sendNow(bytes, length);
    }
}

void TAVMidi::portsChanged(const midi::MidiPortWatcher::Change& change) {
    std::lock_guard lock(connectLock_);
    const bool launchpadGone = (launchpadSourceConnected_ && listed(change.removedSources, launchpadSourceName_)) ||
                               (launchpadDestinationKnown_ && listed(change.removedDestinations, launchpadDestinationName_));
    if (launchpadGone) {
        launchpadIn_.close();
        launchpadOut_.close();
        launchpadSourceConnected_ = false;
        launchpadDestinationKnown_ = false;
        onMainThread([this] { launchpad_.disconnected(); });
    }
    if (change.added() && launchpadWanted_) {
        if (!launchpadSourceConnected_) connectLaunchPadSourceLocked();
        if (!launchpadDestinationKnown_) connectLaunchPadDestinationLocked();
    }
    if (sourceConnected() && listed(change.removedSources, sourceName_)) {
        sourceConnected_.store(false, std::memory_order_release);
        deviceIn_.close();
    }
    if (destinationConnected() && listed(change.removedDestinations, destinationName_)) {
        destinationConnected_.store(false, std::memory_order_release);
        deviceOut_.close();
    }
    if (!sourceConnected() && sourceName_ != kNoDevice && listed(change.addedSources, sourceName_))
        connectSourceLocked();
    if (!destinationConnected() && destinationName_ != kNoDevice &&
        listed(change.addedDestinations, destinationName_))
        connectDestinationLocked();
}

}  // namespace tonvaro
