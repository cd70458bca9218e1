/*
 * Turns button presses into page changes, octave shifts or a follow toggle, and draws the engine's
 * state back onto the buttons or the LCD. A press reaches tapPageButton or pressArrow, which ask
 * mode() what the panel currently selects and go on to selectPage or setOctave; displayCursors
 * reads the engine again to redraw. Both looks are built once and setModel only hides one of them.
 * Until setMainlayer has supplied a panel with an engine, taps select nothing and cursor updates
 * draw nothing.
 */
#include "plugin/ui/SKBar.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <numbers>

#include "engine/core/GlobalParameterAddresses.h"
#include "engine/core/QBDSP.h"
#include "engine/core/ScreenServices.h"
#include "engine/render/StepGrid.h"
#include "plugin/ui/SKButton.h"
#include "plugin/ui/TAVDrawing.h"
#include "plugin/ui/TAVLabel.h"
#include "plugin/ui/TAVSprite.h"
#include "plugin/ui/WidgetPanel.h"

namespace tonvaro {

namespace {

constexpr sg::Point kLayer0Position{1, 2}, kLayer1Position{68.5, 2};
constexpr double kLcdYScale = 0.96;
constexpr double kLcdScale = 1.302734375;
// The bar number fills the window's height so it reads at a glance.
constexpr double kDigitScale = 0.8;
constexpr double kButtonZ = 10, kLcdTextZ = 5, kMinusZ = 20;
// SKButton's style 3 has four faces, for values 0 to 3, which is just what the selected and
// playing bits can form together.
constexpr int32_t kPanelButtonStyle = 3;
constexpr double kPageButtonSpacing = 26;
constexpr double kPressedFlatOpacity = 0.7;

// The bar map: four bars a row, the upper row for bars 1-4.
constexpr double kBarMapStep = 11, kBarMapLeft = -16.5;
// The number in the lower row sits one unit higher than its marker; in the upper row both share
// one y.
constexpr double kUpperRowY = 15, kLowerRowY = -15, kLowerLabelY = -14;
constexpr int kBarsPerRow = 4, kMaxBars = 8;

constexpr double kScreenSaturation = 0.69;

// Page buttons' value bits: bit 0 the selected page or octave, bit 1 the playing bar.
constexpr int kSelectedBit = 1, kPlayingBit = 2;

// The format must take exactly one int. A longer result would be cut to the buffer, still
// terminated.
std::string formatted(const char* format, int number) {
    char text[32];
    std::snprintf(text, sizeof text, format, number);
    return text;
}

// Saturation and brightness are passed as fractions, so callers divide percentages by 100 first.
// The colour is always opaque.
sg::Color hsv(double hue, double saturation, double brightness) {
    float r = 0, g = 0, b = 0;
    HSVtoRGB(&r, &g, &b, float(hue), float(saturation), float(brightness));
    return {r, g, b, 1};
}

// The flat plates are darker on the textured panels.
double flatBrightnessFactor(int32_t texture) {
    if (texture == 1 || texture == 3 || texture == 4) return 0.7;
    if (texture == 2) return 0.8;
    return 1;
}

}  // namespace

// The parts must exist before the last two calls, which dereference the layers, the flat plates
// and the arrows.
SKBar::SKBar() {
    layer0_ = addNew<sg::Node>(kLayer0Position);
    layer1_ = addNew<sg::Node>(kLayer1Position);
    layer1_->setYScale(layer1_->yScale() * kLcdYScale);
    buildPageButtons();
    buildLcd();
    setModel(model_);
    // The member starts at 0, the flat style; this call moves a new selector to style 1 and hides
    // the flat plates.
    setButtonStyle(1);
}

// The buttons may outlive the selector in the panel's list.
SKBar::~SKBar() {
    for (const auto& button : {pageButton_[0], pageButton_[1], pageButton_[2], pageButton_[3], leftButton_,
                               rightButton_}) {
        // Both handlers of an arrow capture `this`, as does a page button's press handler, so a
        // press after destruction would call into a dead object.
        button->handler = nullptr;
        button->upHandler = nullptr;
    }
}

void SKBar::buildPageButtons() {
    for (int i = 0; i < 4; ++i) {
        // The buttons stand at x 26, 52, 78 and 104 in their layer.
        auto button = layer0_->addNew<SKButton>({kPageButtonSpacing * (i + 1), 0});
        button->setText(std::to_string(i + 1));
        button->setStyle(kPanelButtonStyle);
        button->setZPosition(kButtonZ);
        button->handler = [this, i](SKButton&) { tapPageButton(i); };
        pageButton_[i] = button;
    }
}

std::shared_ptr<TAVSprite> SKBar::lcdSprite(const char* frame, sg::Point position, double z) {
    auto sprite = tavSprite(layer1_.get(), frame, position, {0.5, 0.5});
    sprite->setScale(kLcdScale);
    sprite->setZPosition(z);
    return sprite;
}

void SKBar::buildLcd() {
    lcdback_ = lcdSprite("barlcd.png", {0, 0}, 0);
    digit_ = lcdSprite("rk_d2.png", {10, 0}, kLcdTextZ);
    // Replaces the common LCD scale that lcdSprite has just set; the two are not multiplied.
    digit_->setScale(kDigitScale);
    // lcdSprite does not record the frame name, so it is stored here to agree with the sprite
    // until showDigit changes both.
    digitFrame_ = "rk_d2.png";
    octlabel_ = lcdSprite("rk_oct.png", {-9, -6}, kLcdTextZ);
    barlabel_ = lcdSprite("rk_bar.png", {-9, 6}, kLcdTextZ);
    leftFlat_ = lcdSprite("flatbutton.png", {-35.5, 0}, 0);
    rightFlat_ = lcdSprite("flatbutton.png", {35, 0}, 0);
    // The arrows lie at a higher z than the flat plates, so their captions stay visible over them.
    leftButton_ = makeArrow("-", {-36, 0}, -1);
    rightButton_ = makeArrow("+", {35, 0}, +1);
    minus_ = lcdSprite("rk_minus.png", {2, 0}, kMinusZ);
    minus_->setVisible(false);
    barcur_ = lcdSprite("rk_bcur.png", {0, 0}, kLcdTextZ);
    barcur_->setVisible(false);
    barcur_l_ = tavLabel("2", "HelveticaNeue-MediumItalic", 7, {0, 0}, layer1_.get());
    barcur_l_->setZPosition(kLcdTextZ);
}

std::shared_ptr<SKButton> SKBar::makeArrow(const char* caption, sg::Point position, int direction) {
    auto button = layer1_->addNew<SKButton>(position);
    button->setText(caption);
    button->setStyle(kPanelButtonStyle);
    button->setZPosition(kButtonZ);
    // The direction is captured by value, so one pair of functions serves both arrows.
    button->handler = [this, direction](SKButton&) { pressArrow(direction); };
    button->upHandler = [this, direction](SKButton&) { releaseArrow(direction); };
    return button;
}

void SKBar::setMainlayer(const std::shared_ptr<WidgetPanel>& panel) {
    // The check locks a weak pointer, so a new panel is accepted again once the earlier one has
    // been destroyed.
    if (!panel || mainlayer()) return;
    mainlayer_ = panel;
    for (const auto& button : {leftButton_, rightButton_, pageButton_[0], pageButton_[1], pageButton_[2],
                               pageButton_[3]}) {
        button->setMainlayer(panel);
        panel->buttons().push_back(button);
    }
}

// Null means either that there is no panel or that the panel has no engine; callers need not tell
// the two apart.
QBDSP* SKBar::engine() const {
    auto panel = mainlayer();
    return panel ? panel->engine() : nullptr;
}

SKBar::Mode SKBar::mode() const {
    auto panel = mainlayer();
    return panel ? bar::selects(*panel) : Mode::Nothing;
}

void SKBar::showMessage(const std::string& text) const {
    auto panel = mainlayer();
    // The local `panel` keeps the panel alive during the call. Without a panel or a screen the
    // message is dropped.
    if (ScreenServices* screen = panel ? panel->screen() : nullptr) screen->showMessage(text);
}

// --- Selecting ---

void SKBar::tapPageButton(int index) {
    // The engine is checked here because selectPage and setOctave use it and the panel without a
    // check of their own. A new caller of either must do the same.
    if (model_ != 0 || index < 0 || index > 3 || !engine()) return;
    const Mode m = mode();
    if (m == Mode::Bars)
        selectPage(index);
    else if (m == Mode::Octave)
        setOctave(bar::octaveAfterPageTap(index, engine()->globals.SOctave));
}

void SKBar::tapLeftRightButton(int direction) {
    QBDSP* e = engine();
    // In mode Nothing both branches below are passed over, so an arrow press leaves the page and
    // octave alone.
    if (model_ != 1 || direction == 0 || !e) return;
    const Mode m = mode();
    // A page left beyond a shortened pattern comes back inside it.
    if (m == Mode::Bars)
        selectPage(bar::pageAfterArrow(direction, e->curPage, patternLengthOf(e->patternParams), true));
    else if (m == Mode::Octave)
        setOctave(bar::octaveAfterArrow(direction, e->globals.SOctave));
}

void SKBar::selectPage(int page) {
    auto panel = mainlayer();
    // The page is stored before the pads are redrawn, so that anything reading it from the engine
    // finds the new one.
    engine()->curPage = page;
    if (model_ == 0)
        for (int j = 0; j < 4; ++j) setPageButtonBit(j, kSelectedBit, j == page);
    panel->displayPads();
    ScreenServices* screen = panel->screen();
    if (panel->stepEditor()) {
        panel->setEditStepMulti(0);
        // Keeps the step's place within its page of 16. With page 2 and edit step 21, 21 & 15 is
        // 5, so the cursor goes to 32 + 5 = 37.
        if (screen) screen->setStepCursor(page * 16 + (panel->editStep() & 15));
    }
    // Pages count from 0 in the engine and from 1 in the message.
    showMessage(formatted("Bar: %d", page + 1));
}

void SKBar::setOctave(int octave) {
    engine()->globals.SOctave = octave;
    // Redraws from the engine, so the octave has to be stored first.
    displayCursors();
    mainlayer()->displayKeyLabels();
    showMessage(formatted("Octave: %d", octave + bar::kOctaveShown));
}

// --- Arrows ---

void SKBar::pressArrow(int direction) {
    SKButton& pressed = direction < 0 ? *leftButton_ : *rightButton_;
    const SKButton& other = direction < 0 ? *rightButton_ : *leftButton_;
    pressed.setValue(1);
    // The second arrow pressed while the first is still held toggles following instead of moving;
    // the first press has by then already acted on its own. In octave mode there is no such pair,
    // and each press shifts the octave.
    if (other.pressed() && mode() != Mode::Octave) toggleFollowCursor();
    else tapLeftRightButton(direction);
    (direction < 0 ? leftFlat_ : rightFlat_)->setOpacity(kPressedFlatOpacity);
}

void SKBar::releaseArrow(int direction) {
    (direction < 0 ? leftButton_ : rightButton_)->setValue(0);
    (direction < 0 ? leftFlat_ : rightFlat_)->setOpacity(1);
}

void SKBar::toggleFollowCursor() {
    QBDSP* e = engine();
    if (!e) return;
    // The new state is worked out before setParameter runs, because the message below must name
    // the same state.
    const bool on = e->globals.SFollowCursor == 0;
    e->setParameter(kFollowCursor, on ? 1.0f : 0.0f, 0);
    showMessage(on ? "Follow Cursor ON" : "Follow Cursor OFF");
}

// --- Display ---

int SKBar::playingBar() const {
    // Used without a null check: displayCursors has made sure of the engine before calling.
    const QBDSP* e = engine();
    if (e->timelineBeatCursor < 0) return 0;
    const uint64_t page = e->partRecord(e->curPart).cursor_page;
    // The limit is applied in 64 bits, before narrowing to int, so a huge page cannot wrap round.
    // Page 9 gives 7, the last place on the bar map.
    return int(std::min<uint64_t>(page, kMaxBars - 1));
}

void SKBar::displayCursors() {
    if (!engine()) return;
    const int bar = playingBar();
    const Mode m = mode();
    // A model other than 0 or 1 draws nothing.
    if (model_ == 1) displayLcd(bar, m);
    else if (model_ == 0) displayPageButtons(bar, m);
}

void SKBar::displayLcd(int bar, Mode m) {
    // Columns fall at -16.5, -5.5, 5.5 and 16.5. Bar 5 (the sixth) has column 5 % 4 = 1, so x is
    // -5.5, in the lower row.
    const double x = (bar % kBarsPerRow) * kBarMapStep + kBarMapLeft;
    const bool upper = bar < kBarsPerRow;
    barcur_->setPosition({x, upper ? kUpperRowY : kLowerRowY});
    barcur_l_->setPosition({x, upper ? kUpperRowY : kLowerLabelY});
    // currentBar_ starts at -1 and bars are never negative, so the first call always replaces the
    // text given when the LCD was built.
    if (bar != currentBar_) {
        barcur_l_->setText(formatted("%d", bar + 1));
        currentBar_ = bar;
    }
    const QBDSP* e = engine();
    // The playing bar is the fallback, kept when neither pages nor octaves are being selected.
    int shown = bar + 1;
    if (m == Mode::Bars) shown = e->curPage + 1;
    if (m == Mode::Octave) shown = bar::shownOctave(e->globals.SOctave);
    // When nothing is selected the large digit already shows the playing bar, so the small number
    // is hidden.
    barcur_l_->setVisible(m != Mode::Nothing);
    barlabel_->setVisible(m != Mode::Octave);
    octlabel_->setVisible(m == Mode::Octave);
    // The sign is a sprite of its own because the digit frames cover only 0 to 9.
    minus_->setVisible(m == Mode::Octave && bar::showsMinus(e->globals.SOctave));
    digit_->setVisible(true);
    showDigit(shown);
}

// A number without a frame of its own leaves the digit as it was.
void SKBar::showDigit(int number) {
    if (number < 0 || number > 9) return;
    digitFrame_ = formatted("rk_d%d.png", number);
    digit_->setSpriteFrame(digitFrame_);
}

void SKBar::displayPageButtons(int bar, Mode m) {
    // Only the first four bars have a button; while bars 5 to 8 play, this clears the playing bit
    // on all four.
    for (int j = 0; j < 4; ++j) setPageButtonBit(j, kPlayingBit, j == bar);
    if (m == Mode::Octave) {
        lightOctaveButton(engine()->globals.SOctave);
        return;
    }
    // Blinking left over from octave mode would hide the page display.
    for (int j = 0; j < 4; ++j) {
        pageButton_[j]->setBlinkMode(SKButton::kBlinkNone);
        // Outside bar mode the condition fails for every button, so no page stays marked as
        // selected.
        setPageButtonBit(j, kSelectedBit, m == Mode::Bars && j == engine()->curPage);
    }
}

// Four buttons for eight octaves: the outer buttons blink for the octaves
// beyond them, fast for the nearer one and slowly for the farther one.
void SKBar::lightOctaveButton(int octave) {
    const int shown = bar::octaveButton(octave);
    int blink = SKButton::kBlinkNone;
    if (octave == -3 || octave == 2) blink = SKButton::kBlinkFast;
    // Must follow the test above, since the later assignment wins. An octave matching neither test
    // lights its button steadily.
    if (octave == bar::kLowestOctave || octave == bar::kHighestOctave) blink = SKButton::kBlinkSlow;
    for (int j = 0; j < 4; ++j) {
        SKButton& button = *pageButton_[j];
        if (j != shown) {
            button.setBlinkMode(SKButton::kBlinkNone);
            setPageButtonBit(j, kSelectedBit, false);
        } else if (blink != SKButton::kBlinkNone) {
            // The selected bit is not set here: while the button blinks, SKButton::update writes
            // its value from this mask.
            button.blinkMask = kSelectedBit;
            button.setBlinkMode(blink);
        } else {
            button.setBlinkMode(SKButton::kBlinkNone);
            setPageButtonBit(j, kSelectedBit, true);
        }
    }
}

void SKBar::setPageButtonBit(int index, int bit, bool on) {
    SKButton& button = *pageButton_[index];
    // Changes one bit and keeps the other: clearing bit 1 of value 3 leaves 2, so selection and
    // playback do not disturb each other.
    button.setValue(on ? (button.value() | bit) : (button.value() & ~bit));
}

// --- Looks ---

void SKBar::setModel(int32_t model) {
    model_ = model;
    // Another number is stored but leaves the layers as they were; taps and cursor updates then
    // match neither model and do nothing.
    if (model != 0 && model != 1) return;
    layer0_->setHidden(model != 0);
    layer1_->setHidden(model != 1);
}

void SKBar::setSkin(int32_t skin) {
    skin_ = skin;
    for (const auto& button : pageButton_) button->setSkin(skin);
    leftButton_->setSkin(skin);
    rightButton_->setSkin(skin);
}

void SKBar::setFontStyle(int32_t style) {
    fontStyle_ = style;
    // Only the page buttons follow the font style; the arrows keep their font.
    for (const auto& button : pageButton_) button->setFontStyle(style);
}

void SKBar::setBodyColor(const sg::Color& color) {
    bodyColor_ = color;
    lcdback_->setColor(color);
    // Runs the flat style again so that the plates and captions pick up the current colours from
    // the engine and panel.
    if (buttonStyle_ == 0) setButtonStyle(0);
}

void SKBar::setButtonStyle(int32_t style) {
    buttonStyle_ = style;
    // An unknown style is remembered but changes nothing on screen.
    if (style < 0 || style > 2) return;
    const bool flat = style == 0;
    leftFlat_->setVisible(flat);
    rightFlat_->setVisible(flat);
    for (SKButton* arrow : {leftButton_.get(), rightButton_.get()}) {
        arrow->setStyle(kPanelButtonStyle);
        arrow->face().setVisible(!flat);
        // Style 2 turns the face by a quarter. The caption is a child of the button, not of the
        // face, so it stays upright.
        arrow->face().setZRotation(style == 2 ? -std::numbers::pi / 2 : 0);
    }
    // Must come after setStyle above, which paints the captions white. The colours are read at
    // this moment only, so later changes need another call.
    if (flat) {
        tintFlats();
        colorArrowCaptions();
    }
}

void SKBar::tintFlats() {
    const QBDSP* e = engine();
    if (!e) return;
    const global_settings& g = e->globals;
    // Settings hold percentages. Saturation 50 and brightness 80 on texture 1 become 0.5 and 0.8 *
    // 0.7 = 0.56.
    const sg::Color color =
        hsv(g.SSkinH, g.SSkinS / 100.0, g.SSkinB / 100.0 * flatBrightnessFactor(g.SSkinTexture));
    leftFlat_->setColor(color);
    rightFlat_->setColor(color);
}

void SKBar::colorArrowCaptions() {
    auto panel = mainlayer();
    if (!panel) return;
    leftButton_->label().setColor(panel->editLinesColor());
    rightButton_->label().setColor(panel->editLinesColor());
}

void SKBar::changeHue() {
    const QBDSP* e = engine();
    if (!e) return;
    const sg::Color color = hsv(e->globals.SSkinScreenHue, kScreenSaturation, 1);
    // The LCD's background is left out, as its colour comes from setBodyColor.
    for (TAVSprite* sprite : {digit_.get(), barcur_.get(), minus_.get(), barlabel_.get(), octlabel_.get()})
        sprite->setColor(color);
    barcur_l_->setColor(color);
}

}  // namespace tonvaro
