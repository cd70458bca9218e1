/*
 * Lays out a mixer strip at fixed coordinates, passes touches to its controls and carries button
 * presses into the engine. setPart and setMainlayer hand the strip's part and panel on to the
 * controls. The panel is held weakly, so the button handlers look it up and its engine at each
 * press and do nothing when either is gone or the part is out of range. SOLO and MUTE slides run
 * through the static swipeSolos and swipeMutes, which let one strip go on with a slide begun on
 * another. For the meter, setIndicator paints the segments and raises the held peak, while update
 * counts its hold down.
 */
#include "plugin/ui/SKChannel.h"

#include <algorithm>

#include "engine/core/PartParameterNumbers.h"
#include "engine/core/QBDSP.h"
#include "engine/core/ScreenServices.h"
#include "panel/controls/ChannelBinding.h"
#include "panel/controls/ChannelSlide.h"
#include "panel/controls/SoloPress.h"
#include "plugin/ui/SKButton.h"
#include "plugin/ui/SKFader.h"
#include "plugin/ui/SKKnob.h"
#include "plugin/ui/TAVDrawing.h"
#include "plugin/ui/TAVLabel.h"
#include "plugin/ui/TAVSprite.h"
#include "plugin/ui/TAVTouch.h"
#include "plugin/ui/WidgetPanel.h"

