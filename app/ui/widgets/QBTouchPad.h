#pragma once

#include <cstdint>
#include <memory>

#include "app/ui/widgets/WidgetDevice.h"
#include "panel/controls/TouchPadGesture.h"
#include "platform/sg/ColorRect.h"
#include "platform/sg/Geometry.h"
#include "platform/sg/Node.h"
#include "platform/sg/Sprite.h"
#include "platform/sg/Touch.h"

namespace tonvaro {

class AppWidgetPanel;
class QBARP;
class QBDSP;

// The app's XY touch pad: a surface with a red crosshair, a speaker that
// pulses with the kick and a backing that glows while the master effect
// sounds. By the panel's touch-pad mode a finger plays the master effect's
// X and Y (recorded as automation while the transport records), a scale
// keyboard across X, the arpeggiator on the held pads, or an arpeggiated
// scale note. SHIFT or a second finger latches the arpeggio (TouchPadGesture
// decides; the pad draws).
class QBTouchPad : public sg::Node, private TouchPadSurface {
public:
    static constexpr int kArpeggiator = TouchPadGesture::kArpeggiator, kScale = TouchPadGesture::kScale,
                         kMasterEffect = TouchPadGesture::kMasterEffect;

    explicit QBTouchPad(WidgetDevice device = {});

    double width() const { return width_; }
    double height() const { return height_; }
    // A point of the pad's space as X and Y, each held to 0..1.
    sg::Point convertToXY(sg::Point p) const;
    // The arpeggiator's step divider for X: 1 from 0.75, 2 from 0.5, 3 from 0.25, else 4.
    static float dividerForX(double x);

    std::shared_ptr<AppWidgetPanel> mainlayer() const { return panel_.lock(); }
    void setMainlayer(const std::shared_ptr<AppWidgetPanel>& panel) { panel_ = panel; }

    bool touchBegan(const sg::Touch& touch);
    bool touchMoved(const sg::Touch& touch);
    void touchEnded(const sg::Touch& touch);
    void releaseTouch();
    void releaseNote();
    void update();
    void blowSpeaker(float strength);
    void removeLatch();
    int32_t skin() const { return skin_; }
    void setSkin(int32_t skin);

    bool touched() const { return gesture_.touched(); }
    bool arpLatch() const { return gesture_.arpLatch(); }
    bool recording() const { return gesture_.recording(); }
    int32_t playingNote() const { return gesture_.playingNote(); }
    int32_t playingPart() const { return gesture_.playingPart(); }
    sg::Point latchXY() const;
    sg::Sprite& dynamic() const { return *dynamic_; }
    sg::Sprite& black() const { return *black_; }
    sg::ColorRect& vert() const { return *vert_; }
    sg::ColorRect& horiz() const { return *horiz_; }

private:
    QBDSP* engine() const;
    // TouchPadSurface
    void showCrosshair(bool shown) override;
    void placeCrosshair(ScreenPoint p) override;
    ScreenPoint crosshairPosition() const override;
    // The held pads' notes, clamped to the MIDI range, a chord without its unused entries.
    void holdPadNotes(QBDSP& e, QBARP& arp, int32_t part) override;

    std::weak_ptr<AppWidgetPanel> panel_;
    std::shared_ptr<sg::Sprite> dynamic_, logo_, black_;
    std::shared_ptr<sg::ColorRect> vert_, horiz_;
    bool tablet_;
    double width_ = 158, height_;
    double restScale_;
    TouchPadGesture gesture_;
    int32_t mfxIsOn_ = 0;
    int32_t skin_ = 0;
};

}  // namespace tonvaro
