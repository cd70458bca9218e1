#pragma once

#include <cstdint>

#include "engine/core/PanelRequest.h"

namespace tonvaro {

class ScreenServices;

// What the engine asks of the front panel. The panel exists only while its
// view is shown; the engine reaches it through getMainlayer(), which gives
// null without one. Everything here runs on the main thread: the render
// thread never calls it directly but posts a PanelRequest, which the main
// loop hands to perform().
class FrontPanelServices {
public:
    virtual ~FrontPanelServices() = default;

    // Posted operations.
    virtual void openPattern2(int32_t code) = 0;
    virtual void updateTransportButtons() = 0;
    virtual void mutesHaveChanged() = 0;
    virtual void displayPadMode() = 0;
    virtual void selectPart2(int32_t part) = 0;
    virtual void tempoChanged() = 0;
    virtual void specialMidiControl(int32_t command, int32_t value, int32_t kind) = 0;
    virtual void showPresetName() = 0;
    virtual void stopRecording() = 0;
    // Only the app's panel shows what a controller moved in Omni mode.
    virtual void showParameter2(int32_t /*address*/) {}

    // Direct main-thread operations.
    virtual void changeTapOrLoop() = 0;
    virtual void transportButton(int action) = 0;
    virtual bool shiftHeld() const = 0;
    virtual ScreenServices* screen() = 0;

    // Carries out one posted request.
    void perform(const PanelRequest& request);
};

}  // namespace tonvaro
