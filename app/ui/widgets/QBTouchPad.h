#pragma once

#include <cstdint>
#include <memory>

#include "app/ui/widgets/WidgetDevice.h"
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
// scale note. SHIFT or a second finger latches the arpeggio.
class QBTouchPad : public sg::Node {
public:
    static constexpr int kArpeggiator = 1, kScale = 2, kMasterEffect = 4;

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

    bool touched() const { return touched_; }
    bool arpLatch() const { return arpLatch_; }
    bool recording() const { return recording_; }
    int32_t playingNote() const { return playingNote_; }
    int32_t playingPart() const { return playingPart_; }
    sg::Point latchXY() const { return latchXY_; }
    sg::Sprite& dynamic() const { return *dynamic_; }
    sg::Sprite& black() const { return *black_; }
    sg::ColorRect& vert() const { return *vert_; }
    sg::ColorRect& horiz() const { return *horiz_; }

private:
    QBDSP* engine() const;
    QBARP* arpeggiator() const;
    int mode() const;
    bool inside(sg::Point p) const;
    sg::Point clampToPad(sg::Point p) const;
    void showCrosshair(bool shown);
    void placeCrosshair(sg::Point p);
    void beginMasterEffect(sg::Point xy);
    void beginScale(sg::Point xy);
    void playScaleNote(sg::Point xy);
    void setLatch(bool latch);
    void beginArpeggio(sg::Point xy);
    void holdPadNotes();
    void beginScaleArpeggio(sg::Point xy);
    int32_t scaleNote(double x) const;
    void stopRecording();
    void bypassEffectAutomation(bool on);

    std::weak_ptr<AppWidgetPanel> panel_;
    std::shared_ptr<sg::Sprite> dynamic_, logo_, black_;
    std::shared_ptr<sg::ColorRect> vert_, horiz_;
    bool tablet_;
    double width_ = 158, height_;
    double restScale_;
    uint64_t touchhash_ = 0;
    int32_t mfxIsOn_ = 0;
    bool recording_ = false;
    int32_t playingNote_ = -1, playingPart_ = -1;
    sg::Point latchXY_;
    bool touched_ = false, arpLatch_ = false;
    int32_t skin_ = 0;
    int touchMode_ = 0;
};

}  // namespace tonvaro
