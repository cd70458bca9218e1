#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "engine/core/one_part_param.h"
#include "panel/AutomationCurve.h"
#include "panel/ScreenMeters.h"
#include "panel/ScreenStyle.h"
#include "panel/StepGridLayout.h"
#include "panel/WaveformPreview.h"

// The screen's drawings as numbers: waveform, wavetable, automation curve,
// step grid, meters and style.
namespace tonvaro {
namespace {

TEST(WaveformPreviewTest, BlocksZoomAndColumns) {
    std::vector<int16_t> frames(1000);
    for (size_t i = 0; i < frames.size(); ++i) frames[i] = int16_t(i % 40 < 20 ? 12800 : -6400);
    const WaveBlocks blocks = makeWaveBlocks(frames);
    EXPECT_EQ(blocks.minValues.size(), 50u);
    EXPECT_EQ(blocks.scanLen(), 49);
    EXPECT_EQ(blocks.maxValues[0], 50);
    EXPECT_EQ(blocks.minValues[1], -25);
    EXPECT_TRUE(makeWaveBlocks(std::vector<int16_t>(11)).empty());

    // A short sample cannot show 128 columns: the zoom stays at 1, never below.
    EXPECT_EQ(heldZoom(4, 49), 1);
    EXPECT_EQ(heldZoom(3, 300), 300 / 128.0);
    EXPECT_EQ(heldZoom(30, 100000), 10);
    EXPECT_EQ(zoomLeftEdge(0.9, 4), 0.75);
    EXPECT_EQ(zoomLeftEdge(0.1, 4), 0);

    // Two columns per point; symmetric at zoom 1, true extremes above 2.
    WaveformColumns columns = waveformColumns(blocks, 1, 0.5, 1, 1, 208, 146);
    ASSERT_EQ(columns.points.size(), 2u * 416);
    EXPECT_EQ(columns.points[0].y, -columns.points[1].y);
    columns = waveformColumns(blocks, 1, 0.5, 4, 3, 208, 146);  // clipped at full height
    for (const ScreenPoint& p : columns.points) EXPECT_LE(std::abs(p.y), 73);
    // The last block is read without stepping past it.
    columns = waveformColumns(blocks, 1, 1.0, 1, 1, 1, 146);
    EXPECT_EQ(columns.points.size(), 4u);
}

TEST(WaveformPreviewTest, RangeShade) {
    const RangeShade whole = sampleRangeShade(0, 1.0, 0, 1, 208);
    EXPECT_DOUBLE_EQ(whole.x, 0);
    EXPECT_DOUBLE_EQ(whole.width, 208);
    const RangeShade gone = sampleRangeShade(0.1, 0.2, 0.75, 4, 208);
    EXPECT_EQ(gone.width, 0.5);  // never thinner than half a point
}

TEST(WaveformPreviewTest, WavetableCurvesStayInsideTheData) {
    const int waves = 256;
    std::vector<int16_t> table(size_t(waves) * kWavetableWaveValues, 1000);
    EXPECT_EQ(wavetableStride(waves), 8);
    const auto curves = wavetableCurves(table, waves, 0, 208);
    ASSERT_EQ(curves.size(), 32u);
    EXPECT_EQ(curves[0].size(), 128u);
    EXPECT_NEAR(curves[0][0].y, -50 + 1000 * 14.0 / 32768, 1e-9);
    EXPECT_EQ(wavetableCurves(table, waves, 0.5f, 208)[0].size(), 129u);  // squeezed: a flat tail

    // A table that claims more waves than it holds draws only those it holds.
    const std::vector<int16_t> shortTable(size_t(3) * kWavetableWaveValues);
    EXPECT_EQ(wavetableCurves(shortTable, 20, 0, 208).size(), 3u);
    // Position 2.5 of 3 waves mixes the last wave with itself, 75 above the centre.
    const auto sounding = wavePositionCurve(shortTable, 3, 2.5, 0, 208);
    ASSERT_EQ(sounding.size(), 128u);
    EXPECT_DOUBLE_EQ(sounding[5].y, 75);
    EXPECT_TRUE(wavePositionCurve(shortTable, 3, -1, 0, 208).empty());
    EXPECT_EQ(wavePositionCurve(shortTable, 300, 250, 0, 208).size(), 128u);
}

TEST(AutomationCurveTest, StartLevelStepsAndWrap) {
    std::array<uint16_t, 128> track{};
    const double full = 100;
    // Empty track: a flat line at 0 across the bar.
    auto points = automationCurvePoints(track, 0, true, 16, 208, full);
    ASSERT_EQ(points.size(), 17u);
    for (const ScreenPoint& p : points) EXPECT_EQ(p.y, 0);

    // Stepped, only step 4 recorded at 0.5: the wrapped start level (step 120
    // at 0.25) up to step 4's left edge, then 0.5.
    track[4] = uint16_t(0x4000 | 8192);
    track[120] = uint16_t(0x4000 | 4096);
    points = automationCurvePoints(track, 2, true, 16, 208, full);
    EXPECT_NEAR(points[0].y, 25, 0.01);
    EXPECT_NEAR(points[4].y, 25, 0.01);
    EXPECT_EQ(points[5].x, 208.0 * 4 / 16);
    EXPECT_NEAR(points[5].y, 50, 0.01);
    EXPECT_NEAR(points.back().y, 50, 0.01);

    // Smooth: the bar's last point takes the next bar's first step; after
    // bar 7 that is step 0.
    track[0] = uint16_t(0x4000 | 16383);
    points = automationCurvePoints(track, 7 * 16, false, 16, 208, full);
    EXPECT_NEAR(points.back().y, 100, 0.01);
    EXPECT_EQ(points.back().x, 208);
    EXPECT_TRUE(automationCurvePoints(std::vector<uint16_t>(12), 0, true, 16, 208, full).empty());
}

TEST(StepGridLayoutTest, GridLinesAndNoteMarks) {
    auto lines = gridLines(16, 4, 208);
    ASSERT_EQ(lines.size(), 15u);
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].strong, (i + 1) % 4 == 0) << i;
    lines = gridLines(12, 3, 208);
    EXPECT_TRUE(lines[2].strong && lines[5].strong && lines[8].strong && !lines[0].strong);
    EXPECT_TRUE(gridLines(0, 0, 208).empty());  // a stored 0 steps per bar draws no line
    EXPECT_EQ(gridLines(16, 0, 208).size(), 15u);

