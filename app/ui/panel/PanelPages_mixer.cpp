// The mixer page (page layer 1): one strip per part, the master section with
// LIMITER, the send-effect level, the pattern gain and the master meter, and
// reordering the parts by dragging a strip. Meters change the opacity of
// existing segments; nothing is built per frame.
#include <algorithm>

#include "app/engine/AppEngine.h"
#include "app/ui/panel/MainLayer.h"
#include "app/ui/panel/PanelPages.h"
#include "app/ui/screen/QBScreen.h"
#include "app/ui/widgets/AppDrawing.h"
#include "app/ui/widgets/QBChannel.h"
#include "app/ui/widgets/QBFader.h"
#include "app/ui/widgets/RKButton.h"
#include "app/ui/widgets/RKKnob.h"
#include "engine/core/GlobalParameterAddresses.h"
#include "engine/core/PartParameterNumbers.h"
#include "engine/core/PatternParameterAddresses.h"
#include "engine/core/QBParameters.h"
#include "engine/core/waitForRenderCycle.h"
#include "engine/render/TAVLimiter.h"
#include "engine/store/UndoMan.h"
#include "panel/LimiterLight.h"
#include "panel/MasterMeterReading.h"
#include "panel/MixerStrips.h"
#include "panel/PartLabels.h"
#include "panel/PartMeterReading.h"
#include "platform/sg/Actions.h"
#include "platform/sg/DrawNode.h"

