/*
 * Test double for the transport panel that turns requests into data a test can compare. Button,
 * latch and preset name requests append their own method name to one ordered list, while message
 * texts go to a second list and the tap value overwrites a single field. Order can therefore be
 * checked within each list, not between them. The two queries answer from public fields that a
 * test sets beforehand.
 */
#pragma once

#include <string>
#include <vector>

#include "panel/TransportPanel.h"

namespace tonvaro::test {

// A transport panel that records what it is asked, in order, and shows
// messages and the tap button's value.
class RecordingTransportPanel : public TransportPanel {
public:
    void updateTransportButtons() override { calls.push_back("updateTransportButtons"); }
    void lightPlay() override { calls.push_back("lightPlay"); }
    void removeLatch() override { calls.push_back("removeLatch"); }
    void pressRecord() override { calls.push_back("pressRecord"); }
    void pressStop() override { calls.push_back("pressStop"); }
    void showPresetName() override { calls.push_back("showPresetName"); }
    int32_t selectionMode() const override { return selection; }
    bool songListsShowCurrentPosition() const override { return listsShowCurrentPosition; }
    void closeEditorsForRecording() override { calls.push_back("closeEditorsForRecording"); }
    void endJumpSync() override { calls.push_back("endJumpSync"); }
    void showMessage(const std::string& text) override { messages.push_back(text); }
    void setTapButtonValue(int32_t value) override { tapValue = value; }

    std::vector<std::string> calls;
    std::vector<std::string> messages;
    // Starts at -1, so a test can tell a value of 0 from no value set.
    int32_t tapValue = -1;
    int32_t selection = 0;
    bool listsShowCurrentPosition = false;
};

}  // namespace tonvaro::test
