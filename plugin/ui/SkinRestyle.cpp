#include "plugin/ui/SkinRestyle.h"

#include <memory>

#include "engine/core/global_settings.h"
#include "platform/sg/Node.h"
#include "plugin/ui/SKBar.h"
#include "plugin/ui/SKButton.h"
#include "plugin/ui/SKChannel.h"
#include "plugin/ui/SKKnob.h"
#include "plugin/ui/SKPad.h"
#include "panel/controls/SkinColors.h"
#include "panel/SkinLabelFont.h"
#include "plugin/ui/TAVLabel.h"
#include "plugin/ui/TAVSprite.h"

namespace tonvaro {

namespace {

// Above the panel's background images.
constexpr double kCaptionZ = 20;

// Calls `apply` for each child of `layer` that is a `Widget`.
template <typename Widget, typename Apply>
void forEachChild(const sg::Node* layer, Apply apply) {
    if (!layer) return;
    for (const auto& child : layer->children())
        if (auto* widget = dynamic_cast<Widget*>(child.get())) apply(*widget);
}

void applyLabelFont(TAVLabel& label, int32_t fontStyle) {
    const auto font = skinLabelFont(fontStyle, label.name());
    if (!font) return;
    label.setFontName(font->fontName);
    label.setFontSize(font->fontSize);
    label.setAnchorPoint({0.5, font->anchorY});
}

}  // namespace

void restylePads(const SkinTargets& targets, const global_settings& settings) {
    for (SKPad* pad : targets.pads) pad->setStyle(settings.SSkinPads);
}

void restyleButtons(const SkinTargets& targets, const global_settings& settings) {
    const int32_t skin = settings.SSkinButtons;
    auto setSkin = [skin](SKButton& button) { button.setSkin(skin); };
    forEachChild<SKButton>(targets.controlLayer, setSkin);
    forEachChild<SKButton>(targets.pageLayer0, setSkin);
    for (SKChannel* strip : targets.strips) strip->setSkin(skin);
    if (targets.limiter) targets.limiter->setSkin(skin);
    if (targets.bar) targets.bar->setSkin(skin);
}

void restyleKnobs(const SkinTargets& targets, const global_settings& settings) {
    const int32_t skin = settings.SSkinKnobs;
    forEachChild<SKKnob>(targets.pageLayer0, [skin](SKKnob& knob) { knob.setSkin(skin); });
    for (SKChannel* strip : targets.strips) {
        strip->pan().setSkin(skin);
        strip->send().setSkin(skin);
    }
    if (targets.sendEffectKnob) targets.sendEffectKnob->setSkin(skin);
}

void restyleFonts(const SkinTargets& targets, const global_settings& settings) {
    const int32_t style = settings.SSkinFont;
    forEachChild<SKButton>(targets.controlLayer, [style](SKButton& button) { button.setFontStyle(style); });
    forEachChild<SKButton>(targets.pageLayer0, [style](SKButton& button) { button.setFontStyle(style); });
    forEachChild<SKKnob>(targets.pageLayer0, [style](SKKnob& knob) { knob.setFontStyle(style); });
    forEachChild<TAVLabel>(targets.pageLayer0, [style](TAVLabel& label) { applyLabelFont(label, style); });
    if (targets.bar) targets.bar->setFontStyle(style);
    for (SKPad* pad : targets.pads) pad->setFontStyle(style);
    for (SKChannel* strip : targets.strips) strip->setFontStyle(style);
    if (targets.limiter) targets.limiter->setFontStyle(style);
}

void recolorKnobs(const SkinTargets& targets, const global_settings& settings) {
    const sg::Color accent = knobAccentColor(settings.SSkinScreenHue);
    forEachChild<SKKnob>(targets.pageLayer0, [&accent](SKKnob& knob) {
        if (takesKnobAccent(QBParam(knob.parameter))) knob.setColor(accent);
    });
    for (SKChannel* strip : targets.strips) strip->send().setColor(accent);
    if (targets.sendEffectKnob) targets.sendEffectKnob->setColor(accent);
}

void recolorCaptions(const SkinTargets& targets, const PanelColors& colors) {
    forEachChild<TAVLabel>(targets.pageLayer0, [&colors](TAVLabel& label) {
        if (label.name() != "sect") return;
        label.setColor(colors.text);
        label.setZPosition(kCaptionZ);
    });
    if (targets.bar) targets.bar->setBodyColor(colors.barBody);
}

void recolorMixer(const SkinTargets& targets, const PanelColors& colors) {
    for (SKChannel* strip : targets.strips) strip->ng().setColor(colors.mixerBacking);
    if (targets.masterSection) targets.masterSection->setColor(colors.mixerBacking);
}

}  // namespace tonvaro
