/*
 * Lays out one mixer strip and routes touches to its controls in a fixed order. setMainlayer() and
 * setPart() must both run before SOLO and MUTE act, since their handlers return without a panel,
 * an engine and a valid part. The static swipe values are shared by the strips, which lets a slide
 * begun on one carry on over the next. holdCounter_ is both counter and state for the foot hold:
 * touchBegan() sets it to 1, update() counts it up to a drag, touchMoved() moves the drag or
 * cancels the count, and touchEnded() resets it. The hold and the meter's peak therefore depend on
 * update() running each frame.
 */
#include "app/ui/widgets/QBChannel.h"

#include <algorithm>

#include "app/ui/widgets/AppDrawing.h"
#include "app/ui/widgets/AppTouch.h"
#include "app/ui/widgets/AppWidgetPanel.h"
#include "engine/core/PartParameterNumbers.h"
#include "engine/core/QBDSP.h"
#include "panel/controls/ChannelBinding.h"
#include "panel/controls/ChannelSlide.h"
#include "panel/controls/SoloPress.h"
#include "platform/sg/DrawNode.h"

namespace tonvaro {

// The added 1 keeps part 0 apart from "none": a slide turning part 2 on is 3, one turning it off
// is -3.
int32_t QBChannel::swipeMutes = 0;
int32_t QBChannel::swipeSolos = 0;

namespace {

constexpr double kFootHeight = 16;
constexpr double kCaptionScale = 1.2;
// The captions' widest share of the face: the enlarged caption stays inside it.
constexpr double kCaptionRoom = 0.8;
const sg::Color kCaptionGrey = sg::Color::rgb8(225, 225, 225);
// A SOLO or MUTE button counts as held by a slide's finger from the touch it
// took, a touch that armed MIDI learn included.
constexpr channel::HeldState<RKButton> kHeld = [](const RKButton& button) { return button.touched(); };

double pick(bool tall, double tallValue, double other) { return tall ? tallValue : other; }

// SOLO and MUTE read larger than other captions, narrowed where the
// enlarged word would run over the face's edges.
void enlargeCaption(RKButton& button) {
    const double width = button.label().contentSize().width;
    const double room = button.face().contentSize().width * kCaptionRoom;
    // The width factor alone gives way. On a face 40 wide the room is 32, so a caption 30 wide is
    // stretched by about 1.07 while its height still grows by 1.2. An empty caption skips the
    // division.
    const double xScale = width > 0 ? std::min(kCaptionScale, room / width) : kCaptionScale;
    button.label().setScale(xScale, kCaptionScale);
}

}  // namespace

QBChannel::QBChannel(WidgetDevice device, std::shared_ptr<const sg::Clock> clock) : device_(device) {
    const bool tall = device.tallLayout;
    const double backWidth = device.notchedPhone ? 40 : 37;
    setChildOrigin(sg::ChildOrigin::ContentCorner);
    setRotationConvention(sg::RotationConvention::ClockwiseDegrees);
    // Besides being the background, this rectangle is the area inBackground() tests and the width
    // setLabelText() fits names to.
    ng_ = app::adopt(std::make_shared<sg::GradientRect>(app::rgbColor(63, 72, 90), app::rgbColor(34, 37, 39),
                                                       sg::Point{0, 1}, sg::Size{backWidth, pick(tall, 133, 121)}));
    ng_->setPosition({1, 0});
    addChild(ng_);
    for (auto [text, y] : {std::pair{"PAN", pick(tall, 189, 176)}, std::pair{"SEND\nFX", pick(tall, 151, 138)}}) {
        auto caption = app::tavLabel(text, "DINCondensed-Bold", 7, this, {2, y});
        caption->setAnchorPoint({0, 0});
        caption->setColor(kCaptionGrey);
        caption->setAlpha(0.75);
    }
    label_ = app::tavLabel("Label", "DINCondensed-Bold", 9, this, {21.5, -1});
    label_->setAnchorPoint({0.5, 0});
    label_->setColor(app::rgbColor(200, 200, 200));
    number_ = app::tavLabel("", "TitilliumWeb-SemiBold", device.tablet ? 8 : 9, this, {21.5, 7});
    number_->setAnchorPoint({0.5, 0});
    number_->setColor(app::rgbColor(145, 145, 145));

    pan_ = std::make_shared<RKKnob>(clock);
    pan_->setScale(0.72);
    pan_->setPosition({22, pick(tall, 181, 169)});
    pan_->min = -1;
    pan_->setNormValue(0.5f);
    send_ = std::make_shared<RKKnob>(clock);
    send_->setScale(0.72);
    send_->setPosition({22, pick(tall, 149, 137)});
    send_->setColor(app::rgbColor(80, 203, 255));
    for (RKKnob* k : {pan_.get(), send_.get()}) {
        k->parameterLocked = true;
        k->canRecord = true;
        // shared_from_this joins the existing ownership; a new shared_ptr made from the raw
        // pointer would delete the knob a second time.
        addChild(std::static_pointer_cast<sg::Node>(k->shared_from_this()));
    }
    auto makeButton = [&](const char* text, double y, int32_t style) {
        auto b = std::make_shared<RKButton>(clock);
        b->setScale(0.76 * 0.95, 0.76);
        b->setPosition({21.5, y});
        b->setStyle(style);
        b->setText(text);
        // Comes after the style and text are set, because it measures the finished label and face.
        enlargeCaption(*b);
        addChild(b);
        return b;
    };
    solo_ = makeButton("SOLO", pick(tall, 123, 110), 2);
    // soloButtonHandler hands this tag on to pressSolo.
    solo_->tag = -1;
    mute_ = makeButton("MUTE", pick(tall, 104, 93), 0);
    mute_->parameterLocked = true;

    auto grid = app::tavSprite(this, "mixergrid.png", {21, pick(tall, 54, 49)}, {0.5, 0.5});
    grid->setScale(1.32 * 1.3, 1.32 * (tall ? 1 : 0.83));
    grid->setColor(kCaptionGrey);
    fader_ = std::make_shared<QBFader>(clock);
    fader_->setPosition({21, pick(tall, 54, 49)});
    fader_->canRecord = true;
    fader_->parameterLocked = true;
    // Multiplies the knob's present scale, so the fader's own proportions are kept and only
    // narrowed.
    fader_->knob().setXScale(fader_->knob().xScale() * 0.9);
    fader_->setHeight(float(pick(tall, 124, 103)));
    fader_->setValue(fader_->value());
    addChild(fader_);

    auto divider = app::adopt(std::make_shared<sg::DrawNode>());
    const double dividerX = device.notchedPhone ? 40.5 : 37.5;
    divider->drawSegment({dividerX, pick(tall, 133.5, 121.5)}, {dividerX, pick(tall, 198.5, 185.5)}, 0.6,
                         app::rgbColor(57, 57, 57));
    addChild(divider);
    // Segments 0 to 5 are blue, 6 to 8 yellow and 9 red. Both layouts leave a gap of 0.75 between
    // segments: 12.75 less 12, or 11.75 less 11.
    for (int i = 0; i < 10; ++i) {
        const sg::Color color = i <= 5 ? app::rgbColor(0, 200, 255)
                                : i <= 8 ? app::rgbColor(255, 255, 0)
                                         : app::rgbColor(255, 0, 0);
        ind_[size_t(i)] = app::tavRect(this, color, {3, 2 + i * pick(tall, 12.75, 11.75)}, {0, 0},
                                       {2.5, pick(tall, 12, 11)});
        ind_[size_t(i)]->setAlpha(0.15);
    }
}

// The panel's button list keeps SOLO and MUTE too, so their handlers hold
// the strip weakly: a strip that is gone is not called.
void QBChannel::setMainlayer(const std::shared_ptr<AppWidgetPanel>& panel) {
    panel_ = panel;
    // Needs the strip to be owned by a shared_ptr already; a call from the constructor would give
    // an empty pointer and dead handlers.
    const std::weak_ptr<sg::Node> self = weak_from_this();
    solo_->handler = [self](RKButton& b) {
        if (auto strip = self.lock()) static_cast<QBChannel&>(*strip).soloButtonHandler(b);
    };
    mute_->handler = [self](RKButton& b) {
        if (auto strip = self.lock()) static_cast<QBChannel&>(*strip).muteButtonHandler(b);
    };
    for (AppControl* c : std::initializer_list<AppControl*>{pan_.get(), send_.get(), solo_.get(), mute_.get(),
                                                            fader_.get()})
        c->setMainlayer(panel);
}

void QBChannel::setPart(int32_t part) {
    part_ = part;
    bindChannelControls(part, *pan_, *send_, *fader_, *mute_, *solo_);
    number_->setText(std::to_string(part + 1));
    // The first strip's background reaches the notched phone's screen edge.
    if (device_.notchedPhone && part == 0) {
        // The right edge stays put: -50 + 91 is 41, the same as 1 + 40 before. The touch area of
        // the foot grows with the background.
        ng_->setContentSize({91, 121});
        ng_->setPosition({-50, 0});
    }
}

void QBChannel::setSkin(int32_t skin) {
    skin_ = skin;
    mute_->setSkin(skin);
    solo_->setSkin(skin);
}

void QBChannel::setFontStyle(int32_t style) {
    fontStyle_ = style;
    solo_->setFontStyle(style);
    mute_->setFontStyle(style);
    // Another font can change the captions' widths, so both are fitted again.
    enlargeCaption(*solo_);
    enlargeCaption(*mute_);
}

// A long part name is narrowed to the strip's face, so that it never runs
// into the neighbouring strip's name.
void QBChannel::setLabelText(const std::string& text) {
    label_->setText(text);
    // Clears the narrowing left by an earlier name before this one is measured.
    label_->setXScale(1);
    const double width = label_->contentSize().width;
    // A strip 37 wide leaves 34, so a name 50 wide is drawn at 0.68 of its width.
    const double room = ng_->contentSize().width - 3;
    if (width > room && width > 0) label_->setXScale(room / width);
}

// --- Meter ---

void QBChannel::setIndicator(int32_t level) {
    // Level 3 lights segments 0 to 3 fully and segment 4 at 0.3, with the rest at 0.07. Level -1
    // leaves them all at 0.07.
    for (int i = 0; i < 10; ++i) {
        double alpha = 0.07;
        if (level >= 0 && i <= level) alpha = 1;
        if (level >= 0 && i == level + 1) alpha = 0.3;
        ind_[size_t(i)]->setAlpha(alpha);
    }
    // Only levels from 5 up are held as a peak. An equal level starts the hold again, while a
    // lower one leaves the old peak standing.
    if (level > 4 && level >= indicatorPeak_) {
        indicatorPeak_ = level;
        auto panel = panel_.lock();
        // The shift stretches the count for a faster frame rate: with a shift of 1 the hold is 80
        // frames.
        indicatorPeakCounter_ = kPeakHoldFrames << (panel ? panel->frameCountShift() : 0);
    }
    if (indicatorPeak_ >= 0) {
        ind_[size_t(indicatorPeak_)]->setAlpha(1);
        // Dims the segment just above a held peak. The limit of 8 keeps the index inside the ten
        // segments, and a peak at the current level keeps its 0.3 segment.
        if (indicatorPeak_ <= 8 && indicatorPeak_ > level) ind_[size_t(indicatorPeak_ + 1)]->setAlpha(0.15);
    }
}

void QBChannel::update() {
    if (indicatorPeakCounter_ > 0 && --indicatorPeakCounter_ == 0) indicatorPeak_ = -1;
    // Skips an idle strip and one already being dragged. Song mode stops the count where it is.
    if (holdCounter_ < 1 || holdCounter_ >= kDragging || songMode()) return;
    auto panel = panel_.lock();
    const int shift = panel ? panel->frameCountShift() : 0;
    // The count starts at 1 with the touch, so at shift 0 the drag begins on the 29th update. The
    // shifted limit must stay below kDragging, or the count itself would be taken for a drag.
    if (++holdCounter_ >= (kHoldFrames << shift)) {
        if (panel) panel->startDraggingPart(part_);
        holdCounter_ = kDragging;
    }
}

// --- Handlers ---

QBDSP* QBChannel::engine() const {
    auto panel = panel_.lock();
    return panel ? panel->engine() : nullptr;
}

bool QBChannel::songMode() const {
    const QBDSP* e = engine();
    return e && e->globals.SSongMode != 0;
}

void QBChannel::soloButtonHandler(RKButton& button) {
    auto panel = panel_.lock();
    QBDSP* e = engine();
    if (!panel || !e || part_ < 0 || part_ >= kParts) return;
    // During a slide each strip adds to the solos, as it does with shift held.
    const bool additive = swipeSolos != 0 || panel->shiftHeld();
    pressSolo(*e, *panel, button, button.tag, part_, button.value() == 1, additive);
}

// The parts of the same mute group follow through the queue, so the render
// thread takes each change whole at the start of a block.
void QBChannel::muteButtonHandler(RKButton& button) {
    auto panel = panel_.lock();
    QBDSP* e = engine();
    if (!panel || !e || part_ < 0 || part_ >= kParts) return;
    const int32_t muted = button.value() != 0 ? 1 : 0;
    // Ends the notes still sounding when the part is muted; unmuting needs no such call.
    if (muted) e->safeAllNotesOff(part_);
    const int32_t group = e->partRecord(part_).muteGroup;
    // A group of 0 or less stands alone, and only this part's own state matters.
    if (group > 0) {
        for (int32_t i = 0; i < kParts; ++i) {
            const QBParam code = partParamAddress(i, kPartMute);
            // Parts already in the wanted state are passed over, so no change is queued and no
            // notes are cut for them.
            if (e->partRecord(i).muteGroup != group || int32_t(e->getParameter(code)) == muted) continue;
            e->safeSetParameter(code, float(muted));
            if (muted) e->safeAllNotesOff(i);
        }
        // Other strips' MUTE buttons may now be out of date, so the whole mixer is refreshed.
        panel->refreshMixer();
    }
    panel->showPartColor();
}

// --- Touches ---

bool QBChannel::inBackground(const sg::Touch& touch) const { return ng_->frame().contains(touch.locationIn(*this)); }

// The first control to accept the touch ends the search. The foot hold is tried last, so a press
// that a control takes cannot start a drag.
bool QBChannel::touchBegan(const sg::Touch& touch) {
    if (send_->touchBegan(touch) || pan_->touchBegan(touch)) return true;
    if (channel::touchBeganOn(*solo_, touch, swipeSolos, part_, kHeld) ||
        channel::touchBeganOn(*mute_, touch, swipeMutes, part_, kHeld) || fader_->touchBegan(touch))
        return true;
    const double y = touch.locationIn(*this).y;
    // Requiring 0 stops a second finger from restarting a hold. The foot is the lowest 16 units,
    // both ends excluded.
    if (inBackground(touch) && holdCounter_ == 0 && !songMode() && y > 0 && y < kFootHeight) {
        holdCounter_ = 1;
        return true;
    }
    return false;
}

bool QBChannel::touchMoved(const sg::Touch& touch) {
    if (fader_->touchMoved(touch) || send_->touchMoved(touch) || pan_->touchMoved(touch)) return true;
    const ScreenPoint p = app::panelTouch(touch, *this).point;
    if (channel::touchMovedOn(*mute_, touch, p, swipeMutes) || channel::touchMovedOn(*solo_, touch, p, swipeSolos))
        return true;
    auto panel = panel_.lock();
    if (holdCounter_ == kDragging) {
        // Scene coordinates are used because the drag leaves this strip for the others.
        if (panel) panel->partDragToPosition(touch.locationInScene());
    } else if (holdCounter_ > 0 && !inBackground(touch)) {
        // Sliding off the background cancels the hold, but only before the drag has begun.
        holdCounter_ = 0;
    }
    // Moves of a dragged strip are also reported as not taken.
    return false;
}

void QBChannel::touchEnded(const sg::Touch& touch) {
    if (holdCounter_ != 0) {
        auto panel = panel_.lock();
        if (holdCounter_ == kDragging && panel) panel->endDraggingPart();
        holdCounter_ = 0;
    }
    // Every control is told of the end, since the strip keeps no record of which one took the
    // touch.
    solo_->touchEnded(touch);
    mute_->touchEnded(touch);
    fader_->touchEnded(touch);
    send_->touchEnded(touch);
    pan_->touchEnded(touch);
    // Runs after the buttons have handled the end, so that kHeld reads their touched state as this
    // touch leaves it.
    channel::touchEndedOn(*solo_, swipeSolos, part_, kHeld);
    channel::touchEndedOn(*mute_, swipeMutes, part_, kHeld);
}

}  // namespace tonvaro
