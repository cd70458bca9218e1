// The pages of controls, built once: the edit page (menu column, knob
// columns, type buttons, touch-pad mode strip, part level meter) in page
// layer 0 with the screen, and the controls that stay on the panel itself
// (page buttons, pad modes, WRITE/COPY/UNDO/EDIT, SHIFT, transport, PART,
// bar selector, touch pad, pads). Positions come from PanelGeometry.
#include <random>

#include "app/engine/AppEngine.h"
#include "app/ui/panel/MainLayer.h"
#include "app/ui/panel/PanelPages.h"
#include "app/ui/screen/QBScreen.h"
#include "app/ui/widgets/AppDrawing.h"
#include "app/ui/widgets/QBBar.h"
#include "app/ui/widgets/QBFader.h"
#include "app/ui/widgets/QBTouchPad.h"
#include "app/ui/widgets/RKButton.h"
#include "app/ui/widgets/RKKnob.h"
#include "app/ui/widgets/RKPad.h"
#include "engine/core/PartParameterNumbers.h"
#include "engine/core/PatternParameterAddresses.h"
#include "engine/core/QBParameters.h"
#include "panel/LearnedPanelFunction.h"
#include "panel/PitchKnobShape.h"
#include "platform/sg/DrawNode.h"

namespace tonvaro {

namespace {

const sg::Color kWhiteKnob = app::rgbColor(253, 253, 253);
const sg::Color kBlueKnob = app::rgbColor(80, 203, 255);
const sg::Color kCaptionWhite = app::rgbColor(225, 225, 225);

using Column = double PanelGeometry::Columns::*;
using Row = double PanelGeometry::Rows::*;

// One knob of the edit page. Column and row are pointers to members of the geometry, which lets
// the table be a compile-time constant although the coordinates are read from geometry_ only when
// the page is drawn.
struct EditKnob {
    const char* text;
    int32_t parameter;
    Column column;
    double columnShift;
    Row row;
    bool blue;
};

// The order here is the order in which the knobs enter knobs_. The pitch row has to stay:
// drawEditKnobs() finds that knob by its parameter number and then uses it without a null check.
constexpr EditKnob kEditKnobs[] = {
    {"PITCH", kPartPitch, &PanelGeometry::Columns::oscillator, 0, &PanelGeometry::Rows::top, false},
    {"EDIT 1", kPartEdit1, &PanelGeometry::Columns::oscillator, 0, &PanelGeometry::Rows::middle, false},
    {"EDIT 2", kPartEdit2, &PanelGeometry::Columns::oscillator, 0, &PanelGeometry::Rows::bottom, false},
    {"CUTOFF", kPartCutoff, &PanelGeometry::Columns::filter, 0, &PanelGeometry::Rows::top, true},
    {"RESO", kPartReso, &PanelGeometry::Columns::filter, 0, &PanelGeometry::Rows::middle, true},
    {"ENV", kPartFilterEnv, &PanelGeometry::Columns::filter, 0, &PanelGeometry::Rows::bottom, true},
    {"DEPTH", kPartModDepth, &PanelGeometry::Columns::modulator, 0, &PanelGeometry::Rows::top, false},
    {"SPEED", kPartModSpeed, &PanelGeometry::Columns::modulator, 0, &PanelGeometry::Rows::middle, false},
    {"GLIDE", kPartGlide, &PanelGeometry::Columns::modulator, 0, &PanelGeometry::Rows::bottom, false},
    {"IFX EDIT", kPartIfxEdit, &PanelGeometry::Columns::effects, 0, &PanelGeometry::Rows::top, false},
    {"SEND FX", kPartSend, &PanelGeometry::Columns::effects, 0, &PanelGeometry::Rows::bottom, false},
    {"ATTACK", kPartAttack, &PanelGeometry::Columns::envelope, -2, &PanelGeometry::Rows::top, true},
    {"DECAY", kPartDecay, &PanelGeometry::Columns::envelopeRight, 2, &PanelGeometry::Rows::top, true},
    {"SUSTAIN", kPartSustain, &PanelGeometry::Columns::envelope, -2, &PanelGeometry::Rows::middle, true},
    {"RELEASE", kPartRelease, &PanelGeometry::Columns::envelopeRight, 2, &PanelGeometry::Rows::middle, true},
    {"LEVEL", kPartLevel, &PanelGeometry::Columns::mix, 0, &PanelGeometry::Rows::top, false},
    {"PAN", kPartPan, &PanelGeometry::Columns::mix, 0, &PanelGeometry::Rows::middle, false},
};

struct SectionTitle {
    const char* text;
    Column column;
};
// The Envelope title is placed by the envelope column alone, although that section's knobs also
// use envelopeRight. The mix column has no title.
constexpr SectionTitle kSectionTitles[] = {
    {"Oscillator", &PanelGeometry::Columns::oscillator}, {"Filter", &PanelGeometry::Columns::filter},
    {"Modulator", &PanelGeometry::Columns::modulator},   {"Effects", &PanelGeometry::Columns::effects},
    {"Envelope", &PanelGeometry::Columns::envelope},
};

// The pad-mode buttons, left to right.
struct PadModeButton {
    const char* text;
    // Ends up in the button's tag, from where the handler passes it on as the pad mode.
    int mode;
    int32_t code;
    // Names the panel member that receives the finished button. A pointer to member needs no panel
    // object, so the table can be static and shared.
    std::shared_ptr<RKButton> PanelPages::*field;
};

// Looks among the part parameters first and among the pattern parameters only if that finds
// nothing, so a number known to both resolves to the part's row. The result is null when neither
// knows the number.
const one_parameter* parameterRow(int32_t number) {
    const one_parameter* row = partParameterByNumber(number);
    return row ? row : patternParameterByNumber(number);
}

}  // namespace

// Uses shared_from_this(), as the other factories do, so the panel must already be owned by a
// shared_ptr; calling this from the constructor would throw. The button is then held both by its
// parent node and by buttons_, and taking it off the page means removing it from both.
std::shared_ptr<RKButton> PanelPages::printButton(sg::Node& parent, const std::string& text, sg::Point position) {
    auto button = app::adopt(std::make_shared<RKButton>());
    button->setMainlayer(shared_from_this());
    button->setText(text);
    button->setPosition(position);
    parent.addChild(button);
    buttons_.push_back(button);
    return button;
}

std::shared_ptr<RKKnob> PanelPages::printKnob(sg::Node& parent, const std::string& text, int32_t parameter,
                                             const KnobMarks& marks, const sg::Color& color, sg::Point position) {
    auto knob = app::adopt(std::make_shared<RKKnob>());
    knob->setMainlayer(shared_from_this());
    knob->setPosition(position);
    knob->setColor(color);
    knob->setText(text);
    // A number without a row leaves the knob with its own default range, kind and parameter, so it
    // is not bound to anything here.
    if (const one_parameter* row = parameterRow(parameter)) {
        knob->min = row->min;
        knob->max = row->max;
        knob->type = row->kind;
        knob->parameter = parameter;
    }
    parent.addChild(knob);
    knob->addText(marks[0], 0);
    knob->addText(marks[1], 0.5f);
    knob->addText(marks[2], 1);
    knobs_.push_back(knob);
    return knob;
}

std::shared_ptr<QBFader> PanelPages::printFader(sg::Node& parent, const std::string& text, int32_t parameter,
                                               sg::Point position) {
    auto fader = app::adopt(std::make_shared<QBFader>());
    fader->setMainlayer(shared_from_this());
    fader->setPosition(position);
    fader->setText(text);
    // Unlike printKnob(), this stores the number even when no row is found; only the range and the
    // kind depend on the row.
    fader->parameter = parameter;
    if (const one_parameter* row = parameterRow(parameter)) {
        fader->min = row->min;
        fader->max = row->max;
        fader->type = row->kind;
    }
    parent.addChild(fader);
    faders_.push_back(fader);
    return fader;
}

// Needs the three page layers, panel_ and the geometry in place, as they are used without checks.
// It is meant to run once: the factories append to the control lists, so a second run would add
// every button and knob again. The order of the calls below also sets the order of buttons_ and
// knobs_.
void PanelPages::drawPages() {
    sg::Node& edit = *pageLayer_[0];
    edit.setPosition(geometry_.editPageOffset);
    pageLayer_[1]->setPosition(geometry_.mixerPageOffset);
    // Pages 1 and 2 start hidden, which agrees with screenPage_ starting at 0, the edit page.
    pageLayer_[1]->setHidden(true);
    pageLayer_[2]->setHidden(true);
    drawSeparatorsAndTitles(edit);
    drawMenuColumn(edit);
    drawEditKnobs(edit);
    drawTypeButtons(edit);
    drawPageButtons();
    drawPadModeButtons();
    drawEditButtons();
    drawTouchPad(edit);
    drawShiftAndDataKnob(edit);
    drawTransport();
    // Placed after drawTransport(), which makes both the TAP button and the loop icon that lies on
    // it.
    changeTapOrLoop();
    drawPartButtons();
    drawBarAndPads();
    drawPartMeter(edit);
}

void PanelPages::drawSeparatorsAndTitles(sg::Node& edit) {
    auto lines = app::adopt(std::make_shared<sg::DrawNode>());
    // Each separator point gives the x and the lower end of a vertical line; the upper end is the
    // same for all of them.
    for (const sg::Point& from : geometry_.separators)
        lines->drawSegment(from, {from.x, geometry_.separatorTop}, 0.75, app::rgbColor(40, 40, 40));
    edit.addChild(lines);
    for (const SectionTitle& title : kSectionTitles) {
        auto label = app::tavLabel(title.text, "DINCondensed-Bold", 13, &edit,
                                   {geometry_.column.*title.column, geometry_.sectionTitleY});
        // No member keeps these labels, so the common name is what identifies them as a group
        // later.
        label->setName("sect");
        label->setColor(app::rgbColor(50, 50, 50));
    }
}

// Stacks four buttons downwards from menuTop: ENTER at top, EXIT at top - step, up at top - 2 *
// step and down at top - 3 * step. Their x of 28 is also used for SONG, SHIFT and the first
// transport button.
void PanelPages::drawMenuColumn(sg::Node& edit) {
    const double top = geometry_.menuTop, step = geometry_.menuStep;
    enterButton_ = printButton(edit, "ENTER", {28, top});
    enterButton_->setStyle(0);
    enterButton_->midiLearnCode = learncode::kEnter;
    // The handlers in these functions capture a bare this because the panel holds the controls.
    // Capturing a shared_ptr to the panel instead would form a cycle through buttons_, and the
    // panel would never be freed.
    enterButton_->handler = [this](RKButton&) { enterButton(); };
    exitButton_ = printButton(edit, "EXIT", {28, top - step});
    exitButton_->setAboveText("MENU");
    exitButton_->aboveLabel().setFontSize(9);
    exitButton_->aboveLabel().setAlpha(0.75);
    exitButton_->aboveLabel().setAnchorPoint({0.5, 0.43});
    exitButton_->litWhenPressed = true;
    exitButton_->midiLearnCode = learncode::kExit;
    exitButton_->handler = [this](RKButton&) { exitButton(); };
    menuUpButton_ = printButton(edit, "", {28, top - 2 * step});
    menuDownButton_ = printButton(edit, "", {28, top - 3 * step});
    for (RKButton* button : {menuUpButton_.get(), menuDownButton_.get()}) {
        button->litWhenPressed = true;
        // One picture serves both arrows: the down button shows it flipped vertically. The names
        // differ, so code that looks a sprite up by name can still tell the two apart.
        auto arrow = app::tavSprite(button, "uparrow.png", {0, 0}, {0.5, 0.5});
        arrow->setFlipY(button == menuDownButton_.get());
        arrow->setName(button == menuDownButton_.get() ? "downarrow" : "uparrow");
        arrow->setZPosition(2);
    }
    menuUpButton_->midiLearnCode = learncode::kMenuUp;
    menuUpButton_->handler = [this](RKButton&) { upButton(); };
    menuDownButton_->midiLearnCode = learncode::kMenuDown;
    menuDownButton_->handler = [this](RKButton&) { downButton(); };
}

void PanelPages::drawEditKnobs(sg::Node& edit) {
    for (const EditKnob& k : kEditKnobs) {
        // The member pointers from the table are applied to the actual geometry here. ATTACK, for
        // example, lands at x = column.envelope - 2 and y = row.top, while DECAY sits at
        // column.envelopeRight + 2, which moves the pair 4 units further apart than their columns.
        const sg::Point at{geometry_.column.*k.column + k.columnShift, geometry_.row.*k.row};
        auto knob = printKnob(edit, k.text, k.parameter, {}, k.blue ? kBlueKnob : kWhiteKnob, at);
        // Set here and not in printKnob(), so the data knob, which comes from the same factory,
        // does not get it.
        knob->canRecord = true;
        // The three knobs are recognised by parameter number rather than by table position, so
        // rows can be moved without changing this code.
        if (k.parameter == kPartPitch) pitchKnob_ = knob;
        if (k.parameter == kPartEdit1) edit1Knob_ = knob;
        if (k.parameter == kPartEdit2) edit2Knob_ = knob;
    }
    // The two functions belong together, one shaping the knob and the other undoing it; replace
    // both or neither.
    pitchKnob_->shapeFunction = pitchKnobShape;
    pitchKnob_->inverseShapeFunction = pitchKnobInverseShape;
}

void PanelPages::drawTypeButtons(sg::Node& edit) {
    const double typeRow = geometry_.row.type;
    const auto& c = geometry_.column;
    const struct {
        std::shared_ptr<RKButton>* field;
        const char* text;
        double x;
        int32_t code;
        int mode;
    } types[] = {{&waveTypeButton_, "WAVE", c.oscillator, learncode::kWaveType, 1},
                 {&filterTypeButton_, "TYPE", c.filter, learncode::kFilterType, 3},
                 {&modTypeButton_, "TYPE", c.modulator, learncode::kModType, 4},
                 {&ifxTypeButton_, "TYPE", c.effects, learncode::kInsertType, 5}};
    for (const auto& t : types) {
        auto button = printButton(edit, t.text, {t.x, typeRow});
        button->setStyle(2);
        button->setScale(1);
        button->midiLearnCode = t.code;
        // The handler outlives this function while the types array does not, so the mode is copied
        // into a local and captured by value. Capturing t would leave a dangling reference.
        const int mode = t.mode;
        // WAVE (mode 1) has its own press function; the three TYPE buttons enter selection modes
        // 3, 4 and 5 directly.
        button->handler = [this, mode](RKButton&) { mode == 1 ? pressWave() : panel_->enterSelectionMode(mode); };
        *t.field = button;
    }
    const struct {
        const char* text;
        sg::Point at;
        int32_t parameter;
    } switches[] = {{"IFX ON", {c.effects, geometry_.ifxOnY}, kPartIfxOn},
                    {"MFX ON", {c.effects, geometry_.mfxOnY}, kPartMfxOn},
                    {"POLY", {c.mix, typeRow}, kPartPolyphony},
                    {"AMP EG", {c.envelope, typeRow}, kPartAmpEG}};
    // These four get no handler: each is tied to its part parameter through the number alone.
    for (const auto& s : switches) {
        auto button = printButton(edit, s.text, s.at);
        button->setStyle(2);
        button->parameter = s.parameter;
    }
}

// MIXER, the settings button and SONG, on the panel above the pads.
void PanelPages::drawPageButtons() {
    const double y = geometry_.pageButtonY, yScale = geometry_.pageButtonYScale;
    mixerButton_ = printButton(*panel_, "MIXER", {geometry_.mixerX, y});
    settingsButton_ = printButton(*panel_, "", {geometry_.mixerX - 49, y});
    auto gear = app::tavSprite(settingsButton_.get(), "settings_icon.png", {0, 0}, {0.55, 0.45});
    gear->setColor(sg::Color::black());
    gear->setZPosition(2);
    songButton_ = printButton(*panel_, "SONG", {28, y});
    for (RKButton* button : {mixerButton_.get(), settingsButton_.get(), songButton_.get()}) {
        button->setStyle(button == songButton_.get() ? 2 : 0);
        button->setScale(1, yScale);
    }
    mixerButton_->handler = [this](RKButton&) {
        // With two or more touches held the press does nothing, so the page cannot change while
        // another finger is busy on the panel. Otherwise page 1 leads back to page 0, and any
        // other page leads to the mixer.
        if (touchesHeld_ <= 1) openPage(screenPage_ == 1 ? 0 : 1);
    };
    songButton_->handler = [this](RKButton&) { songButton(); };
    settingsButton_->handler = [this](RKButton&) { showSettingsPage(); };
}

void PanelPages::drawPadModeButtons() {
    // Entry k is placed at padModeX[k], so the order here must follow the geometry and padModeX
    // needs a position for each of the eight entries. The mode numbers do not follow that order:
    // ERASE is second from the left but is mode 7.
    static const PadModeButton kModes[] = {
        {"MUTE", 0, learncode::kMutePads, &PanelPages::muteButton_},
        {"ERASE", 7, learncode::kErasePads, &PanelPages::eraseButton_},
        {"TRIGGER", 1, learncode::kTriggerPads, &PanelPages::triggerButton_},
        {"SEQ", 2, learncode::kSeqPads, &PanelPages::seqButton_},
        {"KEYS", 3, learncode::kKeysPads, &PanelPages::keyboButton_},
        {"CHORDS", 5, learncode::kChordsPads, &PanelPages::chordsButton_},
        {"SLICE", 8, learncode::kSlicePads, &PanelPages::sliceButton_},
        {"JUMP", 6, learncode::kJumpPads, &PanelPages::jumpButton_},
    };
    for (size_t k = 0; k < std::size(kModes); ++k) {
        const PadModeButton& m = kModes[k];
        auto button = printButton(*panel_, m.text, {geometry_.padModeX[k], geometry_.padModeY});
        button->setStyle(2);
        button->tag = m.mode;
        button->midiLearnCode = m.code;
        // KEYS (3) and CHORDS (5) go through a press function of their own; the remaining buttons
        // set their mode at once. Both handlers read the mode from the button's tag and so need
        // nothing from the table when they run.
        if (m.mode == 3 || m.mode == 5)
            button->handler = [this](RKButton& b) { pressKeysOrChords(b.tag); };
        else
            button->handler = [this](RKButton& b) { setPadMode(b.tag); };
        this->*m.field = button;
    }
}

void PanelPages::drawEditButtons() {
    const double x = geometry_.editX, e = geometry_.editStep, y = geometry_.editY;
    writeButton_ = printButton(*panel_, "WRITE", {x, y});
    writeButton_->setAboveText("PATTERN");
    writeButton_->litWhenPressed = true;
    writeButton_->handler = [this](RKButton&) {
        // SHIFT opens the write menu only while no control is armed for MIDI learn. With SHIFT
        // held and a control armed, the condition is false and the press still reaches
        // writeButton(), so a learn in progress can be saved either way.
        shiftHeld() && !midiLearnArmed() ? writeMenu() : writeButton();
    };
    copyButton_ = printButton(*panel_, "COPY", {x + e, y});
    copyButton_->setAboveText("CLEAR");
    copyButton_->handler = [this](RKButton&) { shiftHeld() ? clearButton() : copyButton(); };
    undoButton_ = printButton(*panel_, "UNDO", {x + 2 * e, y});
    undoButton_->setAboveText("REDO");
    undoButton_->litWhenPressed = true;
    undoButton_->midiLearnCode = learncode::kUndo;
    // UNDO and REDO share the button: SHIFT is read at the moment of the press and selects 1 for
    // redo, otherwise -1 for undo.
    undoButton_->handler = [this](RKButton&) { undoRedo(shiftHeld() ? 1 : -1); };
    editorButton_ = printButton(*panel_, "EDIT", {x + 3 * e, y});
    editorButton_->handler = [this](RKButton&) { pressEdit(); };

    // The four buttons stand at x, x + e, x + 2e and x + 3e, so x + 1.5e centres the label under
    // or over the whole row. The line characters in the text draw the bracket around the words.
    // Neither this label nor the edit lines below is hidden here; enterSongMode() shows one and
    // hides the other.
    auto label = app::tavLabel("\u2514\u2500\u2500\u2500\u2500    SONG MODE    \u2500\u2500\u2500\u2500\u2518",
                               "HelveticaNeue-Medium", 8, panel_, {x + 1.5 * e, geometry_.songModeLabelY});
    label->setName("smodelabel");
    songModeLabel_ = label;
    auto lines = app::tavSprite(panel_, "editlines.png", geometry_.editLines, {0.5, 0.5});
    lines->setScale(geometry_.editLinesScale);
    lines->setAlpha(0.6);
    editLines_ = lines;
}

void PanelPages::drawTouchPad(sg::Node& edit) {
    touchPad_ = app::adopt(std::make_shared<QBTouchPad>(widgetDevice()));
    touchPad_->setMainlayer(shared_from_this());
    touchPad_->setPosition(geometry_.touchPad);
    touchPad_->setYScale(geometry_.touchPadYScale);
    // The touch pad is a child of the panel, whereas the mode strip and its buttons below are
    // children of the edit page and disappear when that page is hidden.
    panel_->addChild(touchPad_);

    const double t = geometry_.touchModeX;
    // The four mode buttons stand at t, t + 41, t + 82 and t + 123, so t + 61.5 is their middle. A
    // change of the 41 spacing has to be carried into this strip and its caption.
    auto strip = app::tavRect(&edit, app::rgbColor(25, 38, 52), {t + 61.5, 307.5}, {0.5, 0.5}, {160, 14});
    strip->setName("tpad");
    auto caption = app::tavLabel("TOUCHPAD MODE", "DINCondensed-Bold", 10, &edit, {t + 61.5, 306});
    caption->setColor(kCaptionWhite);
    caption->setName("tpad");
    const char* names[] = {"ARPEG", "SCALE", "MFX", "HOLD"};
    for (int i = 0; i < 4; ++i) {
        auto button = printButton(edit, names[i], {t + 41.0 * i, 289});
        button->setStyle(2);
        touchButtons_[size_t(i)] = button;
        // ARPEG, SCALE and MFX pass their index 0 to 2 to the mode function. HOLD is left out
        // because it is bound to a parameter instead.
        if (i < 3) button->handler = [this, i](RKButton&) { pressTouchPadMode(i); };
    }
    touchButtons_[3]->parameter = kMfxHold;
    // Only reports the button's state on the screen; the link to MFX hold is the parameter set
    // above.
    touchButtons_[3]->handler = [this](RKButton& b) { showMessage(b.value() ? "MFX Hold: On" : "MFX Hold: Off"); };
}

void PanelPages::drawShiftAndDataKnob(sg::Node& edit) {
    shiftButton_ = printButton(*panel_, "SHIFT", {28, geometry_.padModeY});
    shiftButton_->setStyle(0);
    shiftButton_->litWhenPressed = true;
    // Larger than the 0.7 and 0.72 zones of the transport buttons, which makes SHIFT easier to
    // find and hold while another finger plays.
    shiftButton_->touchZone = {1.1, 1.3};
    shiftButton_->midiLearnCode = learncode::kShift;
    // SHIFT needs both ends of the touch: the press and the release are handled separately so that
    // it acts while held, and a swipe locks it so the finger can be lifted.
    shiftButton_->handler = [this](RKButton&) { pressShift(); };
    shiftButton_->upHandler = [this](RKButton&) { releaseShift(); };
    shiftButton_->swipeHandler = [this](RKButton&) { lockShift(); };

    valuejog_ = printKnob(edit, "", 0, {}, kWhiteKnob, geometry_.dataKnob);
    valuejog_->setSize(0.96f);
    // An endless knob has no end positions to read a value from, so its handler is given detents,
    // the steps it was turned by, and passes them to turnDataKnob().
    valuejog_->setEndless(true);
    valuejog_->midiLearnCode = learncode::kDataKnob;
    valuejog_->handler = [this](int32_t detents) { turnDataKnob(detents); };
}

void PanelPages::drawTransport() {
    const struct {
        std::shared_ptr<RKButton>* field;
        const char* text;
        const char* icon;
        double zone;
        int32_t code;
    } transport[] = {{&recButton_, "", "recicon.png", 0.7, learncode::kRecord},
                     {&stopButton_, "", "stopicon.png", 0.72, learncode::kStop},
                     {&playButton_, "", "playicon.png", 0.72, learncode::kPlay},
                     {&tapButton_, "TAP", nullptr, 0.7, learncode::kTap}};
    // The buttons run from left to right in table order: record at 28, stop one transportStep
    // further, then play, and TAP at 28 + 3 * transportStep.
    double x = 28;
    for (const auto& s : transport) {
        auto button = printButton(*panel_, s.text, {x, geometry_.transportY});
        button->setStyle(4);
        button->touchZone = {s.zone, s.zone};
        button->midiLearnCode = s.code;
        if (s.icon) {
            auto icon = app::tavSprite(button.get(), s.icon, {0, 0}, {0.5, 0.5});
            // The sprite is named after its file without the extension, so "recicon.png" gives
            // "recicon".
            icon->setName(std::string(s.icon).substr(0, std::string(s.icon).find('.')));
            icon->setZPosition(2);
        }
        *s.field = button;
        x += geometry_.transportStep;
    }
    // The fourth button carries both the TAP caption and this icon, because the STapOrLoop setting
    // decides which of the two jobs it does.
    auto loop = app::tavSprite(tapButton_.get(), "loopicon.png", {0, 0}, {0.5, 0.5});
    loop->setName("loopicon");
    loop->setZPosition(2);
    loopButtonIcon_ = loop;
    // The action numbers are 0 stop, 1 play, 2 record and 3 tap, which is not the order of the
    // buttons on the panel.
    recButton_->handler = [this](RKButton&) { transportButton(2); };
    stopButton_->handler = [this](RKButton&) { transportButton(0); };
    playButton_->handler = [this](RKButton&) { transportButton(1); };
    tapButton_->handler = [this](RKButton&) {
        // The setting is read at each press, so switching between tap and loop needs no new
        // handlers.
        engine_.globals.STapOrLoop == 1 ? loopButtonPressed() : transportButton(3);
    };
    tapButton_->upHandler = [this](RKButton&) {
        // Only the loop function has something to do on release; a tap is complete with the press.
        if (engine_.globals.STapOrLoop == 1) loopButtonReleased();
    };
}

void PanelPages::drawPartButtons() {
    for (int direction : {-1, 1}) {
        const bool right = direction > 0;
        // The two buttons are editStep apart, the same spacing as the WRITE, COPY, UNDO and EDIT
        // row.
        const double x = geometry_.partButtonX + (right ? geometry_.editStep : 0);
        auto button = printButton(*panel_, "PART", {x, geometry_.padModeY});
        button->setStyle(2);
        button->litWhenPressed = true;
        // An anchor of 0.25 pushes the left button's caption to the right and 0.75 pushes the
        // right button's to the left, which frees the outer side for the arrow. The arrow starts 8
        // units from the centre and extends outwards, and the right one is the left picture
        // mirrored.
        button->label().setAnchorPoint({right ? 0.75 : 0.25, 0.5});
        auto arrow = app::tavSprite(button.get(), "leftarrow.png", {right ? 8.0 : -8.0, 0}, {right ? 0.0 : 1.0, 0.5});
        arrow->setFlipX(right);
        arrow->setZPosition(2);
        button->midiLearnCode = right ? learncode::kPartRight : learncode::kPartLeft;
        button->handler = [this, direction](RKButton&) { pressPart(direction); };
        (right ? partRightButton_ : partLeftButton_) = button;
    }
}

void PanelPages::drawBarAndPads() {
    barControl_ = app::adopt(std::make_shared<QBBar>(widgetDevice()));
    barControl_->setMainlayer(shared_from_this());
    barControl_->setPosition(geometry_.barSelector);
    panel_->addChild(barControl_);

    const sg::Color barColour = app::rgbaColor(26, 34, 41, 235);
    // Geometries without an upper bar leave padbar2_ null, so code that uses it must check first.
    // The bars are anchored at their left edge, which makes padBarX their start and not their
    // middle.
    if (geometry_.hasUpperPadBar)
        padbar2_ = app::tavRect(panel_, barColour, {geometry_.padBarX, geometry_.upperPadBarY}, {0, 0.5},
                                {geometry_.padBarWidth, 8});
    padbar1_ = app::tavRect(panel_, barColour, {geometry_.padBarX, geometry_.lowerPadBarY}, {0, 0.5},
                            {geometry_.lowerPadBarWidth, geometry_.lowerPadBarHeight});

    std::random_device seed;
    std::minstd_rand random(seed());
    // Both bounds are included, so each pad starts with one of nine colours, 0 to 8. The draws are
    // independent and two pads may get the same one.
    std::uniform_int_distribution<int> colours(0, 8);
    for (int i = 0; i < 16; ++i) {
        auto pad = app::adopt(std::make_shared<RKPad>(widgetDevice()));
        pad->setMainlayer(shared_from_this());
        // The tag is the pad's index in pads_ and in geometry_.pads, and the handlers below send
        // it to tapPadBegin() and tapPadEnd(). The three must stay in step, or a touch would play
        // a different pad from the one under the finger.
        pad->setTag(i);
        pad->setPadColor(colours(random));
        pad->setPosition(geometry_.pads[size_t(i)]);
        pad->setYScale(geometry_.padYScale);
        pad->handlerDown = [this](RKPad& p, double x, double y) { tapPadBegin(p.tag(), x, y); };
        pad->handlerUp = [this](RKPad& p) { tapPadEnd(p.tag()); };
        panel_->addChild(pad);
        pads_[size_t(i)] = pad;
    }
}

void PanelPages::drawPartMeter(sg::Node& edit) {
    for (int k = 0; k < 10; ++k) {
        // Segments 0 to 5 are blue, 6 to 8 yellow and 9 red, counted from the meter's base
        // position.
        const sg::Color colour = k < 6 ? app::rgbColor(0, 200, 255) : k < 9 ? app::rgbColor(255, 255, 0)
                                                                          : app::rgbColor(255, 0, 0);
        const sg::Point at{geometry_.partMeter.x, geometry_.partMeter.y + geometry_.partMeterStep * k};
        auto segment = app::tavRect(&edit, colour, at, {0.5, 0.5}, {2, 12});
        // The segments start dim; showPartMeter() later replaces this alpha with its own value for
        // each of them.
        segment->setAlpha(0.15);
        partIndicator_[size_t(k)] = segment;
    }
}

void PanelPages::enterSongMode() {
    // One check covers the whole set: WRITE, COPY, the edit lines and the song-mode label are made
    // later in the same drawPages() run as SONG, so once that run is over they exist too. Before
    // it, the call does nothing.
    if (!songButton_) return;
    const bool song = engine_.globals.SSongMode != 0;
    songButton_->setValue(song ? 1 : 0);
    // Puts the plain caption back in both modes, whatever the button showed before; only the upper
    // captions depend on the mode.
    writeButton_->setText("WRITE");
    writeButton_->setAboveText(song ? "SONG" : "PATTERN");
    copyButton_->setAboveText(song ? "MENU" : "CLEAR");
    editLines_->setHidden(song);
    songModeLabel_->setHidden(!song);
    if (screen_) screen_->songlabel().setHidden(!song);
}

void PanelPages::showPartMeter(const std::array<float, 10>& opacities) {
    // Segments not drawn yet are skipped, so a level that arrives before the page is built is
    // dropped.
    for (size_t k = 0; k < opacities.size(); ++k)
        if (partIndicator_[k]) partIndicator_[k]->setAlpha(opacities[k]);
}

void PanelPages::blowSpeaker(float amplitude) {
    if (touchPad_) touchPad_->blowSpeaker(amplitude);
}

sg::Color PanelPages::editLinesColor() const { return app::rgbColor(255, 255, 255); }

QBTouchPad* PanelPages::touchPad() const { return touchPad_.get(); }

QBBar* PanelPages::barControl() const { return barControl_.get(); }

}  // namespace tonvaro
