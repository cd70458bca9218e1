// The skin on the app's panel: a preset copied into the skin settings, the
// custom skin kept, and the panel's body, captions, mixer and controls
// restyled from the settings.
#include <string_view>

#include "app/engine/AppEngine.h"
#include "app/ui/panel/MainLayer.h"
#include "app/ui/panel/PanelPages.h"
#include "app/ui/panel/PanelSettings.h"
#include "app/ui/screen/QBScreen.h"
#include "app/ui/widgets/AppDrawing.h"
#include "app/ui/widgets/QBBar.h"
#include "app/ui/widgets/QBChannel.h"
#include "app/ui/widgets/QBTouchPad.h"
#include "app/ui/widgets/RKButton.h"
#include "app/ui/widgets/RKKnob.h"
#include "app/ui/widgets/RKPad.h"
#include "panel/SkinCustomState.h"
#include "panel/SkinLabelFont.h"
#include "panel/SkinPresetApply.h"
#include "panel/SkinPresets.h"
#include "panel/controls/SkinColors.h"
#include "panel/controls/SkinTexture.h"
#include "platform/sg/GradientRect.h"

namespace tonvaro {

namespace {

// The order must match kTopPanel, kMiddlePanel and kBottomPanel as well as plainPanelRects,
// because changeBackgroundTexture indexes all of them with the same numbers.
constexpr const char* kBodyImages[] = {"toppanel", "midpanel", "botpanel"};
// Only a starting colour for the plain blocks: changeBackgroundColor paints over it as soon as
// they are in place.
const sg::Color kPlainGrey = sg::Color::rgb8(128, 128, 128);

// Gives null both when no child has the name and when that child is not a sprite, so callers need
// a single test.
sg::Sprite* spriteNamed(const sg::Node& parent, std::string_view name) {
    return dynamic_cast<sg::Sprite*>(parent.childNamed(name));
}

// The bottom image's stretch on this device: heightened by the panel's
// height, widened on the wide layouts.
sg::Point bottomStretch(const DeviceClass& device) {
    // The tests run from left to right, so a tablet takes the first height whatever the other
    // flags say.
    const double y = device.isIPad ? 1.14 : device.isIPhone480 ? 0.68 : 0.57;
    double x = 1;
    // The notched phone is tested before the wide tablet. For the latter the factor grows with the
    // view: a width of 1334 at a scale of 2 gives 1334 / 2 / 667 = 1, so x is 1.0734633.
    if (device.isNotchedIPhone) x = 1.2173913;
    else if (device.isWideIPad) x = 1.0734633 * (device.viewSize.width / device.uiScale / 667);
    return {x, y};
}

}  // namespace

// An unknown preset leaves both the settings and the panel as they are. Otherwise the settings are
// replaced first and the panel is restyled from them, part by part.
void PanelPages::changeSkinPresetTo(int preset) {
    if (!skinPreset(preset)) return;
    // This has to come before the copy, which overwrites the settings that hold the custom skin's
    // edits.
    if (engine_.globals.SSkinPreset == kCustomSkinPreset) saveCustomSkin();
    // Each restyling call below reads engine_.globals, so none of them may move above this line.
    copySkinPreset(engine_, preset);
    changeFont();
    changeBackgroundColor();
    changeBackgroundTexture();
    changeKnobsStyle();
    changeButtonsStyle();
    changePadStyle();
    if (screen_) screen_->changeHue();
    if (barControl_) {
        barControl_->changeHue();
        barControl_->setButtonStyle(engine_.globals.SSkinBarStyle);
    }
    if (touchPad_) touchPad_->setSkin(engine_.globals.SSkinPad);
    showScreenGlow();
    // Stored last, once the whole preset is in the settings.
    storeSkinSettings(engine_);
}

// The glow: a gloss over the screen's upper half while it is on (not on the
// mixer page); a faint even sheen while it is off or partly on.
void PanelPages::showScreenGlow() {
    if (!panel_ || !screen_) return;
    sg::Node* glass = screen_->parent();
    if (!glass) return;
    // Both layers are made on the first call and afterwards only shown or hidden, so repeated
    // calls do not stack new ones on the glass.
    if (!screenGlow_) {
        const sg::Size size = panel_->device().screenSize();
        screenGlow_ = app::tavGradient(glass, sg::Color::white().withAlpha(0.13), sg::Color::white().withAlpha(0.0),
                                       {0, size.height}, {0, 1}, {size.width, size.height * 0.45}, {0, -1});
        screenGlow2_ = app::tavRect(glass, sg::Color::white().withAlpha(0.035), {0, 0}, {0, 0}, size);
        screenGlow_->setName("screenGlow");
        screenGlow2_->setName("screenGlow2");
        for (const auto& glow : {screenGlow_, screenGlow2_}) glow->setZPosition(5);
    }
    const int32_t glow = engine_.globals.SSkinGlow;
    // With glow 0 only the sheen shows, with 1 only the gloss, and with another value both. The
    // mixer page hides the gloss in each case, so glow 1 leaves that page with neither.
    screenGlow_->setHidden(glow == 0 || screenPage_ == kMixerPage);
    screenGlow2_->setHidden(glow == 1);
}

// Only while the custom skin is current do its edits reach the record.
void PanelPages::saveCustomSkin() {
    keepCustomSkinEdits(engine_);
    PanelSettings::saveCustomSkin(engine_);
}

// Changes colours only and never adds or removes a node, so it can be called at any time.
// changeBackgroundTexture ends with it, because new blocks and pictures arrive without their skin
// colour.
void PanelPages::changeBackgroundColor() {
    if (!panel_) return;
    const global_settings& g = engine_.globals;
    const PanelColors colors = panelColors(g);
    for (const char* name : kBodyImages) {
        sg::Sprite* body = spriteNamed(*panel_, name);
        if (!body) continue;
        // The plain body colours its grey block, a textured one tints its picture.
        if (!body->children().empty()) {
            // The first child is taken as the grey block. That holds because
            // changeBackgroundTexture empties the body before it adds its one block.
            if (auto* block = dynamic_cast<sg::ColorRect*>(body->children().front().get())) block->setColor(colors.panel);
        } else {
            body->setColor(colors.panel);
        }
    }
    for (const auto& bar : {padbar1_, padbar2_})
        if (bar) app::rectOf(*bar)->setColor(colors.padBar);
    // Labels can carry the same name as the band, so they are left out before rectOf is asked for
    // a rectangle.
    for (const auto& child : pageLayer_[0]->children())
        if (child->name() == "tpad" && !dynamic_cast<sg::Label*>(child.get())) app::rectOf(*child)->setColor(colors.touchPadBand);
    if (touchPad_) touchPad_->setSkin(touchPad_->skin());

    const MixerGradient gradient = mixerGradient(g);
    // The strips and the master share one pair of colours, so the mixer looks like a single
    // surface.
    for (QBChannel* strip : mixerStrips()) strip->background().setColors(gradient.start, gradient.end);
    if (auto* master = dynamic_cast<sg::GradientRect*>(masterGrad_.get())) master->setColors(gradient.start, gradient.end);

    for (const auto& button : {writeButton_, copyButton_, undoButton_})
        if (button) button->aboveLabel().setColor(colors.text);
    if (auto* lines = dynamic_cast<sg::Sprite*>(editLines_.get())) lines->setColor(colors.text);
    if (auto* label = dynamic_cast<sg::Label*>(songModeLabel_.get())) label->setColor(colors.text);
    for (const auto& child : pageLayer_[0]->children())
        if (auto* label = dynamic_cast<sg::Label*>(child.get()); label && label->name() == "sect") label->setColor(colors.text);
    if (sg::Sprite* title = spriteNamed(*panel_, "vqtitle")) app::showFrame(*title, colors.titleFrame);
    if (barControl_) barControl_->setBodyColor(colors.barBody);
}

void PanelPages::changeBackgroundTexture() {
    if (!panel_) return;
    const int32_t texture = engine_.globals.SSkinTexture;
    sg::Sprite* bodies[3] = {};
    for (int i = 0; i < 3; ++i) {
        bodies[i] = spriteNamed(*panel_, kBodyImages[i]);
        if (!bodies[i]) return;
        // Children and picture both go before the new look is set. A leftover block would make
        // changeBackgroundColor take a textured body for a plain one and leave its picture
        // untinted.
        bodies[i]->removeAllChildren();
        bodies[i]->setSpriteFrame(std::nullopt);
    }
    // The bottom body's scale depends on the texture as well as the device, so it is worked out
    // again at each change of texture.
    const sg::Point scale = bottomPanelScale(texture, bottomStretch(panel_->device()));
    bodies[kBottomPanel]->setScale(scale.x, scale.y);
    // A texture without images is the plain body: each sprite then stays without a frame and
    // carries one coloured block instead.
    if (const auto images = panelImages(texture)) {
        app::showFrame(*bodies[kTopPanel], images->top);
        app::showFrame(*bodies[kMiddlePanel], images->middle);
        app::showFrame(*bodies[kBottomPanel], images->bottom);
    } else {
        const auto& rects = plainPanelRects();
        for (int i = 0; i < 3; ++i) {
            auto block = std::make_shared<sg::ColorRect>(kPlainGrey, sg::Size{rects[i].size.x, rects[i].size.y});
            block->setAnchorPoint(rects[i].anchor);
            block->setPosition(rects[i].position);
            bodies[i]->addChild(block);
        }
    }
    // Must stay last, since it looks at the children made above to choose between colouring a
    // block and tinting a picture.
    changeBackgroundColor();
}

void PanelPages::changePadStyle() {
    for (const auto& pad : pads_)
        if (pad) pad->setStyle(engine_.globals.SSkinPads);
}

void PanelPages::changeButtonsStyle() {
    const int32_t skin = engine_.globals.SSkinButtons;
    for (const auto& button : buttons_) button->setSkin(skin);
    for (QBChannel* strip : mixerStrips()) strip->setSkin(skin);
    if (barControl_) barControl_->setSkin(skin);
}

void PanelPages::changeKnobsStyle() {
    const int32_t skin = engine_.globals.SSkinKnobs;
    for (const auto& knob : knobs_) knob->setSkin(skin);
    for (QBChannel* strip : mixerStrips()) {
        // A strip's knobs are styled here through the strip, apart from the loop over knobs_.
        strip->pan().setSkin(skin);
        strip->send().setSkin(skin);
    }
}

// Applies one font style to the buttons, knobs, captions, bar, screen, pads and mixer strips. The
// pad labels are displayed again at the end, after the pads have taken the new style.
void PanelPages::changeFont() {
    const int32_t style = engine_.globals.SSkinFont;
    for (const auto& button : buttons_) button->setFontStyle(style);
    for (const auto& knob : knobs_) knob->setFontStyle(style);
    for (const auto& child : pageLayer_[0]->children()) {
        auto* label = dynamic_cast<sg::Label*>(child.get());
        // Only labels whose name skinLabelFont knows are changed; other nodes and labels keep what
        // they have.
        const auto font = label ? skinLabelFont(style, label->name()) : std::nullopt;
        if (!font) continue;
        label->setFontName(font->fontName);
        label->setFontSize(font->fontSize);
        // The vertical anchor comes with the font, so a caption stays in line when the style
        // changes; the horizontal one is always the middle.
        label->setAnchorPoint({0.5, font->anchorY});
    }
    if (barControl_) barControl_->setFontStyle(style);
    if (screen_) screen_->setFontStyle(style);
    for (const auto& pad : pads_)
        if (pad) pad->setFontStyle(style);
    for (QBChannel* strip : mixerStrips()) strip->setFontStyle(style);
    displayPadLabels();
}

// The envelope and filter knobs and the send knobs take the screen's hue.
void PanelPages::changeKnobsColor() {
    const sg::Color color = knobAccentColor(engine_.globals.SSkinScreenHue);
    // knobs_ holds knobs of many kinds, so the parameter each one controls decides whether it
    // takes the accent. The others keep their colour.
    for (const auto& knob : knobs_)
        if (takesKnobAccent(QBParam(knob->parameter))) knob->setColor(color);
    for (QBChannel* strip : mixerStrips()) strip->send().setColor(color);
    if (sendFxMasterKnob_) sendFxMasterKnob_->setColor(color);
}

}  // namespace tonvaro