namespace tonvaro {
namespace {

// Y grows upwards here, so a dragged strip sits 3 points lower than its neighbours.
constexpr double kStripY = 276, kDraggedStripY = 273;
constexpr double kNotchInset = 4;
constexpr double kStripGlide = 0.2;
constexpr double kLimiterLedIdle = 0.15;
const sg::Color kCaptionGrey = sg::Color::rgb8(225, 225, 225);
const sg::Color kKnobBlue = sg::Color::rgb8(80, 203, 255);

// Heights of the tall layout (tablets and 480-point phones) and the others.
struct MasterGeometry {
    // The Y values are measured from the bottom of the master section, not from the page.
    double height, limiterY, sendCaptionY, sendKnobY, gridY, faderHeight, limiterLedY;
    double segmentHeight, segmentPitch;
};
// Points of fader height the master slot is shorter than its travel needs
// at the bottom, so that it ends above "MASTER".
constexpr double kMasterGrooveShortening = 24;
// In both layouts the pitch exceeds the segment height by 0.75, which is the gap between meter
// segments: 12.75 - 12 here and 12.25 - 11.5 in the short one.
constexpr MasterGeometry kTallMaster{133, 181, 151, 149, 72, 184, 194, 12, 12.75};
constexpr MasterGeometry kShortMaster{121, 169, 139, 137, 67, 168, 182, 11.5, 12.25};

sg::Color segmentColor(int segment) {
    const MasterMeter::SegmentColor c = MasterMeter::segmentColor(segment);
    return sg::Color::rgb8(c.red, c.green, c.blue);
}

// Climbs the parent links, so a control counts at any depth, such as a knob within a strip. The
// page itself doesn't count as inside, and a node already detached gives false.
bool insidePage(const sg::Node& node, const sg::Node& page) {
    for (const sg::Node* n = node.parent(); n; n = n->parent())
        if (n == &page) return true;
    return false;
}

template <typename T>
void dropFrom(std::vector<std::shared_ptr<T>>& controls, const sg::Node& page) {
    std::erase_if(controls, [&](const std::shared_ptr<T>& control) { return insidePage(*control, page); });
}

}  // namespace

// --- Building ---

int PanelPages::mixerSwap() const {
    // The result is XORed with a part number to get its slot, and with a slot to get its part.
    // With 8, part 3 stands in slot 11 and part 11 in slot 3; with 0 each part keeps its own slot.
    const bool tablet = panel_ && panel_->device().isIPad;
    return tablet && engine_.globals.SMixerOrder != 0 ? 8 : 0;
}

// Needs chanW_, which drawMixer sets before it places a strip. On a notched phone slot 2 starts at
// 40.75 * 2 + 4 = 85.5.
double PanelPages::slotX(int slot) const {
    const bool notched = panel_ && panel_->device().isNotchedIPhone;
    return chanW_ * slot + (notched ? kNotchInset : 0);
}

// Does nothing without a page or a panel, so callers that go on to use the strips have to check
// that they exist.
void PanelPages::drawMixer() {
    sg::Node* page = mixerPage();
    if (!page || !panel_) return;
    const DeviceClass& device = panel_->device();
    chanW_ = device.isNotchedIPhone ? 40.75f : float(kMixerStripPitch);
    const int swap = mixerSwap();
    for (int part = 0; part < kParts; ++part) {
        auto strip = app::adopt(std::make_shared<QBChannel>(widgetDevice()));
        strip->setMainlayer(shared_from_this());
        strip->setPosition({slotX(part ^ swap), kStripY});
        strip->setPart(part);
        page->addChild(strip);
        // Strips are stored by part, not by slot. The swap changes only their X position, so
        // lookups by part need no conversion.
        channel_[size_t(part)] = strip;
    }
    drawMasterSection(*page);
    drawLaunchpadCursor(*page);
}

void PanelPages::drawMasterSection(sg::Node& page) {
    const DeviceClass& device = panel_->device();
    const MasterGeometry& g = device.isIPad || device.isIPhone480 ? kTallMaster : kShortMaster;
    const double inset = device.isNotchedIPhone ? kNotchInset : 0;
    const double width = device.isNotchedIPhone ? 104 * device.uiScale : 45.5;
    // The section starts 7 points after the last slot. The inset is added again because slotX has
    // shifted the strips by the same amount.
    masterGrad_ = app::tavGradient(&page, app::rgbColor(63, 72, 90), app::rgbColor(34, 37, 39),
                                   {kParts * chanW_ + 7 + inset, kStripY}, {0, 0}, {width, g.height}, {0, 1});
    sg::Node& master = *masterGrad_;
    if (device.isNotchedIPhone) app::tavRect(&master, app::rgbColor(0, 0, 0), {45.5, 0}, {0, 0}, {7, 121});

    limButton_ = printButton(master, "LIMITER", {23, g.limiterY});
    limButton_->setStyle(2);
    limButton_->setScale(0.92);
    limButton_->handler = [this](RKButton& button) {
        // XOR with 1 turns 0 into 1 and 1 into 0. The button is given this computed state instead
        // of reading the engine back after the set.
        const int32_t state = engine_.globals.SLimiter ^ 1;
        engine_.safeSetParameter(QBParam(kMasterLimiter), float(state));
        button.setValue(state);
    };

    auto sendCaption = app::tavLabel("SEND\nFX", "DINCondensed-Bold", 7, &master, {2, g.sendCaptionY});
    sendCaption->setAnchorPoint({0, 0});
    sendCaption->setColor(kCaptionGrey);
    sendCaption->setAlpha(0.75);

    sendFxMasterKnob_ = printKnob(master, "", kSendFxLevel, {}, kKnobBlue, {23, g.sendKnobY});
    sendFxMasterKnob_->setScale(0.72);

    drawMasterMeter(master);
    // Drawn dim at the idle opacity; updateMixer raises it to 1 while the limiter light is lit.
    limiterPeak_ = app::tavRect(&master, app::rgbColor(255, 0, 0), {23, g.limiterLedY}, {0.5, 0.5}, {12, 3});
    limiterPeak_->setAlpha(kLimiterLedIdle);

    auto title = app::tavLabel("MASTER", "DINCondensed-Bold", 9, &master, {23, -1});
    title->setAnchorPoint({0.5, 0});
    title->setColor(kCaptionGrey);
    auto grid = app::tavSprite(&master, "mastergrid.png", {23, g.gridY}, {0.5, 0.5});
    // The grid shrinks with the fader: 168 / 184 is about 0.913, so its marks keep their places
    // along the shorter travel.
    const bool squeezed = !device.isIPad && !device.isIPhone480;
    grid->setScale(1.31, 1.31 * (squeezed ? 0.913 : 1));
    grid->setColor(kCaptionGrey);

    masterFader_ = printFader(master, "", kPatternGain, {23, g.gridY});
    masterFader_->setSize(1.3f);
    // The fader keeps its full height and only the groove is shortened: 184 - 24 = 160 in the tall
    // layout, 168 - 24 = 144 in the short one.
    masterFader_->setHeight(float(g.faderHeight));
    // The slot stops short of the section's title below it.
    masterFader_->setGrooveHeight(float(g.faderHeight - kMasterGrooveShortening));
}

void PanelPages::drawMasterMeter(sg::Node& master) {
    const DeviceClass& device = panel_->device();
    const MasterGeometry& g = device.isIPad || device.isIPhone480 ? kTallMaster : kShortMaster;
    for (int side = 0; side < 2; ++side) {
        for (int j = 0; j < MasterMeter::kSegments; ++j) {
            // The two columns stand at the section's left and right edges and are stacked from the
            // bottom: in the tall layout segment 2 starts at 2 + 2 * 12.75 = 27.5.
            auto segment = app::tavRect(&master, segmentColor(j), {side == 0 ? -5.0 : 47.5, 2 + j * g.segmentPitch},
                                        {0, 0}, {3, g.segmentHeight});
            // Opacities come from the meter state, which outlives the segments, so a redraw during
            // playback picks up the current display.
            segment->setAlpha(masterPeaks_[size_t(side)].opacities()[size_t(j)]);
            masterMeter_[size_t(side)][size_t(j)] = segment;
        }
    }
}

// The Launchpad's frame around the eight strips it plays; hidden until the
// Launchpad moves it.
void PanelPages::drawLaunchpadCursor(sg::Node& page) {
    const bool tall = panel_->device().isIPad || panel_->device().isIPhone480;
    auto cursor = app::adopt(std::make_shared<sg::DrawNode>());
    // The right edge is derived from the strip pitch, so drawMixer must have set chanW_ first.
    const double right = 8 * chanW_, top = tall ? 474 : 461, left = 1, bottom = 276.5;
    const sg::Color red = sg::Color::rgb8(255, 0, 0);
    cursor->drawSegment({left, bottom}, {right, bottom}, 0.7, red);
    cursor->drawSegment({right, bottom}, {right, top}, 0.7, red);
    cursor->drawSegment({right, top}, {left, top}, 0.7, red);
    cursor->drawSegment({left, top}, {left, bottom}, 0.7, red);
    cursor->setHidden(true);
    page.addChild(cursor);
    lpCursor_ = cursor;
}

// The page's old controls leave the panel's lists with it, so that no touch,
// refresh, restyle or learn reaches a control that is no longer shown.
void PanelPages::dropMixerControls() {
    // Must run while the controls are still attached: insidePage follows parent links, and once
    // the page's children are removed nothing would be found and the lists would keep the old
    // controls.
    const sg::Node* page = mixerPage();
    if (!page) return;
    dropFrom(buttons_, *page);
    dropFrom(knobs_, *page);
    dropFrom(faders_, *page);
    // A learn waiting on one of these controls is disarmed too, since its control is about to be
    // replaced.
    if (midiLearnControl_ && insidePage(*midiLearnControl_, *page)) setMidiLearnControl(nullptr);
}

// The order matters. The drag is dropped first because it works on the old strips, then the lists
// are cleaned, and only then are the nodes removed and rebuilt. Skin and values come last, as they
// are applied to the new controls.
void PanelPages::redrawMixer() {
    sg::Node* page = mixerPage();
    if (!page) return;
    drag_.reset();
    dropMixerControls();
    page->removeAllChildren();
    channel_ = {};
    drawMixer();
    applyMixerSkin(channel_, *limButton_, *sendFxMasterKnob_, engine_.globals);
    refreshMixer();
}

// --- Values and meters ---

// The pages' build leaves the mixer page empty: it is drawn when first
// shown or played.
void PanelPages::ensureMixer() {
    // The first strip stands for the whole page, since drawMixer creates all strips in one pass.
    if (!channel_[0]) drawMixer();
}

void PanelPages::refreshMixer() {
    ensureMixer();
    // Checked again because drawMixer may have returned without drawing.
    if (!channel_[0]) return;
    for (int part = 0; part < kParts; ++part) {
        channel_[size_t(part)]->setLabelText(mixerStripCaption(engine_, part));
        refreshMixerChannel(part);
    }
    limButton_->setValue(int32_t(engine_.getParameter(QBParam(kMasterLimiter))));
    masterFader_->setValue(engine_.getParameter(QBParam(kPatternGain)));
    sendFxMasterKnob_->setNormValue(engine_.getParameter(QBParam(kSendFxLevel)));
}

// Ignores a part out of range or a strip not drawn yet, so it can be called before the mixer is
// first shown.
void PanelPages::refreshMixerChannel(int part) {
    if (part < 0 || part >= kParts || !channel_[size_t(part)]) return;
    QBChannel& strip = *channel_[size_t(part)];
    strip.fader().setValue(engine_.getParameter(partParamAddress(part, kPartLevel)));
    strip.pan().setPlainValue(engine_.getParameter(partParamAddress(part, kPartPan)));
    strip.send().setPlainValue(engine_.getParameter(partParamAddress(part, kPartSend)));
    strip.mute().setValue(int32_t(engine_.getParameter(partParamAddress(part, kPartMute))));
    // Solo is one bit mask for all parts, unlike mute, which is a parameter of each part. A mask
    // of 5 (binary 101) lights SOLO on parts 0 and 2.
    strip.solo().setValue(int32_t((engine_.solo >> part) & 1));
}

// Unlike refreshMixer this doesn't draw a missing page: there are no meters to move until it has
// been shown or played.
void PanelPages::updateMixer() {
    if (!channel_[0]) return;
    if (engine_.limiter) {
        // An empty result means the light has nothing to change, and the opacity is left as it is.
        if (const auto lit = stepLimiterLight(engine_.limiter->lightCountdown))
            limiterPeak_->setAlpha(*lit ? 1 : kLimiterLedIdle);
    }
    const int mode = engine_.globals.SMeters;
    // The low bit selects one of two peak banks. The bank is read once before the loop, so all
    // strips in this frame use the same one.
    const int bank = engine_.partPeakValid & 1;
    for (int part = 0; part < kParts; ++part) {
        const PartMeterReading reading =
            readPartMeter(mode, engine_.partPeaks[bank][part], engine_.partRmsSums[part]);
        QBChannel& strip = *channel_[size_t(part)];
        // Either level may be absent, depending on the meter mode. When both are present they are
        // passed on one after the other, and the strip is updated once afterwards, even if neither
        // came.
        if (reading.peakLevel) strip.setIndicator(*reading.peakLevel);
        if (reading.rmsLevel) strip.setIndicator(*reading.rmsLevel);
        strip.update();
    }
    const MasterMeterReading master = readMasterMeter(engine_, mode);
    for (int side = 0; side < 2; ++side) {
        if (master.peakLevels) setMasterMeter(side, (*master.peakLevels)[size_t(side)]);
        if (master.rmsLevels) setMasterMeter(side, (*master.rmsLevels)[size_t(side)]);
    }
}

// At the 120-frames-per-second tier a held peak lasts twice the frames.
void PanelPages::followMasterMeterRate() {
    const int shift = frameCountShift();
    // This runs for every level shown, so it must stop here when the rate is unchanged. Building
    // new meters discards the held peaks, and doing so each time would never let one hold.
    if (shift == masterPeakShift_) return;
    masterPeakShift_ = shift;
    masterPeaks_ = {MasterMeter(kMasterPeakHoldFrames << shift), MasterMeter(kMasterPeakHoldFrames << shift)};
}

void PanelPages::setMasterMeter(int channel, int level) {
    if (channel < 0 || channel > 1) return;
    // Has to come before show: a rate change replaces both meters, and a level shown earlier would
    // be lost.
    followMasterMeterRate();
    MasterMeter& meter = masterPeaks_[size_t(channel)];
    meter.show(level);
    for (int j = 0; j < MasterMeter::kSegments; ++j) {
        // The meter advances even when its segments don't exist; only the drawing is skipped.
        if (auto& segment = masterMeter_[size_t(channel)][size_t(j)]) segment->setAlpha(meter.opacities()[size_t(j)]);
    }
}

// --- Reordering by dragging a strip ---

void PanelPages::startDraggingPart(int part) {
    // One drag at a time: a second start is ignored until endDraggingPart or redrawMixer clears
    // drag_.
    if (drag_ || part < 0 || part >= kParts || !channel_[size_t(part)]) return;
    // The drag gets the current swap so that its slots match the strips as they stand on screen.
    drag_.emplace(part, mixerSwap());
    // -1 matches no slot, so the first glide of each strip always runs.
    glidingTo_.fill(-1);
    QBChannel& strip = *channel_[size_t(part)];
    strip.setScale(1.025);
    strip.setPosition({strip.position().x, kDraggedStripY});
    strip.setZPosition(100);
    // The shade is a child of the strip, so it follows the drag without being moved itself; its
    // negative Z puts it behind the strip's other contents.
    dragShade_ = app::tavRect(&strip, app::rgbaColor(0, 0, 0, 190), {-1, -2}, {0, 0}, {41, 202});
    dragShade_->setName("black");
    dragShade_->setZPosition(-1);
    // Added before the order changes, which happens only when the drag ends.
    if (engine_.undoMan) engine_.undoMan->addUndoAllParts();
}

void PanelPages::partDragToPosition(sg::Point inWorld) {
    if (!drag_ || !panel_) return;
    const double x = panel_->convertFromScene(inWorld).x;
    QBChannel& dragged = *channel_[size_t(drag_->part())];
    // Centres the strip on the touch: with a pitch of 40.75, a touch at 200 puts its left edge at
    // 179.625. Y stays at the dragged height whatever the finger does.
    dragged.setPosition({x - chanW_ / 2, dragged.position().y});
    // The other strips need to move only when the drag reports a change; until then just the held
    // strip follows the finger.
    if (!drag_->moveTo(x, chanW_)) return;
    for (int part = 0; part < kParts; ++part) {
        if (part != drag_->part()) glideStrip(part, drag_->slotOf(part));
    }
}

// A strip already gliding to its slot is left alone.
void PanelPages::glideStrip(int part, int slot) {
    if (glidingTo_[size_t(part)] == slot) return;
    glidingTo_[size_t(part)] = slot;
    QBChannel& strip = *channel_[size_t(part)];
    // A glide towards an earlier slot is stopped first, or two moves would pull the strip to
    // different places.
    strip.removeAllActions();
    strip.run(sg::actions::moveTo({slotX(slot), strip.position().y}, kStripGlide));
}

void PanelPages::endDraggingPart() {
    if (!drag_) return;
    // Taken as a copy before the reset, which destroys the drag that produces it. Without an order
    // the engine isn't touched and the strips simply return to their places.
    const std::optional<std::array<int32_t, kParts>> order = drag_->order();
    drag_.reset();
    glidingTo_.fill(-1);
    if (order) {
        int32_t parts[kParts];
        std::copy(order->begin(), order->end(), parts);
        engine_.safeReorderParts(parts);
        // The refreshes below read their values from the engine, so a render cycle is awaited
        // first; otherwise they could show the parts as they were before the reorder.
        waitForRenderCycle(engine_);
        refreshMixer();
        refreshAllControls();
        displayPads();
    }
    if (dragShade_) dragShade_->removeFromParent();
    dragShade_.reset();
    const int swap = mixerSwap();
    // Every strip returns to the home slot of its part, even after a reorder: the strips keep
    // their part numbers, and refreshMixer has already given them the values of the new order.
    for (int part = 0; part < kParts; ++part) {
        QBChannel& strip = *channel_[size_t(part)];
        // An unfinished glide would carry the strip away again after its position is set.
        strip.removeAllActions();
        strip.setScale(1);
        strip.setZPosition(0);
        strip.setPosition({slotX(part ^ swap), kStripY});
    }
    displayPadLabels();
}

}  // namespace tonvaro
