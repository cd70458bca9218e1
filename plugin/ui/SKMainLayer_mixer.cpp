// The mixer page (page layer 1): one strip per part and the master section
// with LIMITER, the send-effect level, the pattern gain and the master
// meter. Meters change the opacity of existing segments; nothing is built
// per frame.
#include <algorithm>
#include <atomic>

#include "engine/core/GlobalParameterAddresses.h"
#include "engine/core/PartParameterNumbers.h"
#include "engine/core/PatternParameterAddresses.h"
#include "engine/core/QBDSP.h"
#include "engine/render/TAVLimiter.h"
#include "panel/LimiterLight.h"
#include "panel/MasterMeterReading.h"
#include "panel/MixerStrips.h"
#include "panel/PartLabels.h"
#include "panel/PartMeter.h"
#include "panel/PartMeterReading.h"
#include "plugin/ui/SKButton.h"
#include "plugin/ui/SKChannel.h"
#include "plugin/ui/SKFader.h"
#include "plugin/ui/SKKnob.h"
#include "plugin/ui/SKMainLayer.h"
#include "plugin/ui/SKScreen.h"
#include "plugin/ui/SkinRestyle.h"
#include "plugin/ui/TAVDrawing.h"
#include "plugin/ui/TAVLabel.h"
#include "plugin/ui/TAVNode.h"
#include "plugin/ui/TAVSprite.h"

