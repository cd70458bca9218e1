/*
 * Builds both faces of the selector up front and shows one by hiding the other's layer. A press
 * asks selects() whether it means a bar or an octave, writes the result to the engine and tells
 * the panel to redraw; displayCursors() later reads the engine back into buttons, digit and
 * labels. The engine is reached through a weak panel pointer, so before setMainlayer() or after
 * the panel is gone presses change nothing and colours fall back to defaults. setMainlayer() needs
 * the bar to be owned by a shared_ptr already, because the handlers take a weak pointer from it.
 */
#include "app/ui/widgets/QBBar.h"

#include <algorithm>
#include <cmath>
#include <atomic>

#include "app/ui/widgets/AppDrawing.h"
#include "app/ui/widgets/AppWidgetPanel.h"
#include "engine/core/GlobalParameterAddresses.h"
#include "engine/core/PatternParameterAddresses.h"
#include "engine/core/QBDSP.h"
#include "panel/controls/BlinkPhase.h"

namespace tonvaro {

namespace {

constexpr double kSheetScale = 1.3027344;
// Shadow offset per unit of light vector: the default {1, -1} gives {4, -4}, and the clamp in
// setLightVector limits each component to 8 either way.
constexpr double kShadowReach = 4;
// Flags combined in a page button's value, so one button can show both: 3 is the selected bar that
// is also playing.
constexpr int kSelectedBit = 1, kPlayingBit = 2;
constexpr sg::Point kCentre{0.5, 0.5};

}  // namespace

QBBar::QBBar(WidgetDevice device, std::shared_ptr<const sg::Clock> clock) {
    const bool tablet = device.tablet;
    setChildOrigin(sg::ChildOrigin::ContentCorner);
    setRotationConvention(sg::RotationConvention::ClockwiseDegrees);
    layer0_ = app::makeNode();
    layer0_->setPosition({1, 2});
    addChild(layer0_);
    layer1_ = app::makeNode();
    layer1_->setPosition({68.5 + (device.notchedPhone ? 6 : 0), tablet ? 3.0 : 2.0});
    if (!tablet) layer1_->setYScale(0.96);
    addChild(layer1_);

    for (int i = 0; i < 4; ++i) {
        auto b = std::make_shared<RKButton>(clock);
        // The row is evenly spaced: 26, 52, 78 and 104, or 28, 56, 84 and 112 on a notched phone.
        b->setPosition({(device.notchedPhone ? 28.0 : 26.0) * (i + 1), 0});
        b->setStyle(3);
        b->setText(std::to_string(i + 1));
        layer0_->addChild(b);
        pageButton_[size_t(i)] = b;
    }

    lcdback_ = app::tavSprite(layer1_.get(), "barlcd.png", {0, 0}, kCentre);
    // The flat backings join the layer before the "-" and "+" buttons, so they lie beneath the
    // captions. setButtonStyle shows them in style 0 only.
    leftFlat_ = app::tavSprite(layer1_.get(), "flatbutton.png", {-35.5, 0}, kCentre);
    rightFlat_ = app::tavSprite(layer1_.get(), "flatbutton.png", {35, 0}, kCentre);
    auto makeSide = [&](const char* text, double x) {
        auto b = std::make_shared<RKButton>(clock);
        b->setPosition({x, 0});
        b->setStyle(3);
        b->setText(text);
        layer1_->addChild(b);
        return b;
    };
    leftButton_ = makeSide("-", -36);
    rightButton_ = makeSide("+", 35);

    digit_ = app::makeSprite("rk_d2.png");
    digit_->setPosition({10, 0});
    digit_->setScale(0.6);
    barcur_ = app::makeSprite("rk_bcur.png");
    barcur_->setHidden(true);
    barcurL_ = app::tavLabel("2", "HelveticaNeue-MediumItalic", 7, nullptr, {0, 0});
    barlabel_ = app::makeSprite("rk_bar.png");
    barlabel_->setPosition({-9, 6});
    octlabel_ = app::makeSprite("rk_oct.png");
    octlabel_->setPosition({-9, -6});
    minus_ = app::makeSprite("rk_minus.png");
    minus_->setPosition({2, 0});
    minus_->setHidden(true);
    // The digit is left out because it keeps its own scale of 0.6.
    for (sg::Sprite* s : {lcdback_.get(), leftFlat_.get(), rightFlat_.get(), barlabel_.get(), octlabel_.get(),
                          minus_.get(), barcur_.get()})
        s->setScale(kSheetScale);
    // Drawing order on the LCD: each caster's shadow, then the caster.
    shadows_[0] = shadowOf(digit_);
    layer1_->addChild(digit_);
    layer1_->addChild(barcur_);
    layer1_->addChild(barcurL_);
    shadows_[1] = shadowOf(barlabel_);
    layer1_->addChild(barlabel_);
    shadows_[2] = shadowOf(octlabel_);
    layer1_->addChild(octlabel_);
    shadows_[3] = shadowOf(minus_);
    layer1_->addChild(minus_);
    // Gives the shadows their first offset. It has to wait until all four exist, since
    // setLightVector goes through the whole array.
    setLightVector(lightVector_);
    // Leaves the field's initial style 0, hiding the flat backings and showing the button faces.
    setButtonStyle(1);
}

// Adds the shadow to layer1_ at once, so it must be called before the caster itself is added;
// otherwise the shadow would be drawn over its caster.
std::shared_ptr<CastShadow> QBBar::shadowOf(const std::shared_ptr<sg::Sprite>& sprite) {
    auto shadow = app::adopt(std::make_shared<CastShadow>(sprite));
    layer1_->addChild(shadow);
    return shadow;
}

void QBBar::refreshShadows() {
    for (auto& shadow : shadows_) shadow->refresh();
}

// The panel's button list keeps the six buttons too, so their handlers hold
// the selector weakly: a selector that is gone is not called.
void QBBar::setMainlayer(const std::shared_ptr<AppWidgetPanel>& panel) {
    panel_ = panel;
    const std::weak_ptr<sg::Node> self = weak_from_this();
    for (int i = 0; i < 4; ++i)
        pageButton_[size_t(i)]->handler = [self, i](RKButton&) {
            if (auto node = self.lock()) static_cast<QBBar&>(*node).tapPageButton(i);
        };
    for (auto [button, direction] : {std::pair{leftButton_.get(), -1}, std::pair{rightButton_.get(), 1}}) {
        // The locked pointer also keeps the bar alive until the call returns. The direction is
        // captured per button, -1 for "-" and 1 for "+".
        button->handler = [self, direction](RKButton& pressed) {
            if (auto node = self.lock()) static_cast<QBBar&>(*node).leftRightPressed(pressed, direction);
        };
        button->upHandler = [self](RKButton& released) {
            if (auto node = self.lock()) static_cast<QBBar&>(*node).leftRightReleased(released);
        };
    }
    for (auto& b : pageButton_) b->setMainlayer(panel);
    leftButton_->setMainlayer(panel);
    rightButton_->setMainlayer(panel);
    // Without an engine the model stays as it was and the owner has to call setModel.
    if (QBDSP* e = engine()) setModel(e->globals.SBarSelector);
}

QBDSP* QBBar::engine() const {
    auto panel = panel_.lock();
    return panel ? panel->engine() : nullptr;
}

// --- Looks ---

void QBBar::setModel(int32_t model) {
    // Another value is stored but leaves the visible layer as it is; displayCursors then takes the
    // path of the button row, as it does for anything but 1.
    model_ = model;
    if (model != 0 && model != 1) return;
    layer0_->setHidden(model != 0);
    layer1_->setHidden(model != 1);
}

// Style 0 hides the button faces and tints the flat backings, style 2 turns button style 0 by 90
// degrees, and the rest use button style 3 upright.
void QBBar::setButtonStyle(int32_t style) {
    buttonStyle_ = style;
    const bool flat = style == 0;
    leftFlat_->setHidden(!flat);
    rightFlat_->setHidden(!flat);
    for (RKButton* b : {leftButton_.get(), rightButton_.get()}) {
        b->face().setHidden(flat);
        b->setStyle(style == 2 ? 0 : 3);
        b->setRotation(style == 2 ? 90 : 0);
    }
    if (!flat) return;
    const QBDSP* e = engine();
    const global_settings* g = e ? &e->globals : nullptr;
    float k = 1;
    // Skin textures 1 to 4 darken the flat colour: texture 2 keeps 0.8 of the brightness, the
    // others 0.7. With SSkinB at 50 and texture 2 the brightness becomes 0.4.
    if (g && g->SSkinTexture >= 1 && g->SSkinTexture <= 4) k = g->SSkinTexture == 2 ? 0.8f : 0.7f;
    flatColor_ = g ? app::hsvColor(float(g->SSkinH), g->SSkinS / 100.0f, k * g->SSkinB / 100.0f) : sg::Color::black();
    leftFlat_->setColor(flatColor_);
    rightFlat_->setColor(flatColor_);
    auto panel = panel_.lock();
    const sg::Color captions = panel ? panel->editLinesColor() : sg::Color::white();
    leftButton_->label().setColor(captions);
    rightButton_->label().setColor(captions);
}

void QBBar::setBodyColor(const sg::Color& color) {
    bodyColor_ = color;
    lcdback_->setColor(color);
    // The flat backings take their colour from the engine's skin settings, not from the argument,
    // so the style is applied again to read them afresh.
    if (buttonStyle_ == 0) setButtonStyle(0);
}

void QBBar::setSkin(int32_t skin) {
    skin_ = skin;
    for (auto& b : pageButton_) b->setSkin(skin);
    leftButton_->setSkin(skin);
    rightButton_->setSkin(skin);
}

void QBBar::setFontStyle(int32_t style) {
    fontStyle_ = style;
    for (auto& b : pageButton_) b->setFontStyle(style);
}

void QBBar::changeHue() {
    const QBDSP* e = engine();
    const sg::Color hue = app::hsvColor(e ? float(e->globals.SSkinScreenHue) : 0, 0.69f, 1);
    for (sg::Sprite* s : {digit_.get(), barcur_.get(), minus_.get(), barlabel_.get(), octlabel_.get()})
        s->setColor(hue);
    barcurL_->setColor(hue);
    // A shadow redraws its caster's picture, so a recoloured caster needs its shadow redrawn too.
    refreshShadows();
}

void QBBar::setLightVector(sg::Point vector) {
    // {3, -1} is held to {2, -1}, which moves the shadows by {8, -4}.
    lightVector_ = {std::clamp(vector.x, -2.0, 2.0), std::clamp(vector.y, -2.0, 2.0)};
    for (auto& shadow : shadows_) shadow->setOffset({kShadowReach * lightVector_.x, kShadowReach * lightVector_.y});
}

// --- Selection ---

QBBar::Selects QBBar::selects() const {
    auto panel = panel_.lock();
    return panel ? bar::selects(*panel) : Selects::Nothing;
}

void QBBar::setOctave(int octave) {
    QBDSP* e = engine();
    auto panel = panel_.lock();
    if (!e || !panel) return;
    // Written before the redraws below, because displayCursors reads the octave back from the
    // settings.
    e->globals.SOctave = std::clamp(octave, bar::kLowestOctave, bar::kHighestOctave);
    displayCursors();
    panel->displayKeyLabels();
    panel->showMessage("Octave: " + std::to_string(e->globals.SOctave + bar::kOctaveShown));
}

// Takes a zero-based bar. The LCD digit is not set here: displayCursors picks the new bar up from
// curPage.
void QBBar::goToBar(int bar) {
    QBDSP* e = engine();
    auto panel = panel_.lock();
    if (!e || !panel) return;
    e->curPage = bar;
    panel->displayPads();
    if (panel->stepEditor()) {
        panel->setEditStepMulti(0);
        // Keeps the step's place within its 16-step bar: going to bar 2 from step 21 gives 2 * 16
        // + 5 = 37.
        panel->setStepCursor(bar * 16 + (panel->editStep() & 15));
    }
    panel->showMessage("Bar: " + std::to_string(bar + 1));
}

void QBBar::tapPageButton(int index) {
    QBDSP* e = engine();
    if (!e || index < 0 || index > 3) return;
    switch (selects()) {
        case Selects::Octave: setOctave(bar::octaveAfterPageTap(index, e->globals.SOctave)); break;
        case Selects::Bars:
            // Moves the selected light at once, without waiting for the next displayCursors call,
            // and leaves the playing bit alone.
            for (int j = 0; j < 4; ++j) setPageBit(*pageButton_[size_t(j)], kSelectedBit, j == index);
            goToBar(index);
            break;
        case Selects::Nothing: break;
    }
}

void QBBar::tapLeftRightButton(int direction) {
    QBDSP* e = engine();
    if (!e) return;
    switch (selects()) {
        case Selects::Octave: setOctave(bar::octaveAfterArrow(direction, e->globals.SOctave)); break;
        case Selects::Bars: {
            // At least one bar is passed on, even when the parameter truncates to 0.
            const int bars = std::max(1, int(e->getParameter(kPatternLength)));
            goToBar(bar::pageAfterArrow(direction, e->curPage, bars, false));
            break;
        }
        case Selects::Nothing: break;
    }
}

// The first arrow acts as soon as it goes down; there is no wait to see whether the other follows.
// Pressing "-" and then "+" therefore steps once and then switches follow cursor.
void QBBar::leftRightPressed(RKButton& button, int direction) {
    button.setValue(1);
    RKButton& other = &button == leftButton_.get() ? *rightButton_ : *leftButton_;
    QBDSP* e = engine();
    auto panel = panel_.lock();
    // The visible octave label marks octave selection on the LCD, where a second arrow is an
    // ordinary tap instead of the follow cursor switch.
    if (e && panel && other.pressed() && octlabel_->isHidden()) {
        const bool on = e->getParameter(kFollowCursor) == 0;
        // Queued: the render thread reads the global settings.
        e->safeSetParameter(kFollowCursor, on ? 1 : 0);
        panel->showMessage(on ? "Follow Cursor ON" : "Follow Cursor OFF");
    } else {
        tapLeftRightButton(direction);
    }
    (&button == leftButton_.get() ? leftFlat_ : rightFlat_)->setAlpha(0.7);
}

void QBBar::leftRightReleased(RKButton& button) {
    button.setValue(0);
    (&button == leftButton_.get() ? leftFlat_ : rightFlat_)->setAlpha(1);
}

// --- Showing the state ---

void QBBar::setPageBit(RKButton& button, int bit, bool on) {
    // Changes one flag and keeps the other: clearing the selected bit of 3 leaves 2.
    button.setValue(on ? (button.value() | bit) : (button.value() & ~bit));
}

// Octaves -2 to 1 light their button steadily. Those outside share the four buttons and are told
// apart by blinking: fast for -3 and 2, slow beyond them. The other three buttons stop blinking
// and lose the selected bit.
void QBBar::lightOctaveButton(int octave) {
    const int lit = bar::octaveButton(octave);
    for (int j = 0; j < 4; ++j) {
        RKButton& b = *pageButton_[size_t(j)];
        if (j != lit) {
            b.setBlinkMode(blinkphase::kOff);
            setPageBit(b, kSelectedBit, false);
            continue;
        }
        if (octave >= -2 && octave <= 1) {
            b.setBlinkMode(blinkphase::kOff);
            setPageBit(b, kSelectedBit, true);
        } else if (octave == -3 || octave == 2) {
            b.setBlinkMask(1);
            b.setBlinkMode(blinkphase::kFast);
        } else {
            b.setBlinkMode(blinkphase::kSlow);
        }
    }
}

void QBBar::displayCursors() {
    QBDSP* e = engine();
    if (!e) return;
    // The render thread moves the part's cursor; read it whole.
    uint64_t& cursor = e->partRecord(e->curPart).cursor_page;
    // Relaxed order is enough, since just this one value is needed and no other data is read on
    // the strength of it.
    const auto page = int(std::atomic_ref<uint64_t>(cursor).load(std::memory_order_relaxed));
    // A negative timeline cursor shows the first bar, whatever page the part holds.
    const int p = e->timelineBeatCursor < 0 ? 0 : page;
    const Selects m = selects();
    if (model_ == 1) {
        // Eight bars sit in two rows of four, the columns 11 apart from -16.5 to 16.5. Page 6 is
        // column 2 of the second row, so x is 2 * 11 - 16.5 = 5.5.
        const double x = (p & 3) * 11 - 16.5;
        barcurL_->setPosition({x, p < 4 ? 15.0 : -14.0});
        barcur_->setPosition({x, p < 4 ? 15.0 : -15.0});
        // The text is set only when the bar changes. currentBar_ starts at -1, so page 0 also
        // replaces the label's initial "2".
        if (p != currentBar_) {
            currentBar_ = p;
            barcurL_->setText(std::to_string(p + 1));
        }
        // With nothing to select, the large digit shows the playing bar. Otherwise the selected
        // bar or the octave replaces it below.
        int shown = p + 1;
        barcurL_->setHidden(m == Selects::Nothing);
        barlabel_->setHidden(m == Selects::Octave);
        octlabel_->setHidden(m != Selects::Octave);
        minus_->setHidden(!(m == Selects::Octave && bar::showsMinus(e->globals.SOctave)));
        if (m == Selects::Bars) shown = e->curPage + 1;
        if (m == Selects::Octave) shown = bar::shownOctave(e->globals.SOctave);
        // The picture name takes a single digit, so a value of 10 would be shown as 9.
        shown = std::clamp(shown, 0, 9);
        app::showFrame(*digit_, "rk_d" + std::to_string(shown) + ".png");
        // The shadows follow the digit and the labels they are cast by; a
        // frame that changes neither leaves them, and the display, as drawn.
        const std::array<int, 4> cast{shown, barlabel_->isHidden(), octlabel_->isHidden(), minus_->isHidden()};
        // The first call differs from the initial -1 entries and so draws the shadows once.
        if (cast != castShown_) {
            castShown_ = cast;
            refreshShadows();
        }
        return;
    }
    // Pages from 4 up match none of the four buttons, so no playing light is shown for them.
    for (int j = 0; j < 4; ++j) setPageBit(*pageButton_[size_t(j)], kPlayingBit, j == p);
    if (m == Selects::Bars)
        for (int j = 0; j < 4; ++j) setPageBit(*pageButton_[size_t(j)], kSelectedBit, j == e->curPage);
    if (m == Selects::Octave) lightOctaveButton(e->globals.SOctave);
    if (m == Selects::Nothing)
        for (auto& b : pageButton_) setPageBit(*b, kSelectedBit, false);
}

}  // namespace tonvaro
