/*
 * Checks the text shown for edited steps: single values first, then labels merged over a range of
 * steps, then the titles of the edit cursor. Steps are built by step() into a value-initialised
 * part, and stepEditLabels turns a range into one StepLabels. Its last argument counts the steps
 * after the first, so (16, 2) covers 16, 17 and 18. Label slot n belongs to cursor position n + 1:
 * slot 8 holds the condition and editCursorTitle(9) names it.
 */
#include "panel/StepTexts.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/one_part_param.h"

namespace tonvaro {
namespace {

// Fills midinote from its first voice onward. Nothing bounds v, so a caller must not pass more
// notes than midinote holds.
one_note step(std::initializer_list<int> notes, int velocity = 100) {
    one_note s;
    s.on = true;
    int v = 0;
    for (int n : notes) s.midinote[v++] = int8_t(n);
    s.vel = velocity;
    s.len = 1;
    return s;
}

TEST(StepTextsTest, NotesConditionsAndShifts) {
    EXPECT_EQ(noteText(60), "C4");
    EXPECT_EQ(noteText(0), "C-1");
    EXPECT_EQ(noteText(127), "G9");
    // Above 0xFF the high byte picks the kind, and each even one negates the odd one before it or
    // is negated by the pair's order shown here. For 0x0941 the low byte holds two digits, count 4
    // and position 1, giving "1:4".
    const struct {
        int cond;
        const char* text;
    } conditions[] = {{0, "---"},     {25, "75%"},    {0x0100, "Prev"}, {0x0200, "!Prev"},
                      {0x0300, "NPar"}, {0x0400, "!NPar"}, {0x0500, "1st"},  {0x0600, "!1st"}, {0x0700, "Fill"},
                      {0x0800, "!Fill"}, {0x0941, "1:4"}, {0x0A41, "!1:4"}};
    for (const auto& c : conditions) EXPECT_EQ(conditionText(c.cond), c.text) << c.cond;
    // 0x0B is one past the last kind in the table, so there is no text at all rather than an empty
    // label.
    EXPECT_FALSE(conditionText(0x0B00));
    EXPECT_EQ(timeShiftText(0.25), "+25");
    EXPECT_EQ(timeShiftText(-0.1), "-10");
    EXPECT_EQ(timeShiftText(0), "0");
}

TEST(StepTextsTest, MergeShowsAgreementOrTheMixedMark) {
    std::string label;
    mergeEditLabel(label, "C4");
    EXPECT_EQ(label, "C4");
    mergeEditLabel(label, "C4");
    EXPECT_EQ(label, "C4");
    // The mark sticks: once it is in the label, a later "C4" no longer matches and cannot bring
    // the old text back.
    mergeEditLabel(label, "E4");
    EXPECT_EQ(label, "\uFF0A");
    mergeEditLabel(label, "C4");
    EXPECT_EQ(label, "\uFF0A");
}

TEST(StepTextsTest, LabelsOfASelection) {
    one_part_param part{};
    part.noteLength = 1;
    // C4, C4 and E4 in voice 1, all at velocity 100: voice 1 differs, velocity agrees.
    part.notes[16] = step({60}), part.notes[17] = step({60}), part.notes[18] = step({64});
    StepLabels labels = stepEditLabels(part, 16, 2);
    EXPECT_EQ(labels.text[0], "\uFF0A");
    EXPECT_EQ(labels.text[1], "---");
    EXPECT_EQ(labels.text[5], "100");
    EXPECT_EQ(labels.text[7], "---");
    EXPECT_EQ(labels.text[8], "---");
    EXPECT_FALSE(labels.strokeFrame);

    // No condition ("---") and 75% together disagree; 75% twice agrees.
    part.notes[17].cond = 25;
    EXPECT_EQ(stepEditLabels(part, 16, 1).text[8], "\uFF0A");
    part.notes[16].cond = 25;
    EXPECT_EQ(stepEditLabels(part, 16, 1).text[8], "75%");

    // No step on: every label reads "---" and the stroke picture is hidden.
    labels = stepEditLabels(part, 40, 3);
    for (const std::string& text : labels.text) EXPECT_EQ(text, "---");
    EXPECT_FALSE(labels.strokeFrame);

    // A slice step: its note, the slice number, two blanks.
    part.notes[5] = step({48});
    part.notes[5].slice = 3;
    part.notes[5].stroke = 6;
    part.notes[5].shift = 0.25;
    part.notes[5].len = 0.5;
    part.noteLength = 1.5;
    labels = stepEditLabels(part, 5, 0);
    EXPECT_EQ(labels.text[0], "C3");
    EXPECT_EQ(labels.text[1], "SL # 03");
    EXPECT_EQ(labels.text[2], " ");
    EXPECT_EQ(labels.text[3], " ");
    // The step's length is scaled by the part's: 0.5 * 1.5 = 0.75.
    EXPECT_EQ(labels.text[4], "0.75");
    EXPECT_EQ(labels.text[6], "+25");
    EXPECT_EQ(labels.strokeFrame, 6);
    EXPECT_FALSE(labels.label7Visible);  // one stroke value: the picture stands in

    // Two different strokes: the mixed mark, no picture.
    part.notes[6] = part.notes[5];
    part.notes[6].stroke = 2;
    labels = stepEditLabels(part, 5, 1);
    EXPECT_EQ(labels.text[7], "\uFF0A");
    EXPECT_FALSE(labels.strokeFrame);
    EXPECT_TRUE(labels.label7Visible);
}

TEST(StepTextsTest, TitlesOfTheEditCursor) {
    // 200 & 127 is 72, which is 4 * 16 + 8; bar and step both count from one, hence 5 and 9.
    EXPECT_EQ(stepPositionTitle(200 & 127, 0), "Step: 5 - 9");
    EXPECT_EQ(stepPositionTitle(16, 2), "Multiple steps");
    EXPECT_EQ(editCursorTitle(2, false), "Edit Step: Voice 2");
    EXPECT_EQ(editCursorTitle(2, true), "Edit Step: Slice number");
    EXPECT_EQ(editCursorTitle(4, true), "Edit Step: ---");
    EXPECT_EQ(editCursorTitle(9, false), "Edit Step: Condition");
    // 0 and 10 lie just outside the cursor positions 1 to 9.
    EXPECT_FALSE(editCursorTitle(0, false));
    EXPECT_FALSE(editCursorTitle(10, false));
    EXPECT_EQ(strokeFrameName(-2), "stroke-2.png");
}

}  // namespace
}  // namespace tonvaro
