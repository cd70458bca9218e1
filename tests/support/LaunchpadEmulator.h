#pragma once

#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "platform/midi/MidiInput.h"
#include "platform/midi/MidiOutput.h"

namespace tonvaro::test {

// A Launchpad Pro MK3 as the app meets it: a DAW source and a DAW
// destination, an answer to the device inquiry like the device's, and a
// record of every message it was sent. Pads and buttons are pressed by the
// test.
class LaunchpadEmulator {
public:
    explicit LaunchpadEmulator(midi::MidiApi api)
        : fromDevice_(api, "lp-emulator-" + std::to_string(getpid())),
          toDevice_(
              api, "lp-emulator-" + std::to_string(getpid()),
              [this](const uint8_t* bytes, size_t length, uint64_t) { received(bytes, length); }, kLongestMessage) {
        ok_ = fromDevice_.openVirtual("LPProMK3 DAW Out") && toDevice_.openVirtual("LPProMK3 DAW In");
    }
    // The ports close first: their callbacks use the record below.
    ~LaunchpadEmulator() {
        toDevice_.close();
        fromDevice_.close();
    }
    LaunchpadEmulator(const LaunchpadEmulator&) = delete;
    LaunchpadEmulator& operator=(const LaunchpadEmulator&) = delete;

    bool ok() const { return ok_; }

    void press(uint8_t control, uint8_t velocity) {
        const uint8_t message[] = {0x90, control, velocity};
        fromDevice_.sendNow(message, sizeof message);
    }

    std::vector<std::vector<uint8_t>> messages() {
        std::lock_guard lock(mutex_);
        return messages_;
    }
    size_t count() {
        std::lock_guard lock(mutex_);
        return messages_.size();
    }
    void clear() {
        std::lock_guard lock(mutex_);
        messages_.clear();
    }

    // The device reads system exclusive up to this length (the app's fader
    // set-up is 42 bytes).
    static constexpr size_t kLongestMessage = 256;
    static constexpr uint8_t kInquiry[] = {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
    // The device's answer: identity of a Launchpad Pro MK3 and a firmware version.
    static constexpr uint8_t kAnswer[] = {0xF0, 0x7E, 0x00, 0x06, 0x02, 0x00, 0x20, 0x29, 0x23,
                                          0x01, 0x00, 0x00, 0x00, 0x04, 0x05, 0x04, 0xF7};

private:
    void received(const uint8_t* bytes, size_t length) {
        {
            std::lock_guard lock(mutex_);
            messages_.emplace_back(bytes, bytes + length);
        }
        if (length == sizeof kInquiry && std::equal(bytes, bytes + length, kInquiry))
            fromDevice_.sendNow(kAnswer, sizeof kAnswer);
    }

    midi::MidiOutput fromDevice_;
    midi::MidiInput toDevice_;
    bool ok_ = false;
    std::mutex mutex_;
    std::vector<std::vector<uint8_t>> messages_;
};

}  // namespace tonvaro::test
