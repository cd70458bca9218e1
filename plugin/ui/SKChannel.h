#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/sg/Clock.h"
#include "platform/sg/Node.h"
#include "plugin/ui/SKControl.h"

namespace tonvaro {

class QBDSP;
class SKButton;
class SKFader;
class SKKnob;
class TAVLabel;
class TAVSprite;
class TAVTouch;
class WidgetPanel;

// One strip of the mixer page: PAN and SEND FX knobs, SOLO and MUTE buttons,
// in the multi-output build a BUS button, a level fader, the part's name and
// number and a 10-segment meter with peak hold. Its controls act on the bound
// part whatever part is edited. SOLO writes the engine's solo mask, MUTE also
// carries the part's mute group along, BUS steps the part's output bus. A
// finger that presses SOLO or MUTE and slides over the other strips gives
// every button it passes the same change. Main thread only.
class SKChannel : public sg::Node {
public:
    static constexpr int kSegments = 10;
    // Frames a meter peak is held.
    static constexpr int32_t kPeakHoldFrames = 40;

    // The slides under way, shared by all strips: 0 none; part + 1 when the
    // slide's first press turned its button on, −(part + 1) when it turned
    // it off, part being the strip where the slide began.
    static inline int32_t swipeSolos = 0;
    static inline int32_t swipeMutes = 0;

    // `busButton` in the multi-output build.
    explicit SKChannel(bool busButton, std::shared_ptr<const sg::Clock> clock = SKControl::defaultClock());

    int32_t part() const { return part_; }
    // Binds the controls to the part's parameters and learn codes.
    void setPart(int32_t part);
    std::shared_ptr<WidgetPanel> mainlayer() const { return mainlayer_.lock(); }
    void setMainlayer(const std::shared_ptr<WidgetPanel>& panel);
    int32_t skin() const { return skin_; }
    void setSkin(int32_t skin);
    int32_t fontStyle() const { return fontStyle_; }
    void setFontStyle(int32_t style);
    void setLabelText(std::string text);

    // The meter at a level step −1..9 (out-of-range levels are clamped).
    void setIndicator(int32_t level);
    // Once per frame: ages the held peak.
    void update();
    int32_t indicatorPeak() const { return indicatorPeak_; }
    int32_t indicatorPeakCounter() const { return indicatorPeakCounter_; }

    bool touchBegan(const TAVTouch& touch);
    bool touchMoved(const TAVTouch& touch);
    void touchEnded(const TAVTouch& touch);

    SKKnob& pan() const { return *pan_; }
    SKKnob& send() const { return *send_; }
    SKButton& solo() const { return *solo_; }
    SKButton& mute() const { return *mute_; }
    // Null in the single-output build.
    SKButton* bus() const { return bus_.get(); }
    SKFader& fader() const { return *fader_; }
    TAVLabel& label() const { return *label_; }
    TAVLabel& number() const { return *number_; }
    TAVSprite& segment(int index) const { return *ind_[size_t(index)]; }
    // The strip's backing, which the skin tints.
    TAVSprite& ng() const { return *ng_; }

private:
    void buildCaptions();
    void buildKnobs(const std::shared_ptr<const sg::Clock>& clock);
    void buildButtons(bool busButton);
    void buildFader(const std::shared_ptr<const sg::Clock>& clock);
    void buildMeter();
    std::shared_ptr<SKButton> makeButton(const char* caption, sg::Point position);

    // Whether the strip is bound to one of the 16 parts.
    bool hasPart() const { return part_ >= 0 && part_ < 16; }
    QBDSP* engine() const;
    void soloButtonHandler(SKButton& button);
    void muteButtonHandler(SKButton& button);
    void busButtonHandler(SKButton& button);
    // Mutes or unmutes the other parts of the strip part's mute group.
    void followMuteGroup(QBDSP& engine, int32_t muted);

    std::shared_ptr<SKKnob> pan_, send_;
    std::shared_ptr<SKButton> solo_, mute_, bus_;
    std::shared_ptr<SKFader> fader_;
    std::shared_ptr<TAVLabel> label_, number_;
    std::shared_ptr<TAVSprite> ng_;
    std::array<std::shared_ptr<TAVSprite>, kSegments> ind_;
    int32_t indicatorPeak_ = -1;
    int32_t indicatorPeakCounter_ = 0;
    int32_t part_ = 0;
    int32_t skin_ = 0;
    int32_t fontStyle_ = 0;
    std::weak_ptr<WidgetPanel> mainlayer_;
};

}  // namespace tonvaro
