#pragma once

#include <cstdint>
#include <memory>

#include "platform/sg/Color.h"
#include "platform/sg/Geometry.h"
#include "platform/sg/Node.h"

namespace tonvaro {

class QBDSP;
class QBARP;
class TAVSprite;
class TAVTouch;
class WidgetPanel;
namespace sg {
class Sprite;
}

// The panel's XY touch pad: a 158 × 71 point surface centred on its
// position, with a red crosshair, a speaker that pulses with the kick and a
// background that glows while the master effect sounds. What a finger does
// follows the panel's touch-pad mode: MFX plays the master effect's X and Y,
// SCALE plays notes of the current part on a scale keyboard across X, ARPEG
// runs the arpeggiator on the held pads (X its step length, Y its gate), and
// ARPEG with SCALE arpeggiates the one scale note X selects. SHIFT or a
// second finger latches the arpeggio past the lift. Main thread only.
class SKTouchPad : public sg::Node {
public:
    static constexpr double kWidth = 158, kHeight = 71;
    // tpadmode bits.
    static constexpr int kArpeggiator = 1, kScale = 2, kMasterEffect = 4;

    SKTouchPad();

    // A point of the pad's space as X and Y 0..1 (left to right, bottom to top).
    static sg::Point convertToXY(sg::Point p);
    // The arpeggiator's step length for an X position: 1 from 0.75, 2 from
    // 0.5, 3 from 0.25, else 4.
    static float dividerForX(double x);

    bool touchBegan(const TAVTouch& touch);
    bool touchMoved(const TAVTouch& touch);
    void touchEnded(const TAVTouch& touch);
    // Lets the first finger go as if it had lifted.
    void releaseTouch();
    // Ends the note that SCALE mode is sounding, if any.
    void releaseNote();
    // Once per frame: the glow from the master effect's state, the crosshair
    // from the held or automated effect position and from the latch.
    void update();
    // The kick pulse, with the kick's level.
    void blowSpeaker(float level);
    // Ends a latched arpeggio (pattern change, transport stop).
    void removeLatch();

    int32_t skin() const { return skin_; }
    // 0 the standard look, non-zero the alternative one tinted with the skin colour.
    void setSkin(int32_t skin);
    std::shared_ptr<WidgetPanel> mainlayer() const { return mainlayer_.lock(); }
    void setMainlayer(const std::shared_ptr<WidgetPanel>& panel) { mainlayer_ = panel; }

    bool touched() const { return touched_; }
    bool arpLatch() const { return arpLatch_; }
    bool recording() const { return recording_; }
    int32_t mfxIsOn() const { return mfxIsOn_; }
    int32_t playingNote() const { return playingNote_; }
    int32_t playingPart() const { return playingPart_; }
    sg::Point latchXY() const { return latchXY_; }

    // The parts, for inspection.
    sg::Sprite& black() const;
    TAVSprite& dynamic() const { return *dynamic_; }
    TAVSprite& logo() const { return *logo_; }
    TAVSprite& vert() const { return *vert_; }
    TAVSprite& horiz() const { return *horiz_; }

private:
    // Node tree and display (SKTouchPad.cpp).
    void buildBackground();
    void buildCrosshair();
    void showCrosshair(bool shown);
    // Vertical line to (p.x, 0), horizontal line to (0, p.y).
    void placeCrosshair(sg::Point p);
    sg::Point crosshairPosition() const;
    void glow(bool on);
    void showEffectPosition(bool on);
    sg::Color skinColor() const;

    // Touches and modes (SKTouchPad_touch.cpp).
    // The panel's mode now; a gesture keeps the mode it began in.
    int mode() const;
    QBDSP* engine() const;
    QBARP* arpeggiator() const;
    void beginMasterEffect(sg::Point xy);
    void startRecording(sg::Point xy);
    void bypassEffectAutomation(bool on);
    void beginScale(sg::Point xy);
    void playScaleNote(double x, double y);
    int32_t velocityFor(double y) const;
    void setLatch(bool latch);
    void beginArpeggio(sg::Point xy);
    void holdPadNotes();
    void beginScaleArpeggio(sg::Point xy);
    void moveInMode(sg::Point xy);
    void endInMode();
    void stopRecording();

    std::shared_ptr<TAVSprite> background_, dynamic_, logo_, vert_, horiz_;
    std::weak_ptr<WidgetPanel> mainlayer_;
    uint64_t touchhash_ = 0;
    bool touched_ = false;
    int touchMode_ = 0;
    bool arpLatch_ = false;
    bool recording_ = false;
    int32_t mfxIsOn_ = 0;
    int32_t playingNote_ = -1;
    int32_t playingPart_ = -1;
    sg::Point latchXY_;
    int32_t skin_ = 0;
};

}  // namespace tonvaro
