/*
 * Keeps the screen's lasting texts and its look in line with the engine and the skin settings.
 * showPartNumber is the general refresh for the current part and also brings an open value list,
 * the step editor and the sample buttons up to date. setFontStyle and changeHue store the new
 * style in members, restyle the permanent nodes and enter the current selection mode again so that
 * its lists follow. Long one-line texts are squeezed to the room they have.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/PartParameterNumbers.h"
#include "engine/core/QBDSP.h"
#include "panel/PartLabels.h"
#include "panel/ScreenStyle.h"
#include "panel/controls/PadColors.h"
#include "plugin/ui/SKScreen.h"
#include "plugin/ui/SKTable.h"
#include "plugin/ui/ScreenPanel.h"
#include "plugin/ui/TAVDrawing.h"
#include "plugin/ui/TAVLabel.h"
#include "plugin/ui/TAVNode.h"
#include "plugin/ui/TAVSprite.h"

// The screen's permanent texts (part header, part info, sound icon, pattern
// and song names, sample buttons) and its style (fonts and colours).
namespace tonvaro {
namespace {

sg::Color colorOf(const ScreenRGB& rgb) { return {rgb.r, rgb.g, rgb.b, 1}; }

// Squeezes a label horizontally so it is never wider than `limit`.
void fitWidth(TAVLabel& label, float limit) {
    // The scale is worked out afresh from the unsqueezed text: a width of 250 with a limit of 200
    // gives 0.8, and a width of 150 keeps 1.
    label.setXScale(1);
    const double width = label.contentSize().width;
    label.setXScale(width > limit ? limit / width : 1);
}

}  // namespace

// The namespace qualifier is needed: inside the class the plain name finds this one-argument
// member, which hides the free function.
std::string SKScreen::shortLabelForPart(int part) const { return tonvaro::shortLabelForPart(engine(), part); }

void SKScreen::showPartNumber() {
    QBDSP& dsp = engine();
    const int k = dsp.curPart;
    // An open value list follows a value changed elsewhere (a knob, MIDI).
    if (valueTable_) showCurrentValue();
    partlabel_->setText(partHeaderText(k, partSoundName(dsp, k)));
    fitWidth(*partlabel_, 0.88f * w_);
    partinfolabel_->setText(partInfoText(dsp));
    placePartInfo();
    if (editor_->visible()) {
        drawNotes();
        // Passing the present edit step refills the step labels for the current part without
        // moving the selection.
        setStepCursor(panel_->editStep());
        // A curve belongs to the part it was drawn for, so it goes when another part becomes
        // current.
        if (automation_->visible() && automationPart_ != k) hideAutomation();
    }
    showPartColor();
    const auto buttons = sampleButtons(dsp);
    for (size_t i = 0; i < 4; ++i) {
        TAVSprite& button = *smpButtons_[i];
        button.setVisible(buttons[i].visible);
        if (i > 0) button.setOpacity(buttons[i].opacity);
        if (const auto children = button.children())
            for (const auto& child : *children)
                if (auto* caption = dynamic_cast<TAVLabel*>(child.get())) caption->setText(buttons[i].caption);
    }
}

void SKScreen::showPartColor() {
    const one_part_param& part = engine().partRecord(engine().curPart);
    // The index is held to 0 to 9 before the colour table is read, so a stored 12 shows as colour
    // 9.
    const int colorIndex = std::clamp(int(part.color), 0, 9);
    partMute_->setColor(brighterColor(partColors()[size_t(colorIndex)], 1.25f));
    partMute_->setSpriteFrame(engine().getParameter(partParamAddress(engine().curPart, kPartMute)) != 0 ? "sound0.png"
                                                                                                  : "sound1.png");
}

void SKScreen::setPatternLabel(const std::string& text) {
    patternlabel_->setText(text);
    fitWidth(*patternlabel_, w_ - 10);
    frame_ = 0;
}

void SKScreen::setSongLabel(const std::string& text) {
    songlabel_->setText(text);
    fitWidth(*songlabel_, w_ - 10);
}

void SKScreen::showMFX() {
    mfxlabel_->setText(effectsLineText(engine()));
    fitWidth(*mfxlabel_, 200);
}

void SKScreen::fixPartInfoLabel() {
    // The scale is set first because placePartInfo multiplies the line height by it.
    partinfolabel_->setYScale(partInfoScaleY(globals().SAnimation, globals().SSkinFont));
    placePartInfo();
}

void SKScreen::placePartInfo() {
    // The label's position is its first line's baseline; the lines below it
    // must end on the info block's bottom edge, above the effects line.
    const int lines = std::max(partinfolabel_->lineCount(), 1);
    const double lineHeight = partinfolabel_->contentSize().height / lines;
    const double lift = (lines - 1) * lineHeight * partinfolabel_->yScale();
    partinfolabel_->setPosition({-w_ / 2 + 5, -h_ / 2 + 36 + lift});
}

void SKScreen::setFontStyle(int style) {
    fontStyle_ = style;
    // A style for which screenFont returns nothing keeps the earlier table font, and the labels
    // are still restyled with it.
    if (const auto font = screenFont(style)) {
        tableFont_ = font->name;
        tableFontSize_ = font->size;
        toptitle_->setAnchorPoint({0.5, 0.5});
        partlabel_->setAnchorPoint({0, 0.5});
        mfxlabel_->setAnchorPoint({0, 0});
    }
    const ScreenFontSizes sizes = screenFontSizes(tableFontSize_);
    const auto restyle = [&](TAVLabel& label, int size) {
        label.setFontName(tableFont_);
        label.setFontSize(size);
    };
    restyle(*mfxlabel_, sizes.mfx);
    restyle(*partinfolabel_, sizes.partInfo);
    // This measures the label, so it follows the restyle. Its scale comes from SSkinFont in the
    // globals, not from the style argument, so that global should already hold the new style.
    fixPartInfoLabel();
    for (SKTable* table : {folderTable_.get(), itemTable_.get(), singleTable_.get()}) table->setFontName(tableFont_);
    restyle(*toptitle_, sizes.title);
    restyle(*partlabel_, sizes.part);
    restyle(*patternlabel_, sizes.pattern);
    restyle(*songlabel_, sizes.song);
    restyle(*msgLabel_, sizes.message);
    for (const auto& label : editLabel_) restyle(*label, sizes.stepLabel);
    enterSelectionMode(panel_->selectionMode());  // rebuilds the lists in the new font
    showPartNumber();
}

void SKScreen::changeHue() {
    const ScreenColors colors = screenColors(globals().SSkinScreenHue, globals().SSkinScreenSat);
    textcolor_ = colorOf(colors.text);
    for (SKTable* table : {singleTable_.get(), itemTable_.get(), folderTable_.get()}) {
        table->setTextColor(textcolor_);
        table->setSelectionColor(textcolor_);
    }
    for (TAVLabel* label : {partinfolabel_.get(), patternlabel_.get(), songlabel_.get(), polyLabel_.get()})
        label->setColor(textcolor_);
    for (TAVSprite* sprite : {lockicon_.get(), polyMeter_.get(), editCursorNode_.get(), patternProgress_.get(),
                              polyPad_.get()})
        sprite->setColor(textcolor_);
    barcolorShifted_ = colorOf(colors.barShifted);
    barcolor_ = colorOf(colors.bar);
    // Replaying the stored highlight state puts the two bar colours just computed onto the bars
    // without changing which of them is shown.
    setBarHighlight(barHighlight_);
    drawPresetButton();
    drawSmpButtons();
    for (const auto& button : SEButtons_) button->setColor(barcolorShifted_);
    editStepNode_->setColor(colorOf(colors.stepHighlight));
    for (const auto& label : editLabel_) label->setColor(textcolor_);
    stroke_->setColor(textcolor_);
    // Entering the mode again comes last, when the tables already have their new text and
    // selection colours.
    enterSelectionMode(panel_->selectionMode());
}

void SKScreen::setBarHighlight(bool highlight) {
    barHighlight_ = highlight;
    const sg::Color color = highlight ? barcolorShifted_ : barcolor_;
    for (TAVSprite* bar : {songEditLayer_.get(), bar2_.get(), bar1_.get()}) bar->setColor(color);
}

}  // namespace tonvaro
