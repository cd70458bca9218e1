#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "app/ui/widgets/QBFader.h"
#include "app/ui/widgets/RKButton.h"
#include "app/ui/widgets/RKKnob.h"
#include "app/ui/widgets/WidgetDevice.h"
#include "platform/sg/GradientRect.h"
#include "platform/sg/Label.h"
#include "platform/sg/Node.h"

namespace tonvaro {

class AppWidgetPanel;

// One strip of the mixer page: PAN and SEND FX knobs, SOLO and MUTE
// buttons, the level fader, a 10-segment meter and the part's name and
// number. A finger sliding across the strips copies the first SOLO or MUTE
// toggle; a long press on the strip's foot starts dragging the strip to
// reorder the mixer.
class QBChannel : public sg::Node {
public:
    // The foot hold counts frames (at 60 per second) before the drag starts.
    static constexpr int kHoldFrames = 30;
    static constexpr int kDragging = 1000;
    static constexpr int kPeakHoldFrames = 40;

    explicit QBChannel(WidgetDevice device = {}, std::shared_ptr<const sg::Clock> clock = AppControl::defaultClock());

    // The slide across the strips: 0 none, part + 1 turning on, -(part + 1) off.
    static int32_t swipeMutes, swipeSolos;

    int32_t part() const { return part_; }
    void setPart(int32_t part);
    void setMainlayer(const std::shared_ptr<AppWidgetPanel>& panel);
    int32_t skin() const { return skin_; }
    void setSkin(int32_t skin);
    int32_t fontStyle() const { return fontStyle_; }
    void setFontStyle(int32_t style);
    void setLabelText(const std::string& text);
    // The meter, -1..9.
    void setIndicator(int32_t level);
    // Per frame: the peak hold and the foot hold.
    void update();

    bool touchBegan(const sg::Touch& touch);
    bool touchMoved(const sg::Touch& touch);
    void touchEnded(const sg::Touch& touch);

    RKKnob& pan() const { return *pan_; }
    RKKnob& send() const { return *send_; }
    RKButton& solo() const { return *solo_; }
    RKButton& mute() const { return *mute_; }
    QBFader& fader() const { return *fader_; }
    sg::Node& segment(int i) const { return *ind_[size_t(i)]; }
    sg::GradientRect& background() const { return *ng_; }
    int32_t holdCounter() const { return holdCounter_; }
    int32_t indicatorPeak() const { return indicatorPeak_; }

private:
    QBDSP* engine() const;
    bool songMode() const;
    void soloButtonHandler(RKButton& button);
    void muteButtonHandler(RKButton& button);
    bool inBackground(const sg::Touch& touch) const;

    WidgetDevice device_;
    std::weak_ptr<AppWidgetPanel> panel_;
    std::shared_ptr<RKKnob> pan_, send_;
    std::shared_ptr<RKButton> solo_, mute_;
    std::shared_ptr<QBFader> fader_;
    std::array<std::shared_ptr<sg::Node>, 10> ind_;
    std::shared_ptr<sg::Label> label_, number_;
    std::shared_ptr<sg::GradientRect> ng_;
    int32_t indicatorPeak_ = -1;
    int32_t indicatorPeakCounter_ = 0;
    int32_t holdCounter_ = 0;
    int32_t part_ = -1;
    int32_t skin_ = 0;
    int32_t fontStyle_ = 0;
};

}  // namespace tonvaro
