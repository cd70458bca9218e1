// The panel's controls, built once per panel: the fixed part (pads, pad
// modes, edit buttons, transport, SHIFT, part buttons, bar selector, touch
// pad) and the edit page (menu buttons, data knob, knob columns, touch-pad
// mode buttons). Coordinates are in the panel's 667-point-wide scene.
#include <random>

#include "engine/core/PartParameterNumbers.h"
#include "engine/core/PatternParameterAddresses.h"
#include "engine/core/QBDSP.h"
#include "engine/core/QBParameters.h"
#include "panel/LearnedPanelFunction.h"
#include "panel/PitchKnobShape.h"
#include "platform/sg/ColorRect.h"
#include "plugin/ui/SKBar.h"
#include "plugin/ui/SKButton.h"
#include "plugin/ui/SKFader.h"
#include "plugin/ui/SKKnob.h"
#include "plugin/ui/SKMainLayer.h"
#include "plugin/ui/SKPad.h"
#include "plugin/ui/SKScreen.h"
#include "plugin/ui/SKTouchPad.h"
#include "plugin/ui/TAVDrawing.h"
#include "plugin/ui/TAVLabel.h"
#include "plugin/ui/TAVNode.h"
#include "plugin/ui/TAVSprite.h"

namespace tonvaro {
namespace {

// Controls are made in two steps: printButton, printKnob or printFader builds a widget, attaches
// it to a parent node and adds it to the panel's lists, and the calling draw method then gives it
// a style, a parameter number, a learn code or a handler. drawPages runs the draw methods and ends
// with the mixer page. Children of page layer 0 belong to the edit page, while children of the
// panel itself do not depend on the open page. The handlers capture the panel and pass a press on
// to its methods, so the state they act on lives in the panel and the engine, not in the buttons.
constexpr sg::Color kWhiteKnob = sg::Color::rgb8(253, 253, 253);
constexpr sg::Color kBlueKnob = sg::Color::rgb8(80, 203, 255);
// Height shared by the controls. Backgrounds lie lower, the pad bars at 2 and the touch-pad band
// at 8, and icons placed on a button use one more than this.
constexpr double kControlZ = 10;

// One knob of the edit page. The position is relative to page layer 0, and the parameter number is
// what printKnob looks up to find the knob's range and kind.
struct KnobPlace {
    const char* text;
    sg::Point position;
    int32_t parameter;
    sg::Color color;
};

// The knob columns of the edit page (rows at y 416, 364, 312).
constexpr KnobPlace kKnobColumns[] = {
    {"PITCH", {294, 416}, kPartPitch, kWhiteKnob},
    {"EDIT 1", {294, 364}, kPartEdit1, kWhiteKnob},
    {"EDIT 2", {294, 312}, kPartEdit2, kWhiteKnob},
    {"CUTOFF", {351, 416}, kPartCutoff, kBlueKnob},
    {"RESO", {351, 364}, kPartReso, kBlueKnob},
    {"ENV", {351, 312}, kPartFilterEnv, kBlueKnob},
    {"DEPTH", {408, 416}, kPartModDepth, kWhiteKnob},
    {"SPEED", {408, 364}, kPartModSpeed, kWhiteKnob},
    {"GLIDE", {408, 312}, kPartGlide, kWhiteKnob},
    {"IFX EDIT", {465, 416}, kPartIfxEdit, kWhiteKnob},
    {"SEND FX", {465, 312}, kPartSend, kWhiteKnob},
    {"ATTACK", {520, 416}, kPartAttack, kBlueKnob},
    {"DECAY", {569.6, 416}, kPartDecay, kBlueKnob},
    {"SUSTAIN", {520, 364}, kPartSustain, kBlueKnob},
    {"RELEASE", {569.6, 364}, kPartRelease, kBlueKnob},
    {"LEVEL", {624.6, 416}, kPartLevel, kWhiteKnob},
    {"PAN", {624.6, 364}, kPartPan, kWhiteKnob},
};

// A heading above the knob columns. Only x varies, as drawPages puts all the headings at y 469.5.
struct SectionCaption {
    const char* text;
    double x;
};
constexpr SectionCaption kSections[] = {
    {"Oscillator", 294}, {"Filter", 351}, {"Modulator", 408}, {"Effects", 465}, {"Envelope", 522}};

// The pad-mode buttons, left to right, with their pad mode and learn code.
struct PadModeButton {
    const char* text;
    // Copied to the button's tag and passed on when it is pressed. It is not the place in the row:
    // ERASE stands second but has mode 7, and no button has mode 4.
    int mode;
    int32_t code;
};
constexpr PadModeButton kPadModeButtons[] = {
    {"MUTE", 0, learncode::kMutePads},   {"ERASE", 7, learncode::kErasePads},
    {"TRIGGER", 1, learncode::kTriggerPads}, {"SEQ", 2, learncode::kSeqPads},
    {"KEYS", 3, learncode::kKeysPads},   {"CHORDS", 5, learncode::kChordsPads},
    {"SLICE", 8, learncode::kSlicePads}, {"JUMP", 6, learncode::kJumpPads},
};

// Gives a widget its position and height and hands it to the parent. The widget must already be
// owned by a shared_ptr, because shared_from_this needs an existing owner; one built on the stack
// would fail here.
template <typename Widget>
void place(Widget& widget, sg::Node& parent, sg::Point position) {
    widget.setPosition(position);
    widget.setZPosition(kControlZ);
    parent.addChild(std::static_pointer_cast<sg::Node>(widget.shared_from_this()));
}

}  // namespace

// The button ends up held by its parent node and by the panel's buttons_ list. Taking it off the
// scene therefore does not free it or remove it from the list, which is why the mixer page clears
// its entries before it is rebuilt.
std::shared_ptr<SKButton> SKMainLayer::printButton(SKMainLayer& panel, sg::Node& parent, const std::string& text,
                                                   sg::Point position) {
    auto button = std::make_shared<SKButton>();
    button->setMainlayer(panel.widgetPanel());
    button->setText(text);
    place(*button, parent, position);
    panel.buttons_.push_back(button);
    return button;
}

// Builds a knob whose range comes from the parameter tables rather than from the caller. The three
// marks stand at the start, middle and end of the travel (0, 0.5 and 1), and an empty text adds no
// mark.
std::shared_ptr<SKKnob> SKMainLayer::printKnob(SKMainLayer& panel, sg::Node& parent, const std::string& text,
                                               sg::Point position, QBParam parameter, const std::string& markLow,
                                               const std::string& markMid, const std::string& markHigh,
                                               sg::Color color) {
    auto knob = std::make_shared<SKKnob>();
    knob->setMainlayer(panel.widgetPanel());
    knob->setColor(color);
    knob->setText(text);
    // The part table is asked first, so the pattern table only matters for numbers that the part
    // table does not have.
    const one_parameter* row = partParameterByNumber(int32_t(parameter));
    if (!row) row = patternParameterByNumber(int32_t(parameter));
    // When neither table has the number, the knob keeps the range, kind and parameter it was
    // constructed with.
    if (row) {
        knob->min = row->min;
        knob->max = row->max;
        knob->type = row->kind;
        knob->parameter = int32_t(parameter);
    }
    const std::pair<const std::string*, float> marks[] = {{&markLow, 0.0f}, {&markMid, 0.5f}, {&markHigh, 1.0f}};
    for (const auto& [mark, at] : marks) {
        if (!mark->empty()) knob->addText(*mark, at);
    }
    place(*knob, parent, position);
    panel.knobs_.push_back(knob);
    return knob;
}

// Uses the same table order as printKnob, but stores the parameter number before the lookup. A
// fader whose number is in neither table still carries that number, with the range it was
// constructed with.
std::shared_ptr<SKFader> SKMainLayer::printFader(SKMainLayer& panel, sg::Node& parent, const std::string& text,
                                                 sg::Point position, QBParam parameter) {
    auto fader = std::make_shared<SKFader>();
    fader->setMainlayer(panel.widgetPanel());
    fader->setText(text);
    fader->parameter = int32_t(parameter);
    const one_parameter* row = partParameterByNumber(int32_t(parameter));
    if (!row) row = patternParameterByNumber(int32_t(parameter));
    if (row) {
        fader->min = row->min;
        fader->max = row->max;
        fader->type = row->kind;
    }
    place(*fader, parent, position);
    panel.faders_.push_back(fader);
    return fader;
}

// Builds the whole panel. The page layers must exist before this runs, since the draw methods
// attach children to them, and the engine must be set because the mixer reads its settings while
// it is drawn.
void SKMainLayer::drawPages() {
    pagelayer_[0]->setPosition({0, 17});
    pagelayer_[1]->setPosition({0, 19});
    // Pages 1 and 2 start hidden, which leaves the edit page, page 0, as the one shown first.
    pagelayer_[1]->setHidden(true);
    pagelayer_[2]->setHidden(true);
    drawMenuButtons();
    for (const SectionCaption& s : kSections) {
        auto caption = tavLabel(s.text, "DINCondensed-Bold", 11, {s.x, 469.5}, pagelayer_[0].get());
        caption->setName("sect");
    }
    drawKnobColumns();
    mixerButton_ = printButton(*this, *this, "MIXER", {645, 490.75});
    mixerButton_->setScale(0.8);
    // The height is scaled by 0.8 × 0.9 = 0.72 against 0.8 for the width, which makes the button a
    // little flatter than the others.
    mixerButton_->setYScale(0.8 * 0.9);
    mixerButton_->handler = [this](SKButton&) {
        // A press counts only while at most one touch is held. Page 0 leads to the mixer, and any
        // other page leads back to page 0.
        if (touchesHeld_ <= 1) openPage(screenPage_ == 0 ? 1 : 0, true);
    };
    drawPadModeButtons();
    drawEditButtons();
    drawTouchPad();
    drawShiftAndDataKnob();
    drawTransport();
    drawPartButtons();
    barControl_ = std::make_shared<SKBar>();
    barControl_->setMainlayer(widgetPanel());
    barControl_->setPosition({374, 270.5});
    barControl_->setZPosition(kControlZ);
    barControl_->setYScale(0.96);
    addChild(barControl_);
    // Makes a strip across the full 667-point width, anchored at its left edge and vertical
    // middle. With y 209.25 and a height of 8 it covers 205.25 to 213.25.
    auto padBar = [this](double y) {
        auto bar = tavRect(this, sg::Color::rgb8(26, 34, 41).withAlpha(235 / 255.0), {0, y}, {0, 0.5}, {667, 8});
        bar->setZPosition(2);
        return bar;
    };
    padbar2_ = padBar(209.25);
    padbar1_ = padBar(120.25);
    drawPads();
    drawPartIndicator();
    drawMixer();
}

void SKMainLayer::drawMenuButtons() {
    sg::Node& page = *pagelayer_[0];
    enterButton_ = printButton(*this, page, "ENTER", {28, 444.5});
    enterButton_->midiLearnCode = learncode::kEnter;
    enterButton_->handler = [this](SKButton&) { enterButton(); };
    exitButton_ = printButton(*this, page, "EXIT", {28, 411.5});
    exitButton_->litWhenPressed = true;
    exitButton_->midiLearnCode = learncode::kExit;
    exitButton_->handler = [this](SKButton&) { exitButton(); };
    auto menuCaption = tavLabel("MENU", "DINCondensed-Bold", 9, {28, 427.5}, &page);
    menuCaption->setOpacity(0.75);
    menuUpButton_ = printButton(*this, page, "", {28, 378.5});
    menuDownButton_ = printButton(*this, page, "", {28, 345.5});
    // Both buttons share one arrow image, flipped vertically for the down button.
    const std::pair<SKButton*, bool> arrows[] = {{menuUpButton_.get(), false}, {menuDownButton_.get(), true}};
    for (const auto& [button, down] : arrows) {
        button->litWhenPressed = true;
        auto arrow = tavSprite(button, "uparrow.png", {0, 0}, {0.5, 0.5});
        arrow->setFlipY(down);
        arrow->setZPosition(kControlZ + 1);
    }
    menuUpButton_->midiLearnCode = learncode::kMenuUp;
    menuUpButton_->handler = [this](SKButton&) { upButton(); };
    menuDownButton_->midiLearnCode = learncode::kMenuDown;
    menuDownButton_->handler = [this](SKButton&) { downButton(); };
}

void SKMainLayer::drawKnobColumns() {
    sg::Node& page = *pagelayer_[0];
    for (const KnobPlace& k : kKnobColumns) {
        auto knob = printKnob(*this, page, k.text, k.position, QBParam(k.parameter), "", "", "", k.color);
        knob->canRecord = true;
        // Later code needs these three knobs by name, so they are kept in fields as well as in the
        // panel's knob list.
        if (k.parameter == kPartPitch) pitchKnob_ = knob;
        if (k.parameter == kPartEdit1) edit1Knob_ = knob;
        if (k.parameter == kPartEdit2) edit2Knob_ = knob;
    }
    // pitchKnob_ is filled only by the kPartPitch row of kKnobColumns, so that row must stay in
    // the table. The two functions belong together: a change to the curve needs the matching
    // change to its inverse.
    pitchKnob_->shapeFunction = pitchKnobShape;
    pitchKnob_->inverseShapeFunction = pitchKnobInverseShape;

    waveTypeButton_ = printButton(*this, page, "WAVE", {294, 450});
    waveTypeButton_->midiLearnCode = learncode::kWaveType;
    waveTypeButton_->handler = [this](SKButton&) {
        // From selection mode 1 a press returns to mode 0. From any other mode it asks for mode 2
        // if the current part has a nonzero presetID and for mode 1 if it is zero.
        if (selectionMode_ == 1) {
            enterSelectionMode(0);
        } else {
            enterSelectionMode(qbdsp_->partRecord(qbdsp_->curPart).presetID != 0 ? 2 : 1);
        }
    };
    filterTypeButton_ = printButton(*this, page, "TYPE", {351, 450});
    filterTypeButton_->midiLearnCode = learncode::kFilterType;
    filterTypeButton_->handler = [this](SKButton&) { enterSelectionMode(3); };
    modTypeButton_ = printButton(*this, page, "TYPE", {408, 450});
    modTypeButton_->midiLearnCode = learncode::kModType;
    modTypeButton_->handler = [this](SKButton&) { enterSelectionMode(4); };
    ifxTypeButton_ = printButton(*this, page, "TYPE", {465, 450});
    ifxTypeButton_->midiLearnCode = learncode::kInsertType;
    ifxTypeButton_->handler = [this](SKButton&) { enterSelectionMode(5); };

    // The switches from here on have no handler; they are tied to the engine by their parameter
    // number alone. Those kept only in a local variable stay alive through the page and the
    // panel's button list.
    auto ifxOn = printButton(*this, page, "IFX ON", {465, 372});
    ifxOn->parameter = kPartIfxOn;
    mfxOnButton_ = printButton(*this, page, "MFX ON", {465, 346});
    mfxOnButton_->parameter = kPartMfxOn;
    auto ampEg = printButton(*this, page, "AMP EG", {522, 450});
    ampEg->parameter = kPartAmpEG;
    auto poly = printButton(*this, page, "POLY", {624.6, 450});
    poly->parameter = kPartPolyphony;
}

void SKMainLayer::drawPadModeButtons() {
    for (size_t k = 0; k < std::size(kPadModeButtons); ++k) {
        const PadModeButton& mode = kPadModeButtons[k];
        // The buttons stand 42 points apart, from x 176 for the first to 176 + 42 × 7 = 470 for
        // the eighth.
        auto button = printButton(*this, *this, mode.text, {176 + 42.0 * double(k), 232});
        button->setStyle(2);
        button->tag = mode.mode;
        button->midiLearnCode = mode.code;
        button->handler = [this](SKButton& b) {
            // KEYS (3) and CHORDS (5) go through a method of their own; the other modes are set
            // directly from the tag.
            if (b.tag == 3 || b.tag == 5) pressKeysOrChords(b.tag);
            else setPadMode(b.tag);
        };
        // Keeps each button in the field for its mode. A new row in kPadModeButtons needs a case
        // here too: without one the button would still work, but no field would point to it.
        switch (mode.mode) {
            case 0: muteButton_ = button; break;
            case 7: eraseButton_ = button; break;
            case 1: triggerButton_ = button; break;
            case 2: seqButton_ = button; break;
            case 3: keyboardButton_ = button; break;
            case 5: chordsButton_ = button; break;
            case 8: sliceButton_ = button; break;
            case 6: jumpButton_ = button; break;
        }
    }
}

void SKMainLayer::drawEditButtons() {
    writeButton_ = printButton(*this, *this, "WRITE", {218, 269});
    writeButton_->setAboveText("PATTERN");
    writeButton_->litWhenPressed = true;
    writeButton_->handler = [this](SKButton&) { pressWrite(); };
    copyButton_ = printButton(*this, *this, "COPY", {260, 269});
    copyButton_->setAboveText("CLEAR");
    copyButton_->handler = [this](SKButton&) { pressCopy(); };
    undoButton_ = printButton(*this, *this, "UNDO", {302, 269});
    undoButton_->setAboveText("REDO");
    undoButton_->litWhenPressed = true;
    undoButton_->midiLearnCode = learncode::kUndo;
    undoButton_->handler = [this](SKButton&) { pressUndo(); };
    editorButton_ = printButton(*this, *this, "EDIT", {344, 269});
    editorButton_->handler = [this](SKButton&) { pressEdit(); };

    // The escapes are box-drawing characters that form a bracket, open at the top, around the
    // words. Its centre at x 281 is midway between WRITE at 218 and EDIT at 344. The label is
    // built with opacity 0, so it stays invisible until other code raises that.
    songModeLabel_ = tavLabel("\u2514\u2500\u2500\u2500\u2500    SONG MODE    \u2500\u2500\u2500\u2500\u2518",
                              "HelveticaNeue-Medium", 8, {281, 249}, this);
    songModeLabel_->setName("smodelabel");
    songModeLabel_->setOpacity(0);
    editLines_ = tavSprite(this, "editlines.png", {365, 249.5}, {0.5, 0.5});
    editLines_->setScale(1.12);
    editLines_->setOpacity(0.6);
    editLines_->setZPosition(20);
}

// The pad itself is a child of the panel, while the band, the caption and the four mode buttons
// are children of the edit page and so disappear with it.
void SKMainLayer::drawTouchPad() {
    touchPad_ = std::make_shared<SKTouchPad>();
    touchPad_->setMainlayer(widgetPanel());
    touchPad_->setPosition({583, 255.5});
    touchPad_->setZPosition(kControlZ);
    addChild(touchPad_);
    sg::Node& page = *pagelayer_[0];
    auto band = tavRect(&page, sg::Color::rgb8(25, 38, 52), {582.5, 307.5}, {0.5, 0.5}, {160, 14});
    band->setZPosition(8);
    band->setName("tpad");
    auto caption = tavLabel("TOUCHPAD MODE", "DINCondensed-Bold", 10, {582.5, 306}, &page);
    caption->setColor(sg::Color::rgb8(225, 225, 225));
    caption->setName("tpad");
    caption->setZPosition(kControlZ);
    const char* names[] = {"ARPEG", "SCALE", "MFX", "HOLD"};
    for (int i = 0; i < 4; ++i) {
        auto button = printButton(*this, page, names[i], {521 + 41.0 * i, 289});
        button->setStyle(2);
        touchButtons_[size_t(i)] = button;
        // Only the first three buttons choose a touch-pad mode, by their index 0 to 2. HOLD, at
        // index 3, is set up after the loop as a switch for kMfxHold.
        if (i < 3) button->handler = [this, i](SKButton&) { pressTouchPadMode(i); };
    }
    touchButtons_[3]->parameter = kMfxHold;
    // The handler only reports the button's state on the screen. The link to the engine is the
    // parameter number set above it.
    touchButtons_[3]->handler = [this](SKButton& b) {
        if (screen_) screen_->showMessage(b.value() ? "MFX Hold: On" : "MFX Hold: Off");
    };
}

void SKMainLayer::drawShiftAndDataKnob() {
    shiftButton_ = printButton(*this, *this, "SHIFT", {28, 232});
    shiftButton_->litWhenPressed = true;
    shiftButton_->touchZone = {1.1, 1.3};
    shiftButton_->midiLearnCode = learncode::kShift;
    // Press, release and swipe go to separate panel methods, so whether SHIFT is held or locked is
    // tracked in the panel and not in the button.
    shiftButton_->handler = [this](SKButton&) { pressShift(); };
    shiftButton_->upHandler = [this](SKButton&) { releaseShift(); };
    shiftButton_->swipeHandler = [this](SKButton&) { lockShift(); };

    // This knob is endless, so its handler receives a number of steps and not a position within a
    // range.
    valuejog_ = printKnob(*this, *pagelayer_[0], "", {28, 305}, 0, "", "", "", kWhiteKnob);
    valuejog_->setSize(0.96f);
    valuejog_->setEndless(true);
    valuejog_->midiLearnCode = learncode::kDataKnob;
    valuejog_->handler = [this](int32_t steps) {
        // The test for screen_ must come first, because the second condition reads the screen's
        // limitMenus. A dropped turn is lost, not saved for later.
        if (!screen_ || dataKnobTurnDropped(screen_->limitMenus, selectionMode_, stepEditor_, songEditor_)) return;
        screen_->dataKnobValueChanged(steps);
    };
}

void SKMainLayer::drawTransport() {
    struct TransportButton {
        // Address of the panel's field for this button, which lets one loop build the row and
        // still fill four separate fields.
        std::shared_ptr<SKButton>* field;
        const char* text;
        double x;
        const char* icon;
        double zone;
        int32_t code;
    };
    const TransportButton buttons[] = {
        {&recButton_, "", 27, "recicon.png", 0.7, learncode::kRecord},
        {&stopButton_, "", 66, "stopicon.png", 0.72, learncode::kStop},
        {&playButton_, "", 105, "playicon.png", 0.72, learncode::kPlay},
        {&tapButton_, "TAP", 144, nullptr, 0.7, learncode::kTap},
    };
    for (const TransportButton& s : buttons) {
        auto button = printButton(*this, *this, s.text, {s.x, 270});
        button->setStyle(4);
        button->setScale(0.92);
        button->touchZone = {s.zone, s.zone};
        button->midiLearnCode = s.code;
        if (s.icon) {
            auto icon = tavSprite(button.get(), s.icon, {0, 0}, {0.5, 0.5});
            // The icon's node is named after its file up to the dot, so "recicon.png" becomes
            // "recicon". Renaming an image file therefore also renames the node.
            icon->setName(std::string(s.icon).substr(0, std::string(s.icon).find('.')));
            icon->setZPosition(kControlZ + 1);
        }
        *s.field = button;
    }
    // The loop icon is a child of the TAP button, so it can only be made after the loop above has
    // filled tapButton_. It starts hidden.
    loopButtonIcon_ = tavSprite(tapButton_.get(), "loopicon.png", {0, 0}, {0.5, 0.5});
    loopButtonIcon_->setZPosition(kControlZ + 1);
    loopButtonIcon_->setVisible(false);
    // The argument is the transport command: 0 for stop, 1 for play and 2 for record. It does not
    // follow the order of the buttons on the panel.
    recButton_->handler = [this](SKButton&) { transportButton(2); };
    stopButton_->handler = [this](SKButton&) { transportButton(0); };
    playButton_->handler = [this](SKButton&) { transportButton(1); };
    tapButton_->handler = [this](SKButton&) { loopButtonPressed(); };
    tapButton_->upHandler = [this](SKButton&) { loopButtonReleased(); };
    // Comes last because the TAP button and its loop icon must both exist by then.
    changeTapOrLoop();
}

void SKMainLayer::drawPartButtons() {
    const std::pair<std::shared_ptr<SKButton>*, int> sides[] = {{&partLeftButton_, -1}, {&partRightButton_, 1}};
    for (const auto& [field, direction] : sides) {
        const bool right = direction > 0;
        auto button = printButton(*this, *this, "PART", {right ? 122.0 : 80.0, 232});
        button->setStyle(2);
        button->litWhenPressed = true;
        // An anchor at three quarters of its width moves the caption to the left, clear of the
        // arrow at +11. The left button mirrors this.
        button->label().setAnchorPoint({right ? 0.75 : 0.25, 0.5});
        auto arrow = tavSprite(button.get(), "leftarrow.png", {right ? 11.0 : -11.0, 0}, {0.5, 0.5});
        arrow->setFlipX(right);
        arrow->setZPosition(kControlZ + 1);
        button->midiLearnCode = right ? learncode::kPartRight : learncode::kPartLeft;
        button->handler = [this, direction](SKButton&) {
            // Steps to the neighbouring part and wraps at both ends: from 0 to the left gives (0 -
            // 1 + 16) % 16 = 15, and from 15 to the right gives 32 - 16 = 16 % 16 = 0. Without the
            // added 16 the first case would give -1.
            if (touchesHeld_ <= 1) selectPart((qbdsp_->curPart + direction + 16) % 16);
        };
        *field = button;
    }
}

void SKMainLayer::drawPads() {
    std::random_device seed;
    std::minstd_rand random(seed());
    // Both bounds are included, so there are nine outcomes. A draw of 0 skips setPadColor and
    // leaves the pad with its initial colour.
    std::uniform_int_distribution<int> colours(0, 8);
    for (int i = 0; i < 16; ++i) {
        auto pad = std::make_shared<SKPad>();
        const int column = i % 8;
        // Pads 0 to 7 form the upper row and 8 to 15 the lower. Columns are 82.5 apart, with 4
        // more points in the middle: column 3 is at 290.5 and column 4 at 377.
        pad->setPosition({43 + 82.5 * column + (column >= 4 ? 4 : 0), i < 8 ? 163.0 : 74.0});
        pad->setTag(i);
        pad->setZPosition(kControlZ);
        pad->setMainlayer(widgetPanel());
        connectPad(*pad);
        if (int colour = colours(random)) pad->setPadColor(colour);
        addChild(pad);
        pads_[size_t(i)] = pad;
    }
}

void SKMainLayer::drawPartIndicator() {
    // LEDs 0 to 5 are blue, 6 to 8 yellow and the rest red, from the bottom up. A pitch of 12.75
    // with a height of 12 leaves a gap of 0.75. They start dim at opacity 0.15.
    for (int i = 0; i < PartMeter::kLeds; ++i) {
        const sg::Color colour = i < 6 ? sg::Color::rgb8(0, 200, 255) : i < 9 ? sg::Color::rgb8(255, 255, 0)
                                                                             : sg::Color::rgb8(255, 0, 0);
        auto led = tavRect(this, colour, {655, 340 + 12.75 * i}, {0.5, 0.5}, {2, 12});
        led->setOpacity(0.15);
        partIndicator_[size_t(i)] = led;
    }
}

}  // namespace tonvaro
