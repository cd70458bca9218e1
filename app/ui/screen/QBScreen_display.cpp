/*
 * Builds the display's indicators once and then updates them from engine state. The build methods
 * create full-size nodes that start at zero scale or hidden, and the drawing methods afterwards
 * scale, move, recolour or show them; the oscillogram is instead cleared and redrawn each time.
 * The mixer and the oscillogram share the animation setting, which decides whether either or both
 * appear. Style changes store the new font or colours first, apply them to existing nodes, and
 * then enter the current mode again so that the lists pick them up.
 */
#include <algorithm>
#include <cmath>

#include "app/ui/screen/QBScreen.h"
#include "app/ui/widgets/AppDrawing.h"
#include "app/ui/widgets/TAVTable.h"
#include "engine/core/PartParameterNumbers.h"
#include "engine/core/QBDSP.h"
#include "panel/PartLabels.h"
#include "panel/ScreenStyle.h"
#include "panel/SelectionRows.h"
#include "panel/controls/PadColors.h"
#include "platform/sg/ColorRect.h"

// The main display's indicators: the progress line, the CPU and voice
// meters, the lock and sync icons, the mixer bars and the oscillogram, the
// part header with its mute icon, and the screen's font and colour styles.
namespace tonvaro {

namespace {

constexpr double kBarMeterHeight = 54;  // a full-scale mixer bar, in points
// The bars grow up from this line and their reflections down from it; the peak marks are measured
// from it too.
constexpr double kMixerBaseY = -12;
const char* const kMeterFont = "DINCondensed-Bold";

int currentPart(const QBDSP& engine) { return std::clamp(int(engine.curPart), 0, kParts - 1); }

sg::Color colorOf(const ScreenRGB& rgb) { return {rgb.r, rgb.g, rgb.b, 1}; }

// A node that holds no colour rectangle is left as it is.
void setRectColor(sg::Node& node, const sg::Color& color) {
    if (sg::ColorRect* rect = app::rectOf(node)) rect->setColor(color);
}

// The colour of part `part` in a ten-colour palette, its index held inside it.
sg::Color partColor(const PadColorTable& palette, const QBDSP& engine, int part) {
    const int index = std::clamp(int(engine.partRecord(part).color), 0, int(palette.size()) - 1);
    return palette[size_t(index)];
}

// The text is only ever narrowed: at a limit of 150, a width of 200 gives a scale of 0.75, while a
// width of 100 keeps 1.
void fitWidth(sg::Label& label, double limit) {
    label.setXScale(1);
    const double width = label.textSize().width;
    if (width > limit && width > 0) label.setXScale(limit / width);
}

}  // namespace

void QBScreen::buildMetersAndIcons() {
    // Coordinates have their origin at the screen's centre, so the top edge is at half the height
    // and the left edge at minus half the width.
    const double top = h_ / 2.0;
    patternProgress_ = app::tavRect(clip_.get(), textcolor_, {-w_ / 2.0, top - 17}, {0, 1}, {w_, 1});
    patternProgress_->setXScale(0);
    patternProgress_->setZPosition(1000);

    // CPU load top left, voices top right, mirrored.
    auto meter = [&](const char* name, double side, std::shared_ptr<sg::Label>& label, std::shared_ptr<sg::Node>& pad,
                     std::shared_ptr<sg::Node>& bar) {
        // The anchor sits on the outer edge, so scaling makes the left bar grow to the right and
        // the right bar grow to the left.
        const double anchorX = side < 0 ? 0 : 1;
        label = app::tavLabel(name, kMeterFont, 10, clip_.get(), {side * (w_ / 2.0 - 2), top - 12.5});
        label->setAnchorPoint({anchorX, 0.5});
        label->setColor(textcolor_);
        label->setZPosition(1000);
        pad = app::tavRect(clip_.get(), textcolor_, {side * (w_ / 2.0 - 1), top - 1.5}, {anchorX, 1}, {22, 4});
        pad->setAlpha(0.2);
        pad->setZPosition(1000);
        bar = app::tavRect(clip_.get(), textcolor_, {side * (w_ / 2.0 - 2), top - 2.5}, {anchorX, 1}, {20, 2});
        // The bar is built at its full 20 points and scaled to 0; a load of 0.5 later shows 10
        // points.
        bar->setXScale(0);
        bar->setZPosition(1001);
    };
    meter("CPU", -1, cpuLabel_, cpuPad_, cpuMeter_);
    meter("POLY", +1, polyLabel_, polyPad_, polyMeter_);

    lockicon_ = app::tavSprite(clip_.get(), "lockicon.png", {-w_ / 2.0 + 24, top - 8.5}, {0, 0.5});
    lockicon_->setScale(0.8);
    lockicon_->setColor(textcolor_);
    lockicon_->setZPosition(100);
    lockicon_->setHidden(engine().globals.SPatLock == 0);
    // The tempo source as a short word: the app draws no picture for it.
    syncicon_ = app::tavLabel("", kMeterFont, 10, clip_.get(), {w_ / 2.0 - 28, top - 8.5});
    syncicon_->setAnchorPoint({1, 0.5});
    syncicon_->setColor(textcolor_);
    syncicon_->setZPosition(100);
    syncicon_->setHidden(true);

    oscNode_ = app::adopt(std::make_shared<sg::DrawNode>());
    // With the node at the left edge, the oscillogram can draw with x running from 0 to the screen
    // width.
    oscNode_->setPosition({-w_ / 2.0, 0});
    oscNode_->setZPosition(100);
    clip_->addChild(oscNode_);
}

void QBScreen::buildMixerBars() {
    chanbarLayer_ = app::makeNode();
    chanbarLayer_->setZPosition(101);
    clip_->addChild(chanbarLayer_);
    // Each bar fills 90% of its column: a 320-point screen has columns of 20 points and bars of
    // 18.
    const double barWidth = w_ / 16.0 * 0.9;
    for (size_t p = 0; p < 16; ++p) {
        const double x = -w_ / 2.0 + w_ * double(p) / 16.0;
        auto bar = [&](double height, double alpha) {
            auto node = app::tavRect(chanbarLayer_.get(), sg::Color::white(), {x, kMixerBaseY}, {0, 0},
                                     {barWidth, height});
            node->setAlpha(alpha);
            return node;
        };
        chanbars_[p] = bar(kBarMeterHeight, 0.3);
        chanbarsPeak_[p] = bar(0.75, 1);
        chanbarsPeak_[p]->setHidden(true);
        chanbarsRMS_[p] = bar(kBarMeterHeight, 0.9);
        chanbars2_[p] = bar(kBarMeterHeight, 0.15);  // the reflection below the base line
        // The bars keep their full height as geometry and show a level through their vertical
        // scale alone. The peak marks are left out because they are moved, not scaled.
        for (auto* node : {&chanbars_[p], &chanbarsRMS_[p], &chanbars2_[p]}) (*node)->setYScale(0);
    }
    auto base = app::adopt(std::make_shared<sg::DrawNode>());
    base->drawSegment({-w_ / 2.0, kMixerBaseY}, {w_ / 2.0, kMixerBaseY}, 0.9, app::rgbColor(200, 200, 200));
    chanbarLayer_->addChild(base);
    const int animation = engine().globals.SAnimation;
    chanbarLayer_->setHidden(animation != 2 && animation != 3);
}

void QBScreen::buildViewLayers() {
    // The step editor and the sample view fill the screen between the bars;
    // the song-edit strip lies along its bottom. All start hidden.
    buildEditorViews();
    // Centred 8.5 points low and 17 points shorter than the screen, the cover reaches the bottom
    // edge and leaves the top 17 points free.
    subfolderOverlay_ = app::tavRect(clip_.get(), app::rgbColor(20, 20, 20), {0, -8.5}, {0.5, 0.5}, {w_, h_ - 17});
    subfolderOverlay_->setZPosition(1.5);  // over the lists, under the tabs
    subfolderOverlay_->setAlpha(0);
    subfolderOverlay_->setHidden(true);
    presetButtonLayer_ = app::makeNode();
    presetButtonLayer_->setZPosition(2);
    presetButtonLayer_->setHidden(true);
    clip_->addChild(presetButtonLayer_);
    // The button is drawn into the layer made just above, so this call has to come after it.
    drawPresetButton();
}

// An editor can lie over the display without changing the selection mode, so the mode alone does
// not tell whether the meters may be drawn.
bool QBScreen::mainDisplayShown() const {
    return selectionMode_ == kMainDisplay && editor_->isHidden() && smpEditor_->isHidden();
}

// --- Part header ---

std::string QBScreen::shortLabelForPart(int part) const {
    // The namespace must be written out: a plain call would find this method's own name and not
    // the function that takes the engine.
    return tonvaro::shortLabelForPart(engine(), std::clamp(part, 0, kParts - 1));
}

// Refreshes everything that depends on the current part, including an open value pop-up, the step
// cursor and the mute icon.
void QBScreen::showPartNumber() {
    if (valueTable_) showCurrentValue();
    QBDSP& dsp = engine();
    const int part = currentPart(dsp);
    partlabel_->setText(partHeaderText(part, partSoundName(dsp, part)));
    fitWidth(*partlabel_, 0.88 * w_);
    partinfolabel_->setText(partInfoText(dsp));
    placePartInfo();
    if (stepEditorOpen_) {
        setStepCursor(editStep_);
        // A curve belongs to one part: another part's goes.
        if (!automation_->isHidden() && automationPart_ != part) hideAutomation();
    }
    showPartColor();
    showSampleButtons();
}

void QBScreen::showPartColor() {
    QBDSP& dsp = engine();
    const int part = currentPart(dsp);
    // The colour follows the part, while the picture follows the mute parameter: any non-zero
    // value shows sound0.png.
    partMute_->setColor(app::brighterColor(partColor(partColors(), dsp, part), 1.25f));
    app::showFrame(*partMute_, dsp.getParameter(partParamAddress(part, kPartMute)) != 0 ? "sound0.png" : "sound1.png");
}

// The vertical scale depends on both the animation setting and the skin font, so a change of
// either needs this call.
void QBScreen::fixPartInfoLabel() {
    partinfolabel_->setYScale(partInfoScaleY(engine().globals.SAnimation, engine().globals.SSkinFont));
    placePartInfo();
}

void QBScreen::placePartInfo() {
    // The label is placed by its bottom line, so the three lines end just
    // above the effects line whatever their height.
    partinfolabel_->setAnchorPoint({0, 0});
    partinfolabel_->setPosition({-w_ / 2.0 + 5, -h_ / 2.0 + 34});
}

// --- Styles ---

void QBScreen::setFontStyle(int style) {
    fontStyle_ = style;
    // A style without a font keeps the previous name and size, but the labels are still restyled
    // and the lists rebuilt. Only the vertical anchors change; each label keeps its horizontal
    // alignment.
    if (const auto font = screenFont(style)) {
        tableFont_ = font->name;
        tableFontSize_ = font->size;
        toptitle_->setAnchorPoint({toptitle_->anchorPoint().x, font->titleAnchorY});
        partlabel_->setAnchorPoint({partlabel_->anchorPoint().x, font->partAnchorY});
        mfxlabel_->setAnchorPoint({mfxlabel_->anchorPoint().x, font->mfxAnchorY});
    }
    // The label sizes derive from the table's font size, so they are worked out after it has been
    // updated.
    const ScreenFontSizes sizes = screenFontSizes(tableFontSize_);
    auto restyle = [&](sg::Label& label, int size) {
        label.setFontName(tableFont_);
        label.setFontSize(size);
    };
    restyle(*mfxlabel_, sizes.mfx);
    restyle(*partinfolabel_, sizes.partInfo);
    fixPartInfoLabel();
    // The tables need the new name before the mode is entered again below, since that rebuilds
    // their rows.
    for (TAVTable* table : {folderTable_.get(), itemTable_.get(), singleTable_.get()}) table->fontName = tableFont_;
    restyle(*toptitle_, sizes.title);
    restyle(*partlabel_, sizes.part);
    restyle(*patternlabel_, sizes.pattern);
    restyle(*songlabel_, sizes.song);
    restyle(*msgLabel_, sizes.message);
    for (const auto& label : editLabel_)
        if (label) label->setFontSize(sizes.stepLabel);
    enterSelectionMode(selectionMode_);  // the lists are rebuilt in the new font
    showPartNumber();
}

void QBScreen::changeHue() {
    const ScreenColors colors = screenColors(engine().globals.SSkinScreenHue, engine().globals.SSkinScreenSat);
    // The text colour is stored first because the recolouring below reads it from the field.
    textcolor_ = colorOf(colors.text);
    for (TAVTable* table : {singleTable_.get(), itemTable_.get(), folderTable_.get()}) {
        table->textColor = textcolor_;
        table->setSelectionColor(textcolor_);
    }
    for (sg::Label* label : {partinfolabel_.get(), patternlabel_.get(), songlabel_.get(), cpuLabel_.get(),
                             polyLabel_.get(), syncicon_.get()})
        label->setColor(textcolor_);
    lockicon_->setColor(textcolor_);
    for (sg::Node* node : {cpuMeter_.get(), polyMeter_.get(), cpuPad_.get(), polyPad_.get(), patternProgress_.get(),
                           editCursorNode_.get()})
        setRectColor(*node, textcolor_);
    setRectColor(*editStepNode_, colorOf(colors.stepHighlight));
    barcolorShifted_ = colorOf(colors.barShifted);
    barcolor_ = colorOf(colors.bar);
    // Passing the current flag leaves the highlight state alone and repaints the bars; both bar
    // colours must already be set.
    setBarHighlight(barHighlight_);
    drawPresetButton();
    drawSmpButtons();
    enterSelectionMode(selectionMode_);
}

void QBScreen::setBarHighlight(bool highlight) {
    barHighlight_ = highlight;
    const sg::Color color = highlight ? barcolorShifted_ : barcolor_;
    for (sg::Node* bar : {songEditLayer_.get(), bar1_.get(), bar2_.get()}) setRectColor(*bar, color);
}

void QBScreen::showSyncIcon(int source) {
    static constexpr const char* kSources[] = {"", "LINK", "HOST", "MIDI"};
    // The range check also guards the array index: 2 shows HOST, while 0 or 4 hides the label.
    const bool shown = source >= 1 && source <= 3;
    syncicon_->setText(shown ? kSources[source] : "");
    syncicon_->setHidden(!shown);
    // The song menu lists the tempo source's effect: redraw it.
    if (selectionMode_ == kMenuMode && engine().globals.SSongMode != 0) enterSelectionMode(kMenuMode);
}

// --- Animations ---

void QBScreen::updateCPUMeter() {
    double load = cpuLoadSource ? cpuLoadSource() : 0;
    // A load that is not finite, infinity included, reads as 0 and so does not trigger the
    // overload display.
    if (!std::isfinite(load) || load < 0) load = 0;
    if (load > 1) {
        overloadHold_ = 8;
        load = 1;
    }
    // An overload sets the count to 8, and this same call lowers it to 7. The bar is therefore
    // full for eight calls, red for the first seven and back in the text colour on the eighth; a
    // new overload starts the count again.
    if (overloadHold_ > 0) {
        load = 1;
        --overloadHold_;
        setRectColor(*cpuMeter_, overloadHold_ > 0 ? app::rgbColor(255, 0, 0) : textcolor_);
    }
    cpuMeter_->setXScale(load);
}

void QBScreen::drawMixerAnimation() {
    QBDSP& dsp = engine();
    const int animation = dsp.globals.SAnimation;
    if (!mainDisplayShown() || (animation != 2 && animation != 3)) {
        chanbarLayer_->setHidden(true);
        return;
    }
    chanbarLayer_->setHidden(false);
    // The engine keeps two rows of peaks, and partPeakValid picks the one to read; the clamp keeps
    // the index to 0 or 1.
    const int row = std::clamp(int(dsp.partPeakValid), 0, 1);
    for (size_t d = 0; d < 16; ++d) {
        // A column need not show the part of the same number. Colour and levels go by part, but
        // the peak mark's state goes by column.
        const int part = meterColumnPart(int(d), tablet_ && dsp.globals.SMixerOrder != 0);
        const sg::Color color = partColor(padColorsWhite(), dsp, part);
        for (sg::Node* bar : {chanbars_[d].get(), chanbarsRMS_[d].get(), chanbars2_[d].get()})
            setRectColor(*bar, color);
        const double peak = dsp.partPeaks[row][part];
        const double level = meterLevel(std::isfinite(peak) ? peak : 0);
        chanbars_[d]->setYScale(level);
        sg::Node& mark = *chanbarsPeak_[d];
        // The second argument starts at 40 and doubles with each step of the shift: a shift of 1
        // gives 80. When the result is false the mark is hidden.
        if (chanPeak_[d].advance(level, 40 << panel_->frameCountShift())) {
            setRectColor(mark, color);
            mark.setPosition({mark.position().x, double(chanPeak_[d].height) + kMixerBaseY});
            mark.setHidden(false);
        } else {
            mark.setHidden(true);
        }
        const double average = meterAverage(dsp.partRmsSums[part]);
        chanbarsRMS_[d]->setYScale(average);
        // A negative scale flips the bar below the base line. An average of 0.5 gives -0.3, so the
        // reflection reaches 16.2 of its 54 points down.
        chanbars2_[d]->setYScale(-0.6 * average);
    }
}

void QBScreen::drawOscillogram() {
    sg::DrawNode& osc = *oscNode_;
    // Clearing comes before the tests, so that no old curve stays behind when nothing is to be
    // drawn.
    osc.clear();
    const int animation = engine().globals.SAnimation;
    if (!mainDisplayShown() || animation == 2) return;
    // Setting 3 shows the curve together with the mixer, so it shrinks to 84% and is centred on
    // the mixer's base line.
    const bool lowered = animation == 3;
    const double amplitude = (h_ / 2.0 - 16.5) * (lowered ? 0.84 : 1);
    const double base = lowered ? -12 : 0;
    const double radius = 0.7;
    if (animation == 0) {
        osc.drawSegment({0, base}, {w_, base}, radius / 2, textcolor_);
        return;
    }
    const QBDSP& dsp = engine();
    const sg::Color red = app::rgbColor(255, 0, 0);
    const int points = int(w_);
    // Reading starts eight samples per point behind the write index and advances four per point.
    // At 320 points it starts 2560 back and covers 1280 samples. The mask wraps the unsigned
    // difference into the 4096-sample ring: a write index of 100 gives 1636.
    uint32_t index = (dsp.outWrite - 8u * uint32_t(points)) & 4095u;
    auto sampleY = [&](uint32_t i) {
        const float sample = dsp.outBuffer[i & 4095u];
        // A sample of 1 lies exactly on the limit. Larger ones are kept up to 4 so that the
        // overshoot can be drawn in red, and non-finite ones fall on the base line.
        return base + amplitude * (std::isfinite(sample) ? std::clamp(double(sample), -4.0, 4.0) : 0.0);
    };
    double previous = sampleY(index);
    for (int x = 1; x < points; ++x) {
        index = (index + 4) & 4095u;
        const double y = sampleY(index);
        const bool prevIn = std::fabs(previous - base) <= amplitude, newIn = std::fabs(y - base) <= amplitude;
        const sg::Point from{double(x - 1), previous}, to{double(x), y};
        auto edge = [&](double beyond) { return base + (beyond > base ? amplitude : -amplitude); };
        if (prevIn && newIn) {
            osc.drawSegment(from, to, radius, textcolor_);
        } else if (!prevIn && newIn) {
            // The segment is split at the limit, at the new x. With a base of 0 and an amplitude
            // of 100, going from 150 to 50 draws red down to 100 and the text colour from there.
            const sg::Point at{double(x), edge(previous)};
            osc.drawSegment(from, at, 0.9, red);
            osc.drawSegment(at, to, radius, textcolor_);
        } else if (prevIn && !newIn) {
            const sg::Point at{double(x), edge(y)};
            osc.drawSegment(from, at, radius, textcolor_);
            osc.drawSegment(at, to, 0.9, red);
        } else {
            // Two points beyond the same limit are clipped and drawn red. Points beyond opposite
            // limits cross the whole visible range, so that line keeps the text colour.
            const bool sameSide = (previous > base) == (y > base);
            osc.drawSegment(from, to, sameSide ? 0.9 : radius, sameSide ? red : textcolor_);
        }
        previous = y;
    }
}

}  // namespace tonvaro
