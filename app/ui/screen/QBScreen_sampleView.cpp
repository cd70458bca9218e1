/*
 * Builds the sample view and draws the current part into it. showSampleEditor picks the source
 * (wavetable, the part's own sample, or a stretch of the sound bank), sets wtview_ and
 * sampleEditorOpen_, and cuts plain samples into waveBlocks_. updateSampleEditor then redraws from
 * that state after a zoom or parameter change, and does nothing while the view is closed. For
 * plain samples the waveform must be drawn before the range, since it stores the left edge that
 * the range is placed by.
 */
#include <algorithm>
#include <cmath>
#include <span>

#include "app/ui/screen/QBScreen.h"
#include "app/ui/widgets/AppDrawing.h"
#include "engine/core/PartParameterNumbers.h"
#include "engine/core/PartTypes.h"
#include "engine/core/QBDSP.h"
#include "engine/core/SoundBank.h"
#include "engine/store/SampleCache.h"
#include "panel/NeutralEditParameters.h"
#include "panel/PadModes.h"
#include "panel/SelectionRows.h"
#include "panel/WaveformPreview.h"

// The sample view: the waveform of the current part's sample with its play
// range, through the part's distortion and decimation preview; or the
// stacked waves of a wavetable with the sounding wave drawn over them.
// Every drawing reads only the frames the sample really holds.
namespace tonvaro {

namespace {

constexpr double kBarHeight = 17;

const sg::Color kWavetableColor = app::rgbColor(70, 70, 70);

// Keeps the index within 0 to kParts - 1, so it can be used for part records and parameter
// addresses whatever curPart holds.
int currentPart(const QBDSP& engine) {
    return std::clamp(int(engine.curPart), 0, kParts - 1);
}

// The frames of a part's pool sample, as far as the pool really holds them.
std::span<const int16_t> sampleFrames(const one_cached_sample* sample) {
    if (!sample || !sample->data || sample->length <= 0) return {};
    return {sample->data, size_t(sample->length)};
}

std::vector<sg::Point> toPoints(const std::vector<ScreenPoint>& points) {
    std::vector<sg::Point> result;
    result.reserve(points.size());
    for (const ScreenPoint& p : points) result.push_back({p.x, p.y});
    return result;
}

}  // namespace

void QBScreen::buildSampleView() {
    // The view fills the height between two bars: with h_ = 134 it is 134 - 34 = 100 points high.
    const double seditH = h_ - 2 * kBarHeight;
    smpEditor_ = app::tavRect(clip_.get(), app::rgbColor(15, 15, 15), {0, 0}, {0.5, 0.5}, {w_, seditH});
    smpEditor_->setZPosition(2);
    smpEditor_->setHidden(true);
    sampleRange_ = app::tavRect(smpEditor_.get(), sg::Color::black(), {0, seditH / 2}, {0, 0.5}, {w_, seditH});
    sampleRange_->setHidden(true);
    waveform_ = app::adopt(std::make_shared<sg::DrawNode>());
    // Placed at half height, so y = 0 in the drawing is the middle of the view; the wave position
    // node below is placed the same way.
    waveform_->setPosition({0, seditH / 2});
    smpEditor_->addChild(waveform_);
    wavepos_ = app::adopt(std::make_shared<sg::DrawNode>());
    wavepos_->setPosition({0, seditH / 2});
    wavepos_->setHidden(true);
    smpEditor_->addChild(wavepos_);
    wavesnumber_ = app::tavLabel("", "HelveticaNeue", 9, smpEditor_.get(), {1, 0});
    wavesnumber_->setAnchorPoint({0, 0});
    wavesnumber_->setColor(app::rgbColor(120, 120, 120));
    smpPlayCursor_ = app::adopt(std::make_shared<sg::DrawNode>());
    smpPlayCursor_->drawSegment({0, 0}, {0, seditH}, 0.3, sg::Color::white());
    smpEditor_->addChild(smpPlayCursor_);
    // Comes last because the buttons are added as children of smpEditor_, which must exist by
    // then.
    buildSampleButtons();
}

// Opens the view for the current part, or falls back to showNothingToView when there are no frames
// to draw. The song editor and any selection mode are left first, as they use the same display.
void QBScreen::showSampleEditor() {
    QBDSP& dsp = engine();
    if (songEditorOpen_) showSongEditor(false);
    if (selectionMode_ != kMainDisplay) enterSelectionMode(kMainDisplay);
    const one_part_param& part = dsp.partRecord(currentPart(dsp));
    const int type = part.partType;
    // The slice pads show only what can be sliced: a user sample or a wavetable.
    const bool slicePads = panel_->padMode() == padmode::kSlice;
    if (slicePads && type != kSamplePartType && type != kWavetablePartType) return showNothingToView();
    // A wavetable part without frames does not count as a wavetable view; it takes the plain
    // sample branch below and may end with nothing to view.
    wtview_ = type == kWavetablePartType && !sampleFrames(part.sample).empty();
    wavepos_->setHidden(true);
    if (sg::ColorRect* range = app::rectOf(*sampleRange_))
        range->setColor(panel_->sliceEditorOpen() ? app::rgbColor(85, 29, 45) : app::rgbColor(22, 48, 74));
    if (!slicePads)
        toptitle_->setText(wtview_ ? "Wavetable View" : part.editKnobsMode == 1 ? "Edit Sample Loop" : "Sample View");
    smpEditor_->setHidden(false);
    // Must be set before updateSampleEditor is called at the end, which returns at once while the
    // flag is false.
    sampleEditorOpen_ = true;
    showSampleButtons();
    if (wtview_) {
        drawWavetable();
    } else {
        std::span<const int16_t> frames;
        // Only a sample part uses its own frames. If these are empty, the sound bank's sample for
        // the part is tried next.
        if (type == kSamplePartType) frames = sampleFrames(part.sample);
        const one_sf_sample* header = dsp.getPCMSampleForPart(currentPart(dsp));
        const SoundBank* bank = QBDSP::soundBank;
        if (frames.empty() && header && bank) {
            // Both ends are held inside the bank: in a bank of 1000 frames, a header of 900 to
            // 1200 gives 900 to 1000, so 100 frames. An end before the start is raised to the
            // start and gives an empty span.
            const int32_t start = std::clamp(header->start, 0, bank->frameCount());
            const int32_t end = std::clamp(header->end, start, bank->frameCount());
            frames = {bank->sampleData() + start, size_t(end - start)};
        }
        // The view is already shown and flagged open at this point; showNothingToView takes both
        // back.
        if (frames.empty()) return showNothingToView();  // a synth or instrument part
        // The blocks are made once on opening, so later zooms and parameter changes redraw without
        // going through the frames again.
        waveBlocks_ = makeWaveBlocks(frames);
        smpScale_ = 1;
        wavesnumber_->setHidden(true);
    }
    updateSampleEditor();
    showMessage("");
}

// Closes the view but, unlike hideSampleEditor, leaves the zoom and the message line as they are.
void QBScreen::showNothingToView() {
    smpEditor_->setHidden(true);
    sampleEditorOpen_ = false;
    showBPM(0);
    showMFX();
}

void QBScreen::hideSampleEditor() {
    smpEditor_->setHidden(true);
    sampleEditorOpen_ = false;
    smpScale_ = 1;
    smpScalePos0_ = 0;
    showBPM(0);
    showMFX();
    showMessage("");
}

void QBScreen::updateSampleEditor() {
    if (!sampleEditorOpen_) return;
    QBDSP& dsp = engine();
    const int k = currentPart(dsp);
    if (!wtview_) {
        // This order matters: drawWaveformBlocks sets smpScalePos0_, which drawSampleRange uses to
        // place the shade.
        drawWaveformBlocks();
        drawSampleRange();
        return;
    }
    const one_part_param& part = dsp.partRecord(k);
    const std::span<const int16_t> data = sampleFrames(part.sample);
    if (data.empty()) return;
    // The stacked waves are redrawn only when PW differs from the value drawWavetable last drew
    // with; the sounding wave's curve is redrawn on each call.
    if (part.PW != wtPrevPw_) drawWavetable();
    wavepos_->clear();
    const auto curve = wavePositionCurve(data, part.sample->waves, dsp.getPartWavepos(k), part.PW, w_);
    if (curve.size() > 1) wavepos_->drawPolyline(toPoints(curve), false, 1.4, textcolor_);
}

void QBScreen::drawWaveformBlocks() {
    const QBDSP& dsp = engine();
    const int k = currentPart(dsp);
    // With the edit knobs on effects, the first previews decimation and the
    // second distortion.
    const bool knobsAsEffects = dsp.getParameter(partParamAddress(k, kPartEditKnobs)) == 0;
    const float edit1 = dsp.getParameter(partParamAddress(k, kPartEdit1));
    const float edit2 = dsp.getParameter(partParamAddress(k, kPartEdit2));
    const double gain = knobsAsEffects ? 3 * edit2 + 1 : 1;
    // In effects mode edit1 of 0, 0.5 and 1 gives a hold of 1, 3 and 9, and edit2 of 0, 0.5 and 1
    // gives a gain of 1, 2.5 and 4. In the other mode the wave is drawn with gain 1 and hold 0.
    const double hold = knobsAsEffects ? 8 * edit1 * edit1 + 1 : 0;
    waveform_->clear();
    if (waveBlocks_.empty()) return;
    // A scale below 1 is raised to 1, so the view is not zoomed out past the whole sample.
    smpScale_ = std::max(smpScale_, 1.0);
    const double seditH = h_ - 2 * kBarHeight;
    const WaveformColumns columns = waveformColumns(waveBlocks_, smpScale_, smpScaleCenter_, gain, hold, w_, seditH);
    smpScalePos0_ = columns.leftEdge;
    if (columns.points.size() > 1) waveform_->drawPolyline(toPoints(columns.points), false, 1.0, textcolor_);
}

void QBScreen::drawSampleRange() {
    // Hidden first, so the early returns below leave no stale range on the screen.
    sampleRange_->setHidden(true);
    const QBDSP& dsp = engine();
    const int k = currentPart(dsp);
    // The slice editor shows the slice it edits; otherwise the played range
    // shows while the edit knobs set it. The slice pads show only the slice.
    const bool sliceEditor = panel_->sliceEditorOpen();
    if (panel_->padMode() == padmode::kSlice && !sliceEditor) return;
    if (!sliceEditor && dsp.getParameter(partParamAddress(k, kPartEditKnobs)) == 0) return;
    const one_part_param& part = dsp.partRecord(k);
    const auto& slice = part.slices[size_t(std::clamp(panel_->curSlice(), 0, 15))];
    // The length is squared, which gives finer steps for short ranges. A start of 0.5 and a length
    // of 0.5 give 0.4995 to 0.75025; start 0 with length 1 ends at 1, and length 0 still leaves a
    // width of 0.001.
    const double start = (sliceEditor ? slice.start : dsp.getParameter(partParamAddress(k, kPartEdit1))) * 0.999;
    const double length = sliceEditor ? slice.len : dsp.getParameter(partParamAddress(k, kPartEdit2));
    const double end = start + length * length * 0.999 + 0.001;
    // Start and end are fractions of the sample; the stored left edge and zoom turn them into a
    // position and width in the view.
    const RangeShade shade = sampleRangeShade(start, end, smpScalePos0_, smpScale_, w_);
    const double seditH = h_ - 2 * kBarHeight;
    sampleRange_->setPosition({shade.x, seditH / 2});
    sampleRange_->setContentSize({shade.width, seditH});
    if (sg::ColorRect* rect = app::rectOf(*sampleRange_)) rect->setContentSize({shade.width, seditH});
    sampleRange_->setHidden(false);
}

void QBScreen::drawWavetable() {
    const one_part_param& part = engine().partRecord(currentPart(engine()));
    const std::span<const int16_t> data = sampleFrames(part.sample);
    if (data.empty()) return;
    // The old drawing is cleared only after frames were found, so a part without them keeps what
    // was drawn.
    waveform_->clear();
    wavepos_->clear();
    sampleRange_->setHidden(true);
    wavepos_->setHidden(false);
    for (const auto& curve : wavetableCurves(data, part.sample->waves, part.PW, w_))
        if (curve.size() > 1) waveform_->drawPolyline(toPoints(curve), false, 1.0, kWavetableColor);
    // Remembered so that updateSampleEditor can tell when the stacked waves need drawing again.
    wtPrevPw_ = part.PW;
    wavesnumber_->setText("Tables: " + std::to_string(part.sample->waves));
    wavesnumber_->setHidden(false);
}

void QBScreen::resetEditParams(bool resetEditKnobs) {
    QBDSP& dsp = engine();
    const int k = currentPart(dsp);
    // The mode is read from the engine, so a caller that switches it must do so before calling.
    // Any nonzero value counts as 1.
    const int editKnobs = dsp.getParameter(partParamAddress(k, kPartEditKnobs)) != 0 ? 1 : 0;
    for (const ParameterSetting& setting :
         neutralEditParameters(dsp.partRecord(k).partType, editKnobs, resetEditKnobs))
        dsp.safeSetParameter(partParamAddress(k, setting.number), setting.value);
    // The knobs bound to the two edit parameters show their new values.
    for (int number : {kPartEdit1, kPartEdit2})
        notifyPanel(PanelEffect::UpdateControlWithParameter, int(partParamAddress(k, number)));
}

void QBScreen::setSampleZoom(float zoom) {
    // The limit depends on waveBlocks_, so the blocks must belong to the sample being zoomed.
    smpScale_ = heldZoom(zoom, waveBlocks_.scanLen());
    updateSampleEditor();
}

}  // namespace tonvaro