namespace tonvaro {

namespace {

constexpr int32_t kLastBus = 7;

// Part parameter numbers and learn-code bases of the strip's controls.

// The knobs sit right of centre, small enough that their rings leave the
// captions room.
constexpr double kKnobScale = 0.62;
constexpr double kKnobX = 25.5, kPanY = 169, kSendY = 137, kCaptionX = 1.5;
constexpr double kButtonScale = 0.76;
constexpr double kCaptionScale = 1.2;
constexpr float kFaderTravel = 103;

// Segment opacities, in order: up to the level, the one just above it, the rest, the one above a
// held peak, and all segments until the first setIndicator.
constexpr double kLit = 1, kNext = 0.3, kDark = 0.07, kAbovePeak = 0.15, kInitialSegment = 0.15;
// Levels below this step start no peak hold.
constexpr int32_t kPeakFloor = 5;

// A SOLO or MUTE button counts as held by a slide's finger only while
// pressed: a touch that armed the button as MIDI-learn target pressed
// nothing, so it starts no slide.
constexpr channel::HeldState<SKButton> kHeld = [](const SKButton& button) { return button.pressed(); };

const sg::Color kStripColor = sg::Color::rgb8(63, 72, 90);
const sg::Color kCaptionGrey = sg::Color::rgb8(225, 225, 225);
const sg::Color kNameGrey = sg::Color::rgb8(200, 200, 200);
const sg::Color kNumberGrey = sg::Color::rgb8(145, 145, 145);
const sg::Color kSendColor = sg::Color::rgb8(80, 203, 255);

// Of the ten segments, 0 to 5 are blue, 6 to 8 yellow and 9 red.
sg::Color segmentColor(int index) {
    if (index <= 5) return sg::Color::rgb8(0, 200, 255);
    if (index <= 8) return sg::Color::rgb8(255, 255, 0);
    return sg::Color::rgb8(255, 0, 0);
}

// The knobs' captions stand in the strip's left margin, level with their
// knob's centre, clear of the value ring.
std::shared_ptr<TAVLabel> caption(sg::Node* parent, const char* text, sg::Point position) {
    auto label = tavLabel(text, "DINCondensed-Bold", 6.5, position, parent);
    label->setAnchorPoint({0, 0.5});
    label->setColor(kCaptionGrey);
    return label;
}

}  // namespace

// setPart comes last because it binds the knobs, fader and buttons and writes the number label,
// which must all exist by then.
SKChannel::SKChannel(bool busButton, std::shared_ptr<const sg::Clock> clock) {
    ng_ = tavRect(this, kStripColor, {1, 0}, {0, 0}, {37, 121});
    buildCaptions();
    buildKnobs(clock);
    buildButtons(busButton);
    buildFader(clock);
    buildMeter();
    setPart(0);
}

void SKChannel::buildCaptions() {
    caption(this, "PAN", {kCaptionX, kPanY});
    // Two lines: raised so that the wider upper one clears the ring's side.
    caption(this, "SEND\nFX", {kCaptionX, kSendY + 4});
    label_ = tavLabel("Label", "DINCondensed-Bold", 9, {21.5, 2}, this);
    label_->setAnchorPoint({0.5, 0});
    label_->setColor(kNameGrey);
    label_->setZPosition(100);
    number_ = tavLabel("", "TitilliumWeb-SemiBold", 9, {21.5, 10.5}, this);
    number_->setAnchorPoint({0.5, 0});
    number_->setColor(kNumberGrey);
    number_->setZPosition(100);
}

void SKChannel::buildKnobs(const std::shared_ptr<const sg::Clock>& clock) {
    pan_ = std::make_shared<SKKnob>(clock);
    pan_->min = -1;
    pan_->max = 1;
    pan_->setPosition({kKnobX, kPanY});
    send_ = std::make_shared<SKKnob>(clock);
    send_->setPosition({kKnobX, kSendY});
    send_->setColor(kSendColor);
    for (SKKnob* knob : {pan_.get(), send_.get()}) {
        knob->setScale(kKnobScale);
        knob->canRecord = true;
        knob->parameterLocked = true;
        // The loop runs over raw pointers, so the matching shared pointer is picked here for the
        // child list.
        addChild(knob == pan_.get() ? pan_ : send_);
    }
}

std::shared_ptr<SKButton> SKChannel::makeButton(const char* text, sg::Point position) {
    auto button = std::make_shared<SKButton>();
    button->setText(text);
    button->setPosition(position);
    button->setScale(kButtonScale);
    button->label().setScale(kCaptionScale);
    addChild(button);
    return button;
}

void SKChannel::buildButtons(bool busButton) {
    solo_ = makeButton("SOLO", {21.5, 110});
    solo_->setStyle(2);
    // The handlers capture the bare `this`, so a button must not be pressed once its strip is
    // gone.
    solo_->handler = [this](SKButton& b) { soloButtonHandler(b); };
    mute_ = makeButton("MUTE", {21.5, 93});
    mute_->parameterLocked = true;
    mute_->handler = [this](SKButton& b) { muteButtonHandler(b); };
    // Narrows the width alone: 0.76 × 0.95 = 0.722 across, with the height still at 0.76.
    for (SKButton* button : {solo_.get(), mute_.get()}) button->setXScale(button->xScale() * 0.95);
    // Without a BUS button bus_ stays null, which is why each use elsewhere tests it first.
    if (!busButton) return;
    bus_ = makeButton("BUS", {21.5, 196});
    bus_->setYScale(bus_->yScale() * 0.9);
    bus_->setZPosition(10);
    bus_->parameterLocked = true;
    bus_->handler = [this](SKButton& b) { busButtonHandler(b); };
}

void SKChannel::buildFader(const std::shared_ptr<const sg::Clock>& clock) {
    auto grid = tavSprite(this, "mixergrid.png", {21, 49}, {0.5, 0.5});
    grid->setScale(1.32 * 1.3, 1.32 * 0.83);
    grid->setColor(kCaptionGrey);
    fader_ = std::make_shared<SKFader>(clock);
    fader_->setPosition({21, 49});
    fader_->setHeight(kFaderTravel);
    fader_->knob().setXScale(fader_->knob().xScale() * 0.9);
    fader_->setZPosition(100);
    fader_->canRecord = true;
    fader_->parameterLocked = true;
    addChild(fader_);
}

void SKChannel::buildMeter() {
    for (int i = 0; i < kSegments; ++i) {
        // Segments are 11 high at a pitch of 11.75, which leaves gaps of 0.75. The last starts at
        // 2 + 11.75 × 9 = 107.75 and ends at 118.75, inside the backing's height of 121.
        ind_[size_t(i)] = tavRect(this, segmentColor(i), {3, 2 + 11.75 * i}, {0, 0}, {2.5, 11});
        ind_[size_t(i)]->setOpacity(kInitialSegment);
    }
}

// --- Binding and looks ---

void SKChannel::setPart(int32_t part) {
    // The part is stored unchecked; the button handlers test it with hasPart(). The number shown
    // counts from 1, so part 0 reads "1".
    part_ = part;
    bindChannelControls(part, *pan_, *send_, *fader_, *mute_, *solo_);
    if (bus_) bus_->tag = part;
    number_->setText(std::to_string(part + 1));
}

void SKChannel::setMainlayer(const std::shared_ptr<WidgetPanel>& panel) {
    mainlayer_ = panel;
    fader_->setMainlayer(panel);
    mute_->setMainlayer(panel);
    solo_->setMainlayer(panel);
    send_->setMainlayer(panel);
    pan_->setMainlayer(panel);
    if (bus_) bus_->setMainlayer(panel);
}

void SKChannel::setSkin(int32_t skin) {
    skin_ = skin;
    mute_->setSkin(skin);
    solo_->setSkin(skin);
    if (bus_) bus_->setSkin(skin);
}

void SKChannel::setFontStyle(int32_t style) {
    fontStyle_ = style;
    solo_->setFontStyle(style);
    mute_->setFontStyle(style);
    if (bus_) bus_->setFontStyle(style);
    // Applied after the font style, so that the strip's own caption scale is the one that stands.
    solo_->label().setScale(kCaptionScale);
    mute_->label().setScale(kCaptionScale);
}

void SKChannel::setLabelText(std::string text) { label_->setText(std::move(text)); }

// --- Meter ---

void SKChannel::setIndicator(int32_t level) {
    // Keeps the level a valid segment index or −1, which stands for no level at all.
    level = std::clamp(level, -1, kSegments - 1);
    for (int k = 0; k < kSegments; ++k) {
        double opacity = kDark;
        // Level 6 lights 0 to 6, puts 7 at 0.3 and leaves 8 and 9 at 0.07. The outer test is for
        // −1, where segment 0 would otherwise count as the next one and glow at 0.3.
        if (level >= 0) opacity = k <= level ? kLit : k == level + 1 ? kNext : kDark;
        ind_[size_t(k)]->setOpacity(opacity);
    }
    // A level equal to the peak also restarts the 40-frame hold; a lower one leaves peak and
    // counter as they are.
    if (level >= kPeakFloor && level >= indicatorPeak_) {
        indicatorPeak_ = level;
        indicatorPeakCounter_ = kPeakHoldFrames;
    }
    if (indicatorPeak_ < 0) return;
    ind_[size_t(indicatorPeak_)]->setOpacity(kLit);
    // With a peak held at 8 and the level at 3, segment 8 is lit and 9 gets 0.15. When the level
    // itself is at the peak, the segment above keeps its 0.3. The first test keeps the index
    // inside the array.
    if (indicatorPeak_ < kSegments - 1 && indicatorPeak_ > level)
        ind_[size_t(indicatorPeak_ + 1)]->setOpacity(kAbovePeak);
}

void SKChannel::update() {
    if (indicatorPeakCounter_ <= 0) return;
    // Forgets the peak but paints nothing: its segment goes dark with the next setIndicator.
    if (--indicatorPeakCounter_ == 0) indicatorPeak_ = -1;
}

// --- Button handlers ---

QBDSP* SKChannel::engine() const {
    auto panel = mainlayer();
    return panel ? panel->engine() : nullptr;
}

void SKChannel::soloButtonHandler(SKButton& button) {
    auto panel = mainlayer();
    QBDSP* e = engine();
    if (!panel || !e || !hasPart()) return;
    // Shift or a solo slide under way makes the press additive, so the strips a slide crosses are
    // treated like shift presses.
    const bool additive = panel->shiftHeld() || swipeSolos != 0;
    pressSolo(*e, *panel, button, part_, part_, button.value() != 0, additive);
}

void SKChannel::muteButtonHandler(SKButton& button) {
    auto panel = mainlayer();
    QBDSP* e = engine();
    if (!panel || !e || !hasPart()) return;
    // The button's value is taken as the new mute state, for this part and for its group.
    const int32_t muted = button.value() != 0 ? 1 : 0;
    // Muting also stops the notes already sounding; unmuting has nothing to stop.
    if (muted) e->safeAllNotesOff(part_);
    followMuteGroup(*e, muted);
    if (ScreenServices* screen = panel->screen()) screen->showPartColor();
}

// Written straight into the sounding bank's records: the render thread reads
// `muted` on its next block, and no undo step is kept for mutes.
void SKChannel::followMuteGroup(QBDSP& e, int32_t muted) {
    // Groups count from 1; zero or less means the part mutes alone.
    const int32_t group = e.partRecord(part_).muteGroup;
    if (group <= 0) return;
    for (int32_t i = 0; i < kParts; ++i) {
        one_part_param& record = e.partRecord(i);
        // Skips parts already in the wanted state, so their notes are not cut again. If parts 1, 4
        // and 6 share a group and 6 is muted, muting 1 changes 4 but leaves 6 alone.
        if (record.muteGroup != group || int32_t(e.getParameter(partParamAddress(i, kPartMute))) == muted) continue;
        record.muted = muted;
        if (muted) e.safeAllNotesOff(i);
        // The parameter value must change together with `muted`, or the record would hold two
        // different mute states.
        record.partParameterValues[kPartMute] = float(muted);
    }
    // Once after the loop, however many parts changed.
    if (auto panel = mainlayer()) panel->refreshMixer();
}

void SKChannel::busButtonHandler(SKButton&) {
    QBDSP* e = engine();
    if (!e || !hasPart()) return;
    const uint8_t bus = e->SBusAssign[part_];
    // Steps 0, 1 and so on up to 7, then back to 0; a stored value above 7 also returns to 0.
    e->SBusAssign[part_] = uint8_t(bus < kLastBus ? bus + 1 : 0);
    if (auto panel = mainlayer()) panel->refreshMixer();
}

// --- Touches ---

bool SKChannel::touchBegan(const TAVTouch& touch) {
    // The first control to take the touch ends the search, so the order sets who wins where touch
    // areas overlap: knobs and BUS, then SOLO, MUTE and last the fader.
    if (send_->touchBegan(touch) || pan_->touchBegan(touch) || (bus_ && bus_->touchBegan(touch))) return true;
    return channel::touchBeganOn(*solo_, touch, swipeSolos, part_, kHeld) ||
           channel::touchBeganOn(*mute_, touch, swipeMutes, part_, kHeld) || fader_->touchBegan(touch);
}

bool SKChannel::touchMoved(const TAVTouch& touch) {
    if (fader_->touchMoved(touch) || send_->touchMoved(touch) || pan_->touchMoved(touch)) return true;
    // Reached when neither the fader nor a knob took the move. The finger may have gone down on
    // another strip, so MUTE and SOLO are tried by its point and the shared slide state.
    const ScreenPoint p = touch.panelTouch(*this).point;
    return channel::touchMovedOn(*mute_, touch, p, swipeMutes) || channel::touchMovedOn(*solo_, touch, p, swipeSolos);
}

void SKChannel::touchEnded(const TAVTouch& touch) {
    // Each control is told of the end, with no early return, so whichever holds the touch can let
    // go.
    solo_->touchEnded(touch);
    mute_->touchEnded(touch);
    fader_->touchEnded(touch);
    send_->touchEnded(touch);
    pan_->touchEnded(touch);
    if (bus_) bus_->touchEnded(touch);
    // Must follow the buttons' own touchEnded: kHeld asks whether the button is still pressed, and
    // the answer has to be the one after the release.
    channel::touchEndedOn(*solo_, swipeSolos, part_, kHeld);
    channel::touchEndedOn(*mute_, swipeMutes, part_, kHeld);
}

}  // namespace tonvaro
