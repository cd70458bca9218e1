#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/engine/AppMidiOutput.h"
#include "app/midi/LaunchPad.h"
#include "app/midi/MidiInputParser.h"
#include "platform/midi/MidiInput.h"
#include "platform/midi/MidiOutput.h"
#include "platform/midi/MidiPortWatcher.h"

namespace tonvaro {

class AppEngine;
namespace ui {
class MainThreadQueue;
}

// The app's MIDI host: one chosen source and one chosen destination,
// remembered by display name and connected again when they come back; the
// app's virtual destination and source; MIDI input into the engine through
// the parser; MIDI thru; and the output through which the engine's notes and
// controllers leave the app.
class TAVMidi : public AppMidiOutput {
public:
    static constexpr const char* kNoDevice = "No Device";
    static constexpr const char* kVirtualIn = "VQ-48 Midi In";
    static constexpr const char* kVirtualOut = "VQ-48 Midi Out";
    // The audio output is the JACK client "tonvaro"; MIDI has a client of its own.
    static constexpr const char* kClientName = "tonvaro-midi";

    // The client name is the app's own but where instances share a server
    // (tests) it may carry a suffix ("tonvaro-midi-NN").
    TAVMidi(AppEngine& engine, midi::MidiApi api, ui::MainThreadQueue& mainThread,
            const std::string& clientName = kClientName);
    ~TAVMidi() override;
    TAVMidi(const TAVMidi&) = delete;
    TAVMidi& operator=(const TAVMidi&) = delete;

    // --- Main thread ---
    // Remembers the name (none means "No Device") and connects the last port
    // of that name; false when it is missing, which a later arrival mends.
    bool connectSource(const std::optional<std::string>& name);
    bool connectDestination(const std::optional<std::string>& name);
    std::string sourceName() const;
    std::string destinationName() const;
    bool sourceConnected() const { return sourceConnected_.load(std::memory_order_acquire); }
    // Display names offered to the user: neither the app's own ports nor the
    // Launchpad's DAW ports.
    std::vector<std::string> getMidiSources() const;
    std::vector<std::string> getMidiDestinations() const;
    void connectVirtualInputPort();
    void killVirtualInputPort();
    void connectVirtualOutputPort();
    void killVirtualOutputPort();
    bool virtualInputOpen() const { return virtualIn_.isOpen(); }
    bool virtualOutputOpen() const { return virtualOut_.isOpen(); }

    // The Launchpad Pro MK3 over its DAW ports (while "Launchpad" is enabled):
    // its driver runs on the main thread. Once asked for, a Launchpad that
    // appears later is connected too, until `disconnectLaunchPad`.
    void connectLaunchPadSource();
    void connectLaunchPadDestination();
    void disconnectLaunchPad();
    LaunchPad& launchpad() { return launchpad_; }

    // Where notes and slices for the open step editor go; they are delivered
    // on the main thread.
    void setStepEditorInput(std::function<void(StepEditorInput)> handler);
    PanelInputState& panelInput() { return panelInput_; }
    // The front panel's stop: the clock follower goes back to idle.
    void resetClockFollower();

    // --- AppMidiOutput (render thread) ---
    TONVARO_RT bool destinationConnected() const override {
        return destinationConnected_.load(std::memory_order_acquire);
    }
    TONVARO_RT void send(const uint8_t* bytes, uint32_t length, uint64_t hostTime) override;

private:
    // The Launchpad takes messages shorter than this, system exclusive too.
    static constexpr size_t kLaunchpadMessageBytes = 40;
    // Launchpad messages waiting for the main thread at most.
    static constexpr uint32_t kLaunchpadBacklog = 256;

    void received(const uint8_t* bytes, size_t length, uint64_t hostTime);
    void launchpadReceived(const uint8_t* bytes, size_t length);
    void thru(const uint8_t* bytes, size_t length, uint64_t hostTime);
    void portsChanged(const midi::MidiPortWatcher::Change& change);
    bool connectSourceLocked();
    bool connectDestinationLocked();
    void connectLaunchPadSourceLocked();
    void connectLaunchPadDestinationLocked();
    void launchpadBothPortsKnown();

    // Posts the Launchpad's frame to the main thread 30 times a second while
    // its ports are there (a frame waiting there is not posted twice).
    void runFrameTimer();
    void wakeFrameTimer();
    // Posts work to the main thread that is skipped once the host is gone;
    // false when the main thread's queue is full.
    bool onMainThread(std::function<void()> task);

    AppEngine& engine_;
    midi::MidiApi api_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    ui::MainThreadQueue& mainThread_;
    PanelInputState panelInput_;
    std::function<void(StepEditorInput)> stepEditorInput_;
    std::mutex panelLock_;

    // The parser runs for one input at a time.
    std::mutex parserLock_;
    MidiInputParser parser_;

    mutable std::mutex connectLock_;  // connections from the main thread and the watcher
    std::string sourceName_ = kNoDevice, destinationName_ = kNoDevice;
    std::atomic<bool> sourceConnected_{false}, destinationConnected_{false};
    midi::MidiInput deviceIn_, virtualIn_;
    midi::MidiOutput deviceOut_, virtualOut_;
    LaunchPad launchpad_;
    std::string launchpadSourceName_, launchpadDestinationName_;
    bool launchpadWanted_ = false;  // under connectLock_
    bool launchpadUsed_ = false;    // main thread: its settings are saved at the end
    std::atomic<bool> launchpadSourceConnected_{false}, launchpadDestinationKnown_{false};
    midi::MidiInput launchpadIn_;
    std::atomic<uint32_t> launchpadBacklog_{0};
    std::atomic<uint64_t> launchpadDropped_{0};
    midi::MidiOutput launchpadOut_;
    std::unique_ptr<midi::MidiPortWatcher> watcher_;
    std::atomic<bool> frameTimerRunning_{true}, frameWaiting_{false};
    // The frame timer sleeps here while no Launchpad is there to draw.
    std::mutex frameTimerLock_;
    std::condition_variable frameTimerWake_;
    std::thread frameTimer_;
};

}  // namespace tonvaro
