#pragma once

#include <cstdint>
#include <memory>

#include "panel/controls/TouchPadGesture.h"
#include "platform/sg/Color.h"
#include "platform/sg/Geometry.h"
#include "platform/sg/Node.h"
#include "plugin/ui/TAVTouch.h"

namespace tonvaro {

class QBDSP;
class QBARP;
class TAVSprite;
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
// second finger latches the arpeggio past the lift (TouchPadGesture decides;
// the pad draws). Main thread only.
class SKTouchPad : public sg::Node, private TouchPadSurface {
public:
    static constexpr double kWidth = 158, kHeight = 71;
    // tpadmode bits.
    static constexpr int kArpeggiator = TouchPadGesture::kArpeggiator, kScale = TouchPadGesture::kScale,
                         kMasterEffect = TouchPadGesture::kMasterEffect;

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

    bool touched() const { return gesture_.touched(); }
    bool arpLatch() const { return gesture_.arpLatch(); }
    bool recording() const { return gesture_.recording(); }
    int32_t mfxIsOn() const { return mfxIsOn_; }
    int32_t playingNote() const { return gesture_.playingNote(); }
    int32_t playingPart() const { return gesture_.playingPart(); }
    sg::Point latchXY() const { return sgPoint(gesture_.latchXY()); }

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
    void glow(bool on);
    sg::Color skinColor() const;

    // TouchPadSurface
    void showCrosshair(bool shown) override;
    void placeCrosshair(ScreenPoint p) override;
    ScreenPoint crosshairPosition() const override;
    // The arpeggiator takes its notes from the held pads as they are (SKTouchPad_touch.cpp).
    void holdPadNotes(QBDSP& e, QBARP& arp, int32_t part) override;

    QBDSP* engine() const;

    std::shared_ptr<TAVSprite> background_, dynamic_, logo_, vert_, horiz_;
    std::weak_ptr<WidgetPanel> mainlayer_;
    TouchPadGesture gesture_{*this, {kWidth, kHeight, true}};
    int32_t mfxIsOn_ = 0;
    int32_t skin_ = 0;
};

}  // namespace tonvaro
