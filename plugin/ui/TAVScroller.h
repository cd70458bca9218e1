#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/sg/Color.h"
#include "platform/sg/Node.h"
#include "plugin/ui/TAVTouch.h"

namespace tonvaro {

class TAVSprite;

// A vertical scroll bar: a track with a draggable knob whose position runs
// from 0 (knob at the bottom) to 1 (knob at the top), mapped linearly onto
// [min, max] for the owner. Every drag step is reported to `handler`; taps on
// the track outside the knob are ignored. The track is anchored by the
// anchor point (0, 0 by default) and carries the knob and the centre groove.
class TAVScroller : public sg::Node {
public:
    using Handler = std::function<void(TAVScroller&)>;

    TAVScroller();

    sg::Size contentSize() const override { return contentSize_; }
    void setContentSize(sg::Size size) override;
    sg::Point anchorPoint() const { return sg::Node::anchorPoint(); }
    void setAnchorPoint(sg::Point anchor);
    sg::Color color() const { return color_; }
    void setColor(const sg::Color& color);
    // Knob length as a fraction of the track height.
    float knobSize() const { return knobSize_; }
    void setKnobSize(float size);
    float min() const { return min_; }
    void setMin(float value) { min_ = value; }
    float max() const { return max_; }
    void setMax(float value) { max_ = value; }
    float normValue() const { return normValue_; }
    // Clamped to 0..1; places the knob without calling the handler.
    void setNormValue(float value);
    float value() const { return min_ + normValue_ * (max_ - min_); }
    void setValue(float value);
    const Handler& handler() const { return handler_; }
    void setHandler(Handler handler) { handler_ = std::move(handler); }
    bool visible() const { return !isHidden(); }
    void setVisible(bool visible) { setHidden(!visible); }

    // Touch protocol: each answers whether the scroller holds the touch.
    bool touchBegan(const TAVTouch& touch);
    bool touchMoved(const TAVTouch& touch);
    bool touchEnded(const TAVTouch& touch);

    bool touched() const { return touched_; }
    TAVSprite& back() const { return *back_; }
    TAVSprite& knob() const { return *knob_; }
    TAVSprite& groove() const { return *groove_; }

    static constexpr sg::Color kKnobColorAtRest{160 / 255.0, 160 / 255.0, 160 / 255.0, 1};
    static constexpr sg::Color kKnobColorHeld{220 / 255.0, 220 / 255.0, 220 / 255.0, 1};

    // Places track, knob and groove from size, anchor and knob size.
    void reposition();

private:
    bool holdsKnob(sg::Point inTrack) const;
    bool follows(const TAVTouch& touch) const { return touched_ && touch.hash() == hash_; }

    std::shared_ptr<TAVSprite> back_;
    std::shared_ptr<TAVSprite> knob_;
    std::shared_ptr<TAVSprite> groove_;
    sg::Point origTouchPoint_;
    sg::Point origKnobPosition_;
    uint64_t hash_ = 0;
    bool touched_ = false;
    bool hasMoved_ = false;
    sg::Color color0_ = kKnobColorAtRest;
    sg::Color color1_ = kKnobColorHeld;
    float knobSize_ = 0.5f;
    float min_ = 0;
    float max_ = 1;
    float normValue_ = 0;
    sg::Color color_ = sg::Color::white();
    Handler handler_;
    sg::Size contentSize_;
};

}  // namespace tonvaro
