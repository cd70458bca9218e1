#pragma once

#include <cstdint>

#include "panel/PanelTouch.h"
#include "panel/ScreenPoint.h"

namespace tonvaro {

class QBARP;
class QBDSP;
class WidgetHost;

// What the touch pad's gesture draws on and reads from the widget that
// shows it: the red crosshair, and the held pads that give the arpeggiator
// its notes (each build reads its own pads).
class TouchPadSurface {
public:
    virtual void showCrosshair(bool shown) = 0;
    // The vertical line to (p.x, 0), the horizontal one to (0, p.y).
    virtual void placeCrosshair(ScreenPoint p) = 0;
    virtual ScreenPoint crosshairPosition() const = 0;
    virtual void holdPadNotes(QBDSP& e, QBARP& arp, int32_t part) = 0;

protected:
    ~TouchPadSurface() = default;
};

// The pad's size and the one decision the two builds make apart: whether a
// lift in no mode hides the crosshair at once (else the next frame does).
struct TouchPadShape {
    double width = 158, height = 71;
    bool liftWithoutModeHides = false;
};

// What a finger on the XY touch pad does, by the panel's touch-pad mode: MFX
// plays the master effect's X and Y (recorded as automation while the
// transport records), SCALE plays notes of the current part on a scale
// keyboard across X, ARPEG runs the arpeggiator on the held pads (X its step
// length, Y its gate), and ARPEG with SCALE arpeggiates the one scale note X
// selects. SHIFT or a second finger latches the arpeggio past the lift. The
// touch points are in the pad's own space, centred on it. Main thread only.
class TouchPadGesture {
public:
    // tpadmode bits.
    static constexpr int kArpeggiator = 1, kScale = 2, kMasterEffect = 4;

    TouchPadGesture(TouchPadSurface& surface, TouchPadShape shape) : surface_(surface), shape_(shape) {}

    // A point of the pad's space as X and Y, each held to 0..1.
    ScreenPoint convertToXY(ScreenPoint p) const;
    // The mode a touch plays in: MFX before the others, else the two low bits.
    static int modeOf(int bits) { return (bits & kMasterEffect) ? kMasterEffect : (bits & 3); }

    // `host` may be null (no panel): the finger is followed, nothing plays.
    bool touchBegan(WidgetHost* host, const PanelTouch& touch);
    bool touchMoved(WidgetHost* host, const PanelTouch& touch);
    void touchEnded(WidgetHost* host, const PanelTouch& touch);
    // Lets the first finger go as if it had lifted.
    void releaseTouch(WidgetHost* host);
    // Ends the note that SCALE mode is sounding, if any.
    void releaseNote(QBDSP* e);
    // Ends a latched arpeggio (pattern change, transport stop).
    void removeLatch(QBDSP* e);
    // Once per frame: the crosshair from the held or automated effect
    // position and from the latch.
    void showFrame(WidgetHost& host, QBDSP& e, bool effectOn);

    bool touched() const { return touched_; }
    bool arpLatch() const { return arpLatch_; }
    bool recording() const { return recording_; }
    int32_t playingNote() const { return playingNote_; }
    int32_t playingPart() const { return playingPart_; }
    ScreenPoint latchXY() const { return latchXY_; }

private:
    bool inside(ScreenPoint p) const;
    ScreenPoint clampToPad(ScreenPoint p) const;
    void beginMasterEffect(WidgetHost& host, QBDSP& e, ScreenPoint xy);
    void startRecording(WidgetHost& host, QBDSP& e, ScreenPoint xy);
    void beginScale(QBDSP& e, ScreenPoint xy);
    void playScaleNote(QBDSP& e, ScreenPoint xy);
    void setLatch(WidgetHost& host, bool latch);
    void beginArpeggio(QBDSP& e, ScreenPoint xy);
    void beginScaleArpeggio(QBDSP& e, ScreenPoint xy);
    void moveInMode(WidgetHost& host, QBDSP& e, ScreenPoint xy);
    void endInMode(WidgetHost& host, QBDSP& e);
    void stopRecording(WidgetHost& host, QBDSP& e);

    TouchPadSurface& surface_;
    TouchPadShape shape_;
    uint64_t touchId_ = 0;
    bool touched_ = false;
    int touchMode_ = 0;  // a gesture keeps the mode it began in
    bool arpLatch_ = false;
    bool recording_ = false;
    int32_t playingNote_ = -1;
    int32_t playingPart_ = -1;
    ScreenPoint latchXY_;
};

}  // namespace tonvaro