namespace tonvaro {
namespace {

// Builds the mixer page, keeps it in step with the engine and can rebuild it while the panel is
// running. Three paths meet here: drawMixer creates the strips and the master section,
// refreshMixer copies parameter values from the engine into the controls, and updateMixer moves
// the meters and the limiter light. They share channel_, which is indexed by part number, and an
// empty first entry means that the page has not been built. A rebuild must take the old controls
// out of the panel's lists before it clears the page.
constexpr int kMixerPage = 1;
constexpr double kStripY = 276;
constexpr sg::Color kCaptionColor = sg::Color::rgb8(225, 225, 225);
constexpr double kLimiterLedIdle = 0.15;

sg::Color segmentColor(int segment) {
    const MasterMeter::SegmentColor c = MasterMeter::segmentColor(segment);
    return sg::Color::rgb8(c.red, c.green, c.blue);
}

// Removes from a list the controls that have the page anywhere above them, however deeply nested.
// It finds them by walking up the parent links, so it must run while they are still attached.
template <typename T>
void dropDead(std::vector<std::shared_ptr<T>>& controls, const sg::Node& page) {
    std::erase_if(controls, [&](const std::shared_ptr<T>& control) {
        for (const sg::Node* n = control->parent(); n; n = n->parent())
            if (n == &page) return true;
        return false;
    });
}

}  // namespace

void SKMainLayer::drawMixer() {
    chanW_ = float(kMixerStripPitch);
    sg::Node& page = *pagelayer_[kMixerPage];
    // The setting changes only where a strip is placed. channel_ stays indexed by part, so the
    // refresh and meter code need not know the order on screen.
    const bool swapped = globals().SMixerOrder != 0;
    for (int part = 0; part < 16; ++part) {
        auto strip = std::make_shared<SKChannel>(multiout_);
        strip->setMainlayer(widgetPanel());
        strip->setPosition({mixerStripX(part, swapped), kStripY});
        strip->setPart(part);
        page.addChild(strip);
        channel_[size_t(part)] = strip;
    }
    drawMasterSection();
}

void SKMainLayer::drawMasterSection() {
    // The x position lies 7 points beyond the width of sixteen strips, so a change to the strip
    // pitch moves the master section along. Its contents are children of this rectangle and use
    // its coordinates.
    masterGrad_ = tavRect(pagelayer_[kMixerPage].get(), sg::Color::rgb8(63, 72, 90), {16 * kMixerStripPitch + 7, kStripY},
                          {0, 0}, {45.5, 121});
    sg::Node& master = *masterGrad_;
    limButton_ = printButton(*this, master, "LIMITER", {23, 169});
    limButton_->setStyle(2);
    limButton_->setScale(0.92);
    limButton_->handler = [this](SKButton& button) {
        // The exclusive or flips the lowest bit, so 0 becomes 1 and 1 becomes 0. The button is
        // given the new state directly, without waiting for a refresh.
        const int state = globals().SLimiter ^ 1;
        qbdsp_->safeSetParameter(QBParam(kMasterLimiter), float(state));
        button.setValue(state);
    };
    // One line centred above the knob's ring, below LIMITER.
    auto sendCaption = tavLabel("SEND FX", "DINCondensed-Bold", 7, {23, 152}, &master);
    sendCaption->setAnchorPoint({0.5, 0});
    sendCaption->setColor(kCaptionColor);
    sendCaption->setOpacity(0.75);
    sendFxMasterKnob_ = printKnob(*this, master, "", {23, 137}, QBParam(kSendFxLevel), "", "", "",
                                  sg::Color::rgb8(80, 203, 255));
    sendFxMasterKnob_->setScale(0.72);
    for (int ch = 0; ch < 2; ++ch) {
        for (int j = 0; j < MasterMeter::kSegments; ++j) {
            // The two columns stand just outside the 45.5-point-wide rectangle, channel 0 at its
            // left and channel 1 at its right. Segment j starts at 2 + 12.25 × j, so segment 2
            // starts at 26.5.
            auto segment = tavRect(&master, segmentColor(j), {ch == 0 ? -5.0 : 47.5, 2 + 12.25 * j}, {0, 0}, {3, 11.5});
            segment->setOpacity(0.14);
            masterMeter_[size_t(ch)][size_t(j)] = segment;
        }
    }
    limiterPeak_ = tavRect(&master, sg::Color::rgb8(255, 0, 0), {23, 182}, {0.5, 0.5}, {12, 3});
    limiterPeak_->setOpacity(kLimiterLedIdle);
    auto title = tavLabel("MASTER", "DINCondensed-Bold", 9, {23, 2}, &master);
    title->setAnchorPoint({0.5, 0});
    title->setColor(kCaptionColor);
    title->setZPosition(1);
    auto grid = tavSprite(&master, "mastergrid.png", {23, 67}, {0.5, 0.5});
    grid->setScale(1.31);
    grid->setYScale(1.31 * 0.913);
    grid->setColor(kCaptionColor);
    masterFader_ = printFader(*this, master, "", {23, 67}, QBParam(kPatternGain));
    masterFader_->setSize(1.3);
    masterFader_->setHeight(168);
}

// The page's old controls leave the panel's lists with it, so that no
// touch, refresh or restyle reaches a control that is no longer shown.
void SKMainLayer::dropMixerControls() {
    const sg::Node& page = *pagelayer_[kMixerPage];
    dropDead(buttons_, page);
    dropDead(knobs_, page);
    dropDead(faders_, page);
    if (midiLearnControl_) {
        // A control waiting for MIDI learn is released if it sits on this page, as it is about to
        // be removed. The walk ends there because its starting point has been cleared.
        for (const sg::Node* n = midiLearnControl_->parent(); n; n = n->parent())
            if (n == &page) {
                setMidiLearnControl(nullptr);
                break;
            }
    }
}

// The order matters: the lists are cleaned while the old controls still have parents, then the
// page and channel_ are emptied, and only then is the page drawn again. The new controls start
// without skin, knob colours or values, so the last four calls supply them.
void SKMainLayer::redrawMixer() {
    dropMixerControls();
    pagelayer_[kMixerPage]->removeAllChildren();
    channel_ = {};
    drawMixer();
    changeBackgroundColor();
    applyMixerSkin(channel_, *limButton_, *sendFxMasterKnob_, globals());
    changeKnobsColor();
    refreshMixer();
}

void SKMainLayer::refreshMixer() {
    if (!channel_[0]) return;
    for (int part = 0; part < 16; ++part) {
        channel_[size_t(part)]->setLabelText(mixerStripCaption(*qbdsp_, part));
        refreshMixerChannel(part);
    }
    limButton_->setValue(int32_t(qbdsp_->getParameter(QBParam(kMasterLimiter))));
    masterFader_->setValue(qbdsp_->getParameter(QBParam(kPatternGain)));
    sendFxMasterKnob_->setNormValue(qbdsp_->getParameter(QBParam(kSendFxLevel)));
}

// Copies one part's values into its strip; a part outside 0 to 15 or a strip not yet built is
// ignored. Solo is a bit per part, so a mask of 5 lights parts 0 and 2. The bus button exists only
// in a multi-output panel.
void SKMainLayer::refreshMixerChannel(int part) {
    if (part < 0 || part >= 16 || !channel_[size_t(part)]) return;
    SKChannel& strip = *channel_[size_t(part)];
    strip.fader().setValue(qbdsp_->getParameter(partParamAddress(part, kPartLevel)));
    strip.pan().setPlainValue(qbdsp_->getParameter(partParamAddress(part, kPartPan)));
    strip.send().setPlainValue(qbdsp_->getParameter(partParamAddress(part, kPartSend)));
    strip.mute().setValue(int32_t(qbdsp_->getParameter(partParamAddress(part, kPartMute))));
    strip.solo().setValue(int32_t((qbdsp_->solo >> part) & 1));
    if (multiout_ && strip.bus()) {
        const BusButtonFace face = busButtonFace(qbdsp_->SBusAssign[part]);
        strip.bus()->setValue(face.lit ? 1 : 0);
        strip.bus()->setText(face.text);
        strip.bus()->label().setFontSize(face.fontSize);
    }
}

void SKMainLayer::updateMixer() {
    if (!channel_[0]) return;
    showLimiterLight();
    const int mode = globals().SMeters;
    // The lowest bit of partPeakValid selects which of the two banks of peaks to read. It is taken
    // once, so all sixteen strips use the same bank.
    const int bank = qbdsp_->partPeakValid & 1;
    for (int part = 0; part < 16; ++part) {
        const PartMeterReading reading =
            readPartMeter(mode, qbdsp_->partPeaks[bank][part], qbdsp_->partRmsSums[part]);
        SKChannel& strip = *channel_[size_t(part)];
        // Either reading may be absent, and then it changes nothing. If both are present, the RMS
        // level is written last.
        if (reading.peakLevel) strip.setIndicator(*reading.peakLevel);
        if (reading.rmsLevel) strip.setIndicator(*reading.rmsLevel);
    }
    const MasterMeterReading master = readMasterMeter(*qbdsp_, mode);
    for (int ch = 0; ch < 2; ++ch) {
        if (master.peakLevels) setMasterMeter(ch, (*master.peakLevels)[size_t(ch)]);
        if (master.rmsLevels) setMasterMeter(ch, (*master.rmsLevels)[size_t(ch)]);
    }
}

// The limiter sets its countdown while it reduces the gain; the light shows
// while the panel counts it down, and rests at its idle glow once it is out.
void SKMainLayer::showLimiterLight() {
    // The condition tests whether there is a change to show, and *lit tells whether the light is
    // on or idle. Without a result the opacity is left as it is.
    if (const auto lit = stepLimiterLight(qbdsp_->limiter->lightCountdown))
        limiterPeak_->setOpacity(*lit ? 1 : kLimiterLedIdle);
}

// The MasterMeter object works out the held peak and the opacity of each segment from the level;
// this method copies them to the panel. A channel other than 0 or 1 is ignored.
void SKMainLayer::setMasterMeter(int channel, int level) {
    if (channel < 0 || channel > 1) return;
    MasterMeter& meter = masterMeters_[size_t(channel)];
    meter.show(level);
    masterPeak_[size_t(channel)] = meter.heldPeak();
    for (int j = 0; j < MasterMeter::kSegments; ++j) {
        if (auto& segment = masterMeter_[size_t(channel)][size_t(j)]) segment->setOpacity(meter.opacities()[size_t(j)]);
    }
}

void SKMainLayer::unmuteAll() {
    for (int part = 0; part < 16; ++part) {
        qbdsp_->unsafeSetParameter(partParamAddress(part, kPartMute), 0, 0);
        // Strips are updated only while the mixer page is open. The pads and the part colour are
        // redrawn once, after all parts have been changed.
        if (screenPage_ == kMixerPage) refreshMixerChannel(part);
    }
    displayPads();
    screen_->showPartColor();
}

}  // namespace tonvaro
