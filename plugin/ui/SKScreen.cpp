/*
 * Lays out the whole display once for a given size. The factory stores the panel, then runs a
 * chain of builders that share members: the clip node, the bar heights and the view sizes set by
 * one step are used by later ones, so their order matters. Coordinates start at the centre of the
 * screen, while the sample view, the step editor and the song strip count from their own lower
 * left corner. The browsing views are created hidden, and meters start at scale zero. Two small
 * redraw methods at the end can run again after a colour change.
 */
#include "plugin/ui/SKScreen.h"

#include <cmath>

#include "engine/core/QBDSP.h"
#include "platform/sg/ColorRect.h"
#include "plugin/ui/SKTable.h"
#include "plugin/ui/ScreenPanel.h"
#include "plugin/ui/TAVDrawing.h"
#include "plugin/ui/TAVLabel.h"
#include "plugin/ui/TAVNode.h"
#include "plugin/ui/TAVSprite.h"

// Building the screen's node tree. Sizes are written in the screen's width
// w and height h, so the tree can be built at any size; the content area
// between the two 17-point bars is h − 34 high.
namespace tonvaro {
namespace {

constexpr float kBarHeight = 17;
// Height of a part meter at full scale; the level bars are built this tall and then scaled in y.
constexpr float kMeterHeight = 54;
constexpr float kMeterBase = -12;
const sg::Color kGlass = sg::Color::rgb8(15, 15, 15);
const sg::Color kListBack = sg::Color::rgb8(20, 20, 20);

std::shared_ptr<TAVNode> addLayer(sg::Node& parent, sg::Point position, double z) {
    auto layer = std::make_shared<TAVNode>();
    layer->setPosition(position);
    layer->setZPosition(z);
    parent.addChild(layer);
    return layer;
}

}  // namespace

// Screens have to come from here: a bare SKScreen has a null panel_ and empty node pointers, which
// engine() and the node accessors dereference unchecked.
std::shared_ptr<SKScreen> SKScreen::screenWithWidth(float width, float height, ScreenPanel& panel) {
    auto screen = std::make_shared<SKScreen>();
    // The panel comes first: building reads the engine through it.
    screen->panel_ = &panel;
    screen->build(width, height);
    return screen;
}

// Needs both panel_ and the panel's engine to exist. That already holds during build(), since the
// meters read globals() and the lock icon reads a parameter.
QBDSP& SKScreen::engine() const { return *panel_->qbdsp(); }

const global_settings& SKScreen::globals() const { return engine().globals; }

// Order is binding. The clip node comes before the bars, bar2_ before the texts inside it, and
// buildSampleView() before anything that uses seditW_ or seditH_, which are 0 until then.
void SKScreen::build(float width, float height) {
    w_ = width;
    h_ = height;
    // The glass is a plain fill: every repaint of the screen goes through it.
    auto glass = std::make_shared<sg::ColorRect>(kGlass, sg::Size{w_, h_});
    glass->setAnchorPoint({0.5, 0.5});
    addChild(glass);
    cropnode_ = std::make_shared<sg::ClipNode>();
    // Same area as the glass, so children of cropnode_ are cut at the screen's edges. Nodes added
    // to the screen itself are not.
    cropnode_->setClipRectangle(sg::Rect{-w_ / 2.0, -h_ / 2.0, w_, h_});
    cropnode_->setZPosition(50);
    addChild(cropnode_);
    buildBars();
    buildMeters();
    buildTexts();
    buildSampleView();
    buildStepEditor();
    // Origin at the lower left corner of the content area, the same point as the step editor's, so
    // x and y agree in both. At 208 x 180 that is (-104, -73).
    automation_ = addLayer(*cropnode_, {-seditW_ / 2, -seditH_ / 2}, 50);
    automation_->setVisible(false);
    automationLabel_ = tavLabel("", "AvenirNextCondensed-Medium", 11, {w_ - 2, 2}, automation_.get());
    automationLabel_->setAnchorPoint({1, 0});
    automationLabel_->setColor(sg::Color::rgb8(255, 230, 60));
    automationLabel_->setZPosition(10);
    buildMessageBox();
    buildLists();
    // Covers everything below the top bar: at h = 180 it is 163 high around y = -8.5, from -90 to
    // 73. It starts both transparent and invisible, so showing it takes both settings.
    subfolderOverlay_ = tavRect(this, kListBack, {w_ / 2, -kBarHeight / 2}, {1, 0.5}, {seditW_, h_ - kBarHeight});
    subfolderOverlay_->setOpacity(0);
    subfolderOverlay_->setVisible(false);
    subfolderOverlay_->setZPosition(10);
    buildSampleButtons();
    presetButtonLayer_ = addLayer(*cropnode_, {0, 0}, 100);
    drawPresetButton();
    presetButtonLayer_->setVisible(false);
    buildSongEditStrip();
    // Comes after buildLists(), because the three list tables must exist before they can be given
    // handlers.
    wireListHandlers();
}

void SKScreen::buildBars() {
    bar1_ = tavRect(this, barcolor_, {0, h_ / 2}, {0.5, 1}, {w_, kBarHeight});
    bar1_->setZPosition(100);
    bar2_ = tavRect(cropnode_.get(), barcolor_, {0, -h_ / 2}, {0.5, 0}, {w_, kBarHeight});
    bar2_->setZPosition(100);
    // Built at full width and anchored on the left, so its x scale is the fraction shown: 0 is
    // empty, 1 spans the screen, growing to the right.
    patternProgress_ = tavRect(cropnode_.get(), textcolor_, {-w_ / 2, h_ / 2 - kBarHeight}, {0, 1}, {w_, 1});
    patternProgress_->setScaleX(0);
    patternProgress_->setZPosition(1000);
}

// Each of the 16 parts gets four rectangles on one base point. Three are full height and start at
// y scale 0; the peak mark is a 0.75-point strip that starts hidden instead.
void SKScreen::buildMeters() {
    chanbarLayer_ = std::make_shared<sg::Node>();
    chanbarLayer_->setZPosition(101);
    addChild(chanbarLayer_);
    // A bar fills nine tenths of its column: at w = 208 columns are 13 wide and bars 11.7, which
    // leaves a gap of 1.3.
    const float column = w_ / 16, barWidth = 0.9f * w_ / 16;
    for (size_t i = 0; i < 16; ++i) {
        const sg::Point base{-w_ / 2 + float(i) * column, kMeterBase};
        const auto bar = [&](float height, double opacity) {
            auto rect = std::make_shared<sg::ColorRect>(sg::Color::white(), sg::Size{barWidth, height});
            rect->setPosition(base);
            rect->setAlpha(opacity);
            chanbarLayer_->addChild(rect);
            return rect;
        };
        chanbars_[i] = bar(kMeterHeight, 0.3);
        chanbars_[i]->setYScale(0);
        chanbarsPeak_[i] = bar(0.75f, 1);
        chanbarsPeak_[i]->setHidden(true);
        chanbarsRMS_[i] = bar(kMeterHeight, 0.9);
        chanbarsRMS_[i]->setYScale(0);
        chanbars2_[i] = bar(kMeterHeight, 0.15);
        chanbars2_[i]->setYScale(0);
    }
    tavRect(chanbarLayer_.get(), sg::Color::rgb8(100, 100, 100), {0, kMeterBase}, {0.5, 0.5}, {w_, 0.5f});
    // The meters are built even when this setting hides them, so the layer can be shown later
    // without building anything.
    chanbarLayer_->setHidden(globals().SAnimation < 2);
}

// The part label and mute icon are children of bar2_, whose anchor is its bottom centre; their y
// of kBarHeight / 2 is therefore the middle of the bar, not a screen position.
void SKScreen::buildTexts() {
    partlabel_ = tavLabel("Part", tableFont_, 14, {-w_ / 2 + 5, kBarHeight / 2}, bar2_.get());
    partlabel_->setAnchorPoint({0, 0.5});
    partlabel_->setZPosition(101);
    partMute_ = tavSprite(bar2_.get(), "sound0.png", {w_ / 2 - 9, kBarHeight / 2}, {0.5, 0.5});
    partMute_->setScale(1.3);

    // Anchors text at its lower left by default; the pattern and song labels override this to
    // centre vertically on their y.
    const auto corner = [&](const char* text, float size, sg::Point at) {
        auto label = tavLabel(text, tableFont_, size, at, this);
        label->setAnchorPoint({0, 0});
        label->setZPosition(5);
        return label;
    };
    partinfolabel_ = corner("Partinfo", 12, {-w_ / 2 + 5, -h_ / 2 + 36});
    partinfolabel_->setColor(textcolor_);
    // The labels created below are still null here, so code reached from this call must not
    // dereference them.
    fixPartInfoLabel();
    mfxlabel_ = corner("MFX:", 12, {-w_ / 2 + 5, -h_ / 2 + 23});
    patternlabel_ = corner("", 20, {-w_ / 2 + 5, 0.3f * h_});
    patternlabel_->setAnchorPoint({0, 0.5});
    patternlabel_->setColor(textcolor_);
    songlabel_ = corner("Song", 16, {-w_ / 2 + 5, 0.2f * h_});
    songlabel_->setAnchorPoint({0, 0.5});
    songlabel_->setColor(textcolor_);
    songlabel_->setOpacity(0.6);
    songlabel_->setVisible(false);
    toptitle_ = tavLabel("Title", tableFont_, 14, {0, h_ / 2 - kBarHeight / 2}, this);
    toptitle_->setZPosition(1000);

    polyLabel_ = tavLabel("POLY", "DINCondensed-Bold", 10, {w_ / 2 - 2, h_ / 2 - 11}, this);
    polyLabel_->setAnchorPoint({1, 0.5});
    polyLabel_->setColor(textcolor_);
    polyLabel_->setName("POLY");
    polyLabel_->setZPosition(1000);
    polyPad_ = tavRect(this, textcolor_, {w_ / 2 - 1, h_ / 2 - 1.5f}, {1, 1}, {22, 4});
    polyPad_->setOpacity(0.2);
    polyPad_->setName("POLYPad");
    polyPad_->setZPosition(1000);
    // Leaves a 1-point margin inside the 22 x 4 backing on every side. The anchor is on the right,
    // so a growing x scale extends the meter to the left.
    polyMeter_ = tavRect(this, textcolor_, {w_ / 2 - 2, h_ / 2 - 2.5f}, {1, 1}, {20, 2});
    polyMeter_->setZPosition(1001);
    polyMeter_->setScaleX(0);  // empty until the first frame counts the voices
    lockicon_ = tavSprite(this, "lockicon.png", {-w_ / 2 + 24, h_ / 2 - kBarHeight / 2}, {0, 0.5});
    lockicon_->setScale(0.8);
    lockicon_->setColor(textcolor_);
    lockicon_->setZPosition(100);
    lockicon_->setVisible(engine().getParameter(kGlobalParamBase + 4) != 0);
}

// Sets seditW_ and seditH_ for the later builders. At h = 180 the view is 146 high and runs from
// -73 to 73, exactly between the bars.
void SKScreen::buildSampleView() {
    seditH_ = h_ - 2 * kBarHeight;
    seditW_ = w_;
    smpEditor_ = tavRect(this, kGlass, {-w_ / 2, -seditH_ / 2}, {0, 0}, {seditW_, seditH_});
    smpEditor_->setVisible(false);
    smpEditor_->setZPosition(40);
    sampleRange_ = tavRect(smpEditor_.get(), sg::Color::black(), {0, seditH_ / 2}, {0, 0.5}, {w_, seditH_});
    sampleRange_->setVisible(false);
    // Both wave layers have their y = 0 at mid-height of the view, unlike the view's other
    // children, which count from its bottom edge.
    waveform_ = addLayer(*smpEditor_, {0, seditH_ / 2}, 5);
    wavepos_ = addLayer(*smpEditor_, {0, seditH_ / 2}, 6);
    wavepos_->setVisible(false);
    wavesnumber_ = tavLabel("", "HelveticaNeue", 9, {1, 2}, smpEditor_.get());
    wavesnumber_->setAnchorPoint({0, 0});
    wavesnumber_->setColor(sg::Color::rgb8(120, 120, 120));
    wavesnumber_->setZPosition(10);
    smpPlayCursor_ = tavRect(smpEditor_.get(), sg::Color::white(), {0, 0}, {0, 0}, {0.3f, seditH_});
}

void SKScreen::buildStepEditor() {
    editH_ = h_ - 2 * kBarHeight;
    editW_ = w_;
    // The note grid takes the lower 68 percent of the editor, 99.28 of 146 points at h = 180,
    // leaving the rest for the value labels.
    noteGridH_ = 0.68f * editH_;
    editor_ = tavRect(cropnode_.get(), kGlass, {-w_ / 2, -editH_ / 2}, {0, 0}, {editW_, editH_});
    editor_->setZPosition(40);
    editCursorNode_ = tavRect(editor_.get(), textcolor_, {0, 0}, {0.5, 0.5}, {0.2f * w_, 20});
    editCursorNode_->setVisible(false);
    // One step wide, a sixteenth of the screen, and as tall as the note grid.
    editStepNode_ = tavRect(editor_.get(), sg::Color::rgb8(24, 53, 82), {0, 0}, {0, 0}, {w_ / 16, noteGridH_});
    static const char* const placeholders[] = {"C#4", "C#4", "C#4", "C#4", "1.52", "127", "0.92", "---", "---"};
    for (size_t i = 0; i < 9; ++i) {
        const bool upper = i < 4;
        // Centres labels in equal columns, four above and five below. At w = 208 the upper row
        // sits at 26, 78, 130 and 182, the lower at 20.8, 62.4, 104, 145.6 and 187.2.
        const float x = upper ? w_ * (2 * float(i) + 1) / 8 : w_ * (2 * float(i - 4) + 1) / 10;
        // At h = 180 the rows lie at 134.2 and 112.6, both above the note grid's top at 99.28.
        const float y = editH_ / 2 + (upper ? 0.34f : 0.22f) * h_;
        editLabel_[i] = tavLabel(placeholders[i], tableFont_, upper ? 16 : 15, {x, y}, editor_.get());
        editLabel_[i]->setColor(textcolor_);
        editLabel_[i]->setZPosition(100);
    }
    stroke_ = std::make_shared<TAVSprite>();
    // Shares the spot of label 7, so the labels have to be built first.
    stroke_->setPosition(editLabel_[7]->position());
    stroke_->setAnchorPoint({0.5, 0.45});
    stroke_->setColor(textcolor_);
    stroke_->setZPosition(100);
    editor_->addChild(stroke_);
    notegrid_ = addLayer(*editor_, {0, 0}, 0);
    notelayer_ = addLayer(*editor_, {0, 0}, 1);
    notelayer_->setAnchorPoint({0, 0.5});
    playbackCursor_ = tavRect(editor_.get(), sg::Color::white(), {0, 0}, {0.5, 0}, {0.3f, noteGridH_});
    playbackCursor_->setZPosition(2);
    editor_->setVisible(false);
    // The message box, lists and buttons are still null at this point, so nothing reached from
    // this call may dereference them.
    panel_->setEditStep(0);
}

void SKScreen::buildMessageBox() {
    // The path is centred on the node's own origin, so the position below places the middle of the
    // box. The text is a child and shows or hides with it.
    msgNode_ = std::make_shared<sg::Shape>(sg::Path::rect({-0.4 * w_, -0.1 * h_, 0.8 * w_, 0.2 * h_}));
    msgNode_->setFillColor(sg::Color::rgb8(30, 30, 30, 220));
    msgNode_->setStrokeColor(sg::Color::white());
    msgNode_->setLineWidth(0.5);
    msgNode_->setPosition({0, 0.13 * h_});
    msgNode_->setHidden(true);
    msgNode_->setZPosition(1000);
    addChild(msgNode_);
    msgLabel_ = tavLabel("Message", "AvenirNextCondensed-Medium", 16, {0, -0.5}, msgNode_.get());
    msgLabel_->setZPosition(1001);
}

// Gives the three browsing lists their common look. They start disabled as well as invisible, so a
// list needs both switched on before use.
std::shared_ptr<SKTable> SKScreen::makeList(float width, float height, sg::Point centre) {
    auto table = SKTable::tableWithWidth(width, height);
    table->setTurbo(true);
    table->setBackColor(kListBack);
    table->setTextColor(textcolor_);
    table->setFontName(tableFont_);
    table->setPosition(centre);
    table->setZPosition(10);
    table->setEnabled(false);
    table->setVisible(false);
    addChild(table);
    return table;
}

void SKScreen::buildLists() {
    folderTable_ = makeList(w_ / 2, h_ - 1, {-w_ / 4, 0});
    folderTable_->setTextWidth(0.27f * 0.83f * w_);
    folderTable_->setLeftMargin(4);
    folderTable_->setCenterShift(2);
    // The item list spans -0.23 w to the right edge and overlaps the folder list, which covers the
    // left half. Only the left 0.27 w is free of it, 56 points at w = 208, which is why folder
    // text is held to about 46.6.
    itemTable_ = makeList(0.73f * w_, h_ - 1, {w_ / 2 - 0.365f * w_, 0});
    itemTable_->setTextWidth(0.68f * w_);
    itemTable_->setLeftMargin(6);
    itemTable_->setCenterShift(2);
    for (SKTable* table : {folderTable_.get(), itemTable_.get()}) {
        table->setSelectionColor(textcolor_);
        table->setSelectedTextColor(sg::Color::black());
    }
    // Stays below the top bar: at h = 180 it runs from -89.5 to 72.5, half a point short at each
    // end.
    singleTable_ = makeList(w_, h_ - kBarHeight - 1, {0, -kBarHeight / 2});
    singleTable_->setCentered(false);
    singleTable_->setTextWidth(0.95f * w_);
    singleTable_->setLeftMargin(6);
    singleTable_->setCenterShift(10.5);
    singleTable_->setSelectionColor(sg::Color::white());
    singleTable_->setSelectedTextColor(sg::Color::black());
}

void SKScreen::buildSampleButtons() {
    static const float widths[] = {26, 40, 40, 40};
    static const char* const captions[] = {"DIST", "REVERSE", "LOOP", "REPITCH"};
    // Buttons are laid from right to left with 1-point gaps. At w = 208 their right edges are 208,
    // 181, 140 and 99, so a changed width moves all buttons after it.
    float right = seditW_;
    for (size_t i = 0; i < 4; ++i) {
        smpButtons_[i] = tavRect(smpEditor_.get(), textcolor_, {right, 0.5f}, {1, 0}, {widths[i], 14});
        smpButtons_[i]->setOpacity(0.9);
        smpButtons_[i]->setZPosition(100);
        auto caption = tavLabel(captions[i], "RobotoCondensed-Bold", 8, {-widths[i] / 2, 7}, smpButtons_[i].get());
        caption->setColor(sg::Color::black());
        right -= widths[i] + 1;
    }
    drawSmpButtons();
    // Only the first button stays visible within the sample view, which is itself still hidden.
    for (size_t i = 1; i < 4; ++i) smpButtons_[i]->setVisible(false);
}

void SKScreen::buildSongEditStrip() {
    const float stripHeight = 0.14f * h_, side = 0.13f * h_;
    songEditLayer_ = tavRect(cropnode_.get(), sg::Color::rgb8(60, 0, 0), {-w_ / 2, -h_ / 2}, {0, 0},
                             {w_, stripHeight});
    songEditLayer_->setVisible(false);
    songEditLayer_->setZPosition(20);
    for (size_t j = 0; j < 3; ++j) {
        // Button 0 is the rightmost, ending 1 point from the edge, with 2 points between buttons.
        // At 208 x 180 a side is 23.4 and the left edges are 183.6, 158.2 and 132.8.
        const float left = w_ - float(j + 1) * (side + 2) + 1;
        SEButtons_[j] = tavRect(songEditLayer_.get(), barcolorShifted_, {left, stripHeight / 2}, {0, 0.5},
                                {side, side});
        const sg::Point centre{side / 2, 0};
        if (j == 0) {
            // U+FE0E after each arrow asks for its plain text form instead of the emoji picture.
            tavLabel("\u2B07\uFE0E\u2B06\uFE0E", "RobotoCondensed-Regular", 9, centre, SEButtons_[j].get());
        } else {
            // No member keeps this value label; it is reachable through the button's children,
            // where it is added ahead of the caption.
            auto label = tavLabel("", "RobotoCondensed-Bold", 13, centre, SEButtons_[j].get());
            label->setAnchorPoint({0.5, 0.9});
            tavLabel(j == 1 ? "END" : "START", "RobotoCondensed-Regular", 8, {side / 2, 0.26f * side},
                     SEButtons_[j].get());
        }
    }
    SEPatternLabel_ = tavLabel("0 : Pattern", "RobotoCondensed-Regular", 11, {4, 0.65f * stripHeight},
                               songEditLayer_.get());
    SEMutesLabel_ = tavLabel("", "RobotoCondensed-Regular", 8, {4, 0.25f * stripHeight}, songEditLayer_.get());
    for (TAVLabel* label : {SEPatternLabel_.get(), SEMutesLabel_.get()}) {
        label->setAnchorPoint({0, 0.5});
        label->setZPosition(5);
    }
}

// Needs all four buttons to exist, as each pointer is dereferenced.
void SKScreen::drawSmpButtons() {
    for (const auto& button : smpButtons_) button->setColor(textcolor_);
}

// Clears the layer first, so calling it again replaces the buttons in the current bar colour
// instead of stacking new ones. It also resets the curtain to transparent.
void SKScreen::drawPresetButton() {
    presetButtonLayer_->removeAllChildren();
    auto curtain = tavRect(presetButtonLayer_.get(), kListBack, {0, -kBarHeight / 2}, {0.5, 0.5},
                           {seditW_, h_ - kBarHeight});
    curtain->setOpacity(0);
    // Puts the 18-point buttons' top a quarter point under the top bar: at h = 180 they span 54.75
    // to 72.75, and the bar ends at 73.
    const float y = h_ / 2 - 35.25f;
    auto button = [&](const char* text, float width, sg::Point anchor) {
        auto sprite = tavRect(presetButtonLayer_.get(), barcolor_, {w_ / 2, y}, anchor, {width, 18});
        sprite->setOpacity(0.9);
        sprite->setZPosition(100);
        // A child's x counts from the button's anchor, so the caption lies to the left of a
        // right-anchored button and to the right of a left-anchored one.
        const float centreX = anchor.x == 1 ? -width / 2 : width / 2;
        tavLabel(text, "RobotoCondensed-Bold", 8, {centreX, 9}, sprite.get());
    };
    button("PRESET >", 36, {1, 0});
    // Starts at the screen's right edge and extends outward, so the clip node hides it until the
    // layer is moved left.
    button("< WAVE", 30, {0, 0});
}

}  // namespace tonvaro