    one_part_param part{};
    part.noteLength = 1;
    EXPECT_DOUBLE_EQ(noteMarks(part, 1, 16, 208, 99).layerY, 99 / 2.0 + 1);  // an empty bar
    one_note& note = part.notes[16 + 3];
    note.on = true;
    note.midinote[0] = 60, note.midinote[2] = 64;
    note.len = 1;
    note.cond = 5;
    one_note& slice = part.notes[16 + 5];
    slice.on = true;
    slice.slice = 2;
    slice.len = 2;
    const NoteMarkLayout layout = noteMarks(part, 1, 16, 208, 99);
    ASSERT_EQ(layout.marks.size(), 3u);
    EXPECT_EQ(layout.marks[0].name, "76");  // page 1 × 64 + step 3 × 4 + voice 0
    EXPECT_EQ(layout.marks[1].name, "78");
    EXPECT_EQ(markStep(layout.marks[1].name), 19);
    EXPECT_EQ(layout.marks[0].kind, MarkKind::ConditionalNote);
    EXPECT_EQ(layout.marks[2].kind, MarkKind::Slice);
    EXPECT_EQ(layout.marks[2].y, 61 * 8);
    EXPECT_EQ(layout.marks[2].width, 2 * 13 - 1);
    EXPECT_EQ(markStep("x"), -1);
    EXPECT_TRUE(noteMarks(part, 1, 0, 208, 99).marks.empty());  // 0 steps per bar: only the empty first step
}

TEST(ScreenMetersTest, LevelsPeakHoldAndTexts) {
    EXPECT_NEAR(meterLevel(0.5), 0.758, 0.001);
    EXPECT_EQ(meterLevel(-1), 0);
    EXPECT_EQ(meterAverage(0), 0);
    PeakHold hold;
    EXPECT_FALSE(hold.advance(meterLevel(0.5)));
    EXPECT_TRUE(hold.advance(meterLevel(1.2)));
    EXPECT_EQ(hold.height, 58);  // a mark at 58 − 12 = 46
    int shown = 1;
    while (hold.advance(0.3)) ++shown;
    EXPECT_EQ(shown, 39);
    EXPECT_EQ(hold.height, 0);
    EXPECT_EQ(meterColumnPart(0, true), 8);
    EXPECT_EQ(meterColumnPart(8, true), 0);
    EXPECT_EQ(bpmText(128.04, false), "128.0 BPM");
    EXPECT_EQ(bpmText(120, true), "120.0 BPM [Lock]");
    EXPECT_TRUE(patternLabelHidden(16, 3, 4));
    EXPECT_FALSE(patternLabelHidden(15, 3, 4));
    EXPECT_FALSE(patternLabelHidden(16, 3, -102));
    EXPECT_FALSE(patternLabelHidden(16, 4, 4));
    EXPECT_DOUBLE_EQ(stepPlayCursorX(4, 1, 16, 16, 208), 52);
    EXPECT_LT(stepPlayCursorX(4, 1, 0, 0, 208), 0);
}

TEST(ScreenStyleTest, ColoursSizesAndTiming) {
    const ScreenColors colors = screenColors(210, 50);
    EXPECT_EQ(colors.text, hsvToRGB(210, 0.5f, 1));
    EXPECT_NEAR(colors.text.b, 1, 1e-6);
    EXPECT_NEAR(colors.text.r, 0.5, 1e-6);
    EXPECT_EQ(colors.bar, hsvToRGB(210, 0.4081f, 0.2449f));
    EXPECT_EQ(colors.barShifted, hsvToRGB(210, 0.53f, 0.35f));
    EXPECT_EQ(colors.stepHighlight, hsvToRGB(210, 0.53f, 0.28f));
    EXPECT_EQ(hsvToRGB(30, 0, 0.4f), (ScreenRGB{0.4f, 0.4f, 0.4f}));
    EXPECT_EQ(valueTableHeight(2), 84);
    EXPECT_EQ(valueTableHeight(12), 147);
    EXPECT_EQ(partInfoScaleY(1, 0), 1);
    EXPECT_EQ(partInfoScaleY(2, 3), 0.8f);
    EXPECT_EQ(partInfoScaleY(3, 1), 1);
    EXPECT_NEAR(screenEaseOut(0.5), 0.95, 0.005);
    EXPECT_DOUBLE_EQ(screenEaseOut(1), 1);
    EXPECT_STREQ(screenFont(3)->name, "TitilliumWeb-Regular");
    EXPECT_FALSE(screenFont(7));
    EXPECT_EQ(screenFontSizes(15).pattern, 20);
}

}  // namespace
}  // namespace tonvaro
