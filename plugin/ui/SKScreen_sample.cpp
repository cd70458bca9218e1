/*
 * Opens, refreshes and closes the picture of the current part's sound. showSampleEditor picks the
 * source and draws it once, after which updateSampleEditor refreshes it from the engine's
 * parameters. The wtview_ flag set on opening decides whether later updates follow the waveform or
 * the wavetable path. Waveform frames are condensed into blocks_, and zooming or turning knobs
 * redraws from those blocks. updateWaveform also leaves the left edge and scale that
 * drawSampleRange needs, so it has to run first.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/PartParameterNumbers.h"
#include "engine/core/PartTypes.h"
#include "engine/core/QBDSP.h"
#include "engine/core/SoundBank.h"
#include "engine/store/SampleCache.h"
#include "panel/NeutralEditParameters.h"
#include "panel/PanelEffect.h"
#include "panel/SelectionRows.h"
#include "panel/WaveformPreview.h"
#include "plugin/ui/SKScreen.h"
#include "plugin/ui/ScreenPanel.h"
#include "plugin/ui/TAVLabel.h"
#include "plugin/ui/TAVNode.h"
#include "plugin/ui/TAVSprite.h"

// The sample view: the waveform of the current part's sample with its play
// range and cursor, or the stacked waves of a wavetable with the sounding
// wave drawn over them.
namespace tonvaro {
namespace {

constexpr int kSlicePadMode = 8;

std::shared_ptr<sg::Shape> curveShape(const sg::Path& path, const sg::Color& color, double lineWidth) {
    auto shape = std::make_shared<sg::Shape>(path);
    shape->setFillColor(sg::Color::clear());
    shape->setStrokeColor(color);
    shape->setLineWidth(lineWidth);
    // The style is fetched, changed in one field and put back, which keeps its other settings.
    shape->setStyle([&] {
        sg::ShapeStyle style = shape->style();
        style.lineJoin = CAIRO_LINE_JOIN_ROUND;
        return style;
    }());
    return shape;
}

std::vector<sg::Point> toPoints(const std::vector<ScreenPoint>& points) {
    std::vector<sg::Point> result;
    result.reserve(points.size());
    for (const ScreenPoint& p : points) result.push_back({p.x, p.y});
    return result;
}

// The frames of a part's pool sample, as far as the pool really holds them.
std::span<const int16_t> sampleFrames(const one_cached_sample* sample) {
    // A length of zero or below must stop here: cast to size_t, -1 would become an enormous span.
    if (!sample || !sample->data || sample->length <= 0) return {};
    return {sample->data, size_t(sample->length)};
}

}  // namespace

// Opens the view and picks its source in order: the part's wavetable, its pool sample, or else its
// sample in the sound bank. A wavetable or sample part without a pool sample also ends in the bank
// branch, and the view closes again if no header or bank is found there.
void SKScreen::showSampleEditor() {
    QBDSP& dsp = engine();
    // The view covers the lists: the knob and UP/DOWN must not keep changing
    // what lies hidden under the waveform.
    if (globals().SSongMode != 0 && panel_->songEditor()) showSongEditor(false);
    if (panel_->selectionMode() != kMainDisplay) panel_->enterSelectionMode(kMainDisplay);
    const one_part_param& part = dsp.partRecord(dsp.curPart);
    const int type = part.partType;
    const bool slicePads = panel_->padMode() == kSlicePadMode;
    // Shared way out for the cases with nothing to show. Unlike hideSampleEditor it leaves the
    // zoom and the slice editor flag alone.
    const auto closeView = [&] {
        smpEditor_->setVisible(false);
        panel_->setSampleEditor(false);
        showBPM(0);
        showMFX();
    };
    if (slicePads && type != kSamplePartType && type != kWavetablePartType) return closeView();
    wtview_ = type == kWavetablePartType && part.sample;
    wavepos_->setVisible(false);
    sampleRange_->setColor(panel_->sliceEditor() ? sg::Color::rgb8(85, 29, 45) : sg::Color::rgb8(22, 48, 74));
    if (!slicePads)
        toptitle_->setText(wtview_ ? "Wavetable View" : part.editKnobsMode == 1 ? "Edit Sample Loop" : "Sample View");
    smpEditor_->setVisible(true);
    chanbarLayer_->setHidden(true);
    panel_->setSampleEditor(true);
    if (wtview_) {
        // Remembering the width just drawn keeps updateSampleEditor from redrawing the whole stack
        // until PW changes.
        wt_prev_pw_ = part.PW;
        drawWavetable(sampleFrames(part.sample), part.sample->waves, part.PW);
        // drawWavetable does the same but returns early on empty data; here the cursor layer is
        // shown and emptied in that case too.
        wavepos_->setVisible(true);
        wavepos_->removeAllChildren();
    } else if (type == kSamplePartType && part.sample) {
        drawWaveform(sampleFrames(part.sample));
    } else {
        const one_sf_sample* header = dsp.getPCMSampleForPart(dsp.curPart);
        const SoundBank* bank = QBDSP::soundBank;
        if (!header || !bank) return closeView();
        // The header's positions are held inside the bank. With 1000 frames in the bank, a header
        // of 900 to 1200 gives frames 900 to 999, and a header whose end lies before its start
        // gives an empty span.
        const int32_t start = std::clamp(header->start, 0, bank->frameCount());
        const int32_t end = std::clamp(header->end, start, bank->frameCount());
        drawWaveform({bank->sampleData() + start, size_t(end - start)});
    }
    // The first drawing lacks the knob settings and the range or wave cursor; this call adds them.
    updateSampleEditor();
    showMessage("");
}

// Besides closing the view, this puts zoom and left edge back to the whole sample. It also clears
// the slice editor flag, which showSampleEditor reads for the colour of the range.
void SKScreen::hideSampleEditor() {
    smpEditor_->setVisible(false);
    panel_->setSliceEditor(false);
    panel_->setSampleEditor(false);
    smpScale_ = 1;
    smpScale_pos0_ = 0;
    showBPM(0);
    showMFX();
    showMessage("");
}

// Does nothing while the view is closed. A waveform is redrawn in full on a call; for a wavetable
// just the cursor is, unless PW has changed.
void SKScreen::updateSampleEditor() {
    if (!panel_->sampleEditor()) return;
    QBDSP& dsp = engine();
    const int k = dsp.curPart;
    const one_part_param& part = dsp.partRecord(k);
    if (!wtview_) {
        // At setting 0 the knobs shape the drawn wave: edit1 at 0.5 gives a hold of 8 * 0.25 + 1 =
        // 3, and edit2 at 0.5 a gain of 2.5. At other settings they mark a range instead, so the
        // wave is drawn with gain 1 and hold 0.
        const bool knobsAsEffects = dsp.getParameter(partParamAddress(k, kPartEditKnobs)) == 0;
        const float edit1 = dsp.getParameter(partParamAddress(k, kPartEdit1));
        const float edit2 = dsp.getParameter(partParamAddress(k, kPartEdit2));
        updateWaveform(knobsAsEffects ? 3 * edit2 + 1 : 1, knobsAsEffects ? 8 * edit1 * edit1 + 1 : 0);
        drawSampleRange();
        return;
    }
    const std::span<const int16_t> data = sampleFrames(part.sample);
    if (data.empty()) return;
    if (part.PW != wt_prev_pw_) {
        drawWavetable(data, part.sample->waves, part.PW);
        wt_prev_pw_ = part.PW;
    }
    updateWavePos(data, part.sample->waves, dsp.getPartWavepos(k), part.PW);
}

void SKScreen::drawSampleRange() {
    // Hiding the shade first means that the early returns below leave it hidden.
    sampleRange_->setVisible(false);
    QBDSP& dsp = engine();
    const int k = dsp.curPart;
    const bool slices = panel_->sliceEditor();
    if (panel_->padMode() == kSlicePadMode && !slices) return;
    if (dsp.getParameter(partParamAddress(k, kPartEditKnobs)) == 0 && !slices) return;
    double start, end;
    if (slices) {
        // Clamping keeps the index within 0 to 15 whatever the panel reports.
        const one_slice& slice = dsp.partRecord(k).slices[size_t(std::clamp(panel_->curSlice(), 0, 15))];
        start = slice.start * 0.999;
        end = start + double(slice.len) * slice.len * 0.999 + 0.001;
    } else {
        // Squaring the length gives finer steps for short ranges, and the added 0.001 keeps the
        // range from being empty at length 0. With both values at 0.5, start is 0.4995 and end is
        // 0.4995 + 0.24975 + 0.001 = 0.75025; with 0 and 1 the range runs from 0 to 1. The slice
        // branch uses the same formula, so change both together.
        const double edit1 = dsp.getParameter(partParamAddress(k, kPartEdit1));
        const double edit2 = dsp.getParameter(partParamAddress(k, kPartEdit2));
        start = edit1 * 0.999;
        end = start + edit2 * edit2 * 0.999 + 0.001;
    }
    // Left edge and scale are those of the last updateWaveform, which keeps the shade aligned with
    // a zoomed wave.
    const RangeShade shade = sampleRangeShade(start, end, smpScale_pos0_, smpScale_, seditW_);
    sampleRange_->setPosition({shade.x, sampleRange_->position().y});
    sampleRange_->setContentSize({shade.width, seditH_});
    sampleRange_->setVisible(true);
}

void SKScreen::drawWaveform(std::span<const int16_t> frames) {
    if (frames.empty()) return;
    blocks_ = makeWaveBlocks(frames);
    // The scale is reset before updateWaveform reads it; otherwise a new sample would open at the
    // zoom of the last one.
    smpScale_ = 1;
    updateWaveform(1, 1);
    wavesnumber_->setVisible(false);
}

// heldZoom limits the request by the scanned length of the current blocks. The result is kept even
// while the view is closed, as updateSampleEditor then merely returns without drawing.
void SKScreen::setSampleZoom(float zoom) {
    smpScale_ = float(heldZoom(zoom, blocks_.scanLen()));
    updateSampleEditor();
}

// The old curve is removed before the checks, so empty blocks or a result without points leave a
// blank view rather than a stale wave.
void SKScreen::updateWaveform(float gain, float hold) {
    waveform_->removeAllChildren();
    if (blocks_.empty()) return;
    smpScale_ = std::max(smpScale_, 1.0f);
    const WaveformColumns columns =
        waveformColumns(blocks_, smpScale_, smpScale_center_, gain, hold, seditW_, seditH_);
    smpScale_pos0_ = float(columns.leftEdge);
    if (columns.points.empty()) return;
    waveform_->addChild(curveShape(sg::Path::polyline(toPoints(columns.points), false), textcolor_, 0.5));
}

// Draws the waves in one go and drops the old cursor, so updateWavePos has to follow, as it does
// in updateSampleEditor.
void SKScreen::drawWavetable(std::span<const int16_t> data, int waves, float pw) {
    if (data.empty()) return;
    waveform_->removeAllChildren();
    wavepos_->removeAllChildren();
    sampleRange_->setVisible(false);
    wavepos_->setVisible(true);
    sg::Path path;
    for (const auto& curve : wavetableCurves(data, waves, pw, w_)) {
        for (size_t j = 0; j < curve.size(); ++j) {
            const sg::Point p{curve[j].x, curve[j].y};
            // A curve starts with moveTo, which lifts the pen; with lineTo alone the end of one
            // wave would be joined to the start of the next. Sharing one path lets a single shape
            // hold the whole stack.
            if (j == 0)
                path.moveTo(p);
            else
                path.lineTo(p);
        }
    }
    waveform_->addChild(curveShape(path, sg::Color::rgb8(70, 70, 70), 0.5));
    wavesnumber_->setText("Tables: " + std::to_string(waves));
    wavesnumber_->setVisible(true);
}

// The old cursor goes first, so a position that yields no curve leaves none on screen.
void SKScreen::updateWavePos(std::span<const int16_t> data, int waves, float position, float pw) {
    wavepos_->removeAllChildren();
    const auto curve = wavePositionCurve(data, waves, position, pw, w_);
    if (curve.empty()) return;
    wavepos_->addChild(curveShape(sg::Path::polyline(toPoints(curve), false), textcolor_, 0.7));
}

// The neutral values depend on the part's type, read here from the engine, so the new type must
// already be set when this is called, as it is in selectItem.
void SKScreen::resetEditParams(bool clearKnobs) {
    QBDSP& dsp = engine();
    const int editKnobs = dsp.getParameter(QBParam(partAddress(kPartEditKnobs))) != 0 ? 1 : 0;
    for (const ParameterSetting& setting :
         neutralEditParameters(int32_t(dsp.getParameter(QBParam(partAddress(kPartType)))), editKnobs, clearKnobs))
        panel_->safeSetParameter(partAddress(setting.number), setting.value);
    // The knobs bound to the two edit parameters show their new values.
    for (int number : {2, 3}) panel_->panelEffect(PanelEffect::UpdateControlWithParameter, partAddress(number));
}

}  // namespace tonvaro
