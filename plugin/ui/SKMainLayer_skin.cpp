// The panel's look: a skin preset's colours, background texture, styles and
// fonts applied to the panel pieces and controls.
#include "engine/core/QBDSP.h"
#include "plugin/TonvaroAudioUnit.h"
#include "panel/EditorLights.h"
#include "panel/SkinCustomState.h"
#include "panel/SkinPresetApply.h"
#include "panel/SkinPresets.h"
#include "plugin/ui/SKBar.h"
#include "plugin/ui/SKButton.h"
#include "plugin/ui/SKKnob.h"
#include "plugin/ui/SKMainLayer.h"
#include "plugin/ui/SKPad.h"
#include "plugin/ui/SKScreen.h"
#include "plugin/ui/SKTouchPad.h"
#include "panel/controls/SkinColors.h"
#include "plugin/ui/SkinRestyle.h"
#include "panel/controls/SkinTexture.h"
#include "plugin/ui/TAVDrawing.h"
#include "plugin/ui/TAVLabel.h"
#include "plugin/ui/TAVNode.h"
#include "plugin/ui/TAVScroller.h"
#include "plugin/ui/TAVSprite.h"
#include "platform/sg/Sprite.h"

namespace tonvaro {
namespace {
constexpr double kPlateScale = 1.302734375;
constexpr double kTitleZ = 100;
}  // namespace

SkinTargets SKMainLayer::skinTargets() const {
    SkinTargets t;
    t.controlLayer = scrolllayer_ ? scrolllayer_.get() : const_cast<SKMainLayer*>(this);
    // A page layer keeps its children in its inner layer.
    t.pageLayer0 = &pagelayer_[0]->layer();
    for (const auto& pad : pads_) t.pads.push_back(pad.get());
    for (const auto& strip : channel_)
        if (strip) t.strips.push_back(strip.get());
    t.limiter = limButton_.get();
    t.masterSection = masterGrad_.get();
    t.sendEffectKnob = sendFxMasterKnob_.get();
    t.bar = barControl_.get();
    return t;
}

void SKMainLayer::changeSkinPresetTo(int preset) {
    // Leaving or re-applying the custom skin keeps what was changed in it.
    // While the panel is built the skin settings are not yet the custom
    // skin's, so nothing is taken then.
    if (!initializing_ && skinPreset(preset)) keepCustomSkinEdits(*qbdsp_);
    if (!copySkinPreset(*qbdsp_, preset)) return;
    changeFont();
    changeBackgroundColor();
    changeBackgroundTexture();
    changeKnobsStyle();
    changeButtonsStyle();
    changePadStyle();
    screen_->changeHue();
    barControl_->changeHue();
    touchPad_->setSkin(globals().SSkinPad);
    barControl_->setButtonStyle(globals().SSkinBarStyle);
    storeSkinSettings(*qbdsp_);
}

void SKMainLayer::changeBackgroundColor() {
    const PanelColors colors = panelColors(globals());
    for (TAVSprite* plate : {toppanel_.get(), midpanel_.get(), botpanel_.get()}) {
        // A plain panel tints its grey rectangle, a textured one its picture.
        auto textureChildren = plate->children();
        if (textureChildren && !textureChildren->empty()) {
            if (auto* rect = dynamic_cast<TAVSprite*>(textureChildren->front().get())) rect->setColor(colors.panel);
        } else {
            plate->setColor(colors.panel);
        }
    }
    padbar1_->setColor(colors.padBar);
    padbar2_->setColor(colors.padBar);
    for (const auto& child : pagelayer_[0]->children()) {
        if (auto* band = dynamic_cast<TAVSprite*>(child.get()); band && band->name() == "tpad") {
            band->setColor(colors.touchPadBand);
        }
    }
    touchPad_->setSkin(touchPad_->skin());
    if (scroller_) scroller_->setColor(colors.scroller);
    for (SKButton* b : {writeButton_.get(), copyButton_.get(), undoButton_.get()}) b->aboveLabel().setColor(colors.text);
    editLines_->setColor(colors.text);
    songModeLabel_->setColor(colors.text);
    if (auto* badge = dynamic_cast<TAVLabel*>(toplogo_->childNamed("multiout"))) badge->setColor(colors.text);
    const SkinTargets targets = skinTargets();
    recolorCaptions(targets, colors);
    recolorMixer(targets, colors);
    toplogo_->setSpriteFrame(colors.titleFrame);
    toplogo_->setZPosition(kTitleZ);
}

void SKMainLayer::changeBackgroundTexture() {
    const int32_t texture = globals().SSkinTexture;
    TAVSprite* plates[] = {toppanel_.get(), midpanel_.get(), botpanel_.get()};
    for (TAVSprite* plate : plates) plate->removeAllChildren();
    const sg::Point bottomScale = bottomPanelScale(texture);
    botpanel_->setScale(bottomScale.x, bottomScale.y);
    // The plain panel shows no pictures, only its grey rectangles.
    for (TAVSprite* plate : plates) plate->sprite().setHidden(texture == 0);
    if (texture == 0) {
        const auto& rects = plainPanelRects();
        for (size_t i = 0; i < rects.size(); ++i) {
            auto rect = tavRect(plates[i], sg::Color::rgb8(128, 128, 128), rects[i].position, rects[i].anchor,
                                rects[i].size);
            rect->setZPosition(1);
        }
    } else if (auto images = panelImages(texture)) {
        toppanel_->setSpriteFrame(images->top);
        midpanel_->setSpriteFrame(images->middle);
        botpanel_->setSpriteFrame(images->bottom);
        toppanel_->setScale(kPlateScale, kPlateScale * 0.76);
        midpanel_->setScale(kPlateScale, kPlateScale * 0.675);
        botpanel_->setScale(bottomScale.x, bottomScale.y);
    }
    changeBackgroundColor();
}

void SKMainLayer::changePadStyle() { restylePads(skinTargets(), globals()); }
void SKMainLayer::changeButtonsStyle() { restyleButtons(skinTargets(), globals()); }
void SKMainLayer::changeKnobsStyle() { restyleKnobs(skinTargets(), globals()); }
void SKMainLayer::changeKnobsColor() { recolorKnobs(skinTargets(), globals()); }

void SKMainLayer::changeFont() {
    restyleFonts(skinTargets(), globals());
    screen_->setFontStyle(globals().SSkinFont);
    displayPadLabels();
}

void SKMainLayer::panelEffect(PanelEffect effect, int value) {
    using E = PanelEffect;
    switch (effect) {
    case E::ChangeSkinPresetTo: changeSkinPresetTo(value); break;
    case E::ChangeFont: changeFont(); break;
    case E::ChangeKnobsStyle: changeKnobsStyle(); break;
    case E::ChangeKnobsColor: changeKnobsColor(); break;
    case E::ChangeBackgroundColor: changeBackgroundColor(); break;
    case E::ChangeBackgroundTexture: changeBackgroundTexture(); break;
    case E::ChangePadStyle:
        changePadStyle();
        displayPadLabels();
        break;
    case E::ChangeButtonsStyle: changeButtonsStyle(); break;
    case E::TouchPadSetSkin:
        if (touchPad_) touchPad_->setSkin(value);
        break;
    case E::SetBarButtonStyle:
        if (barControl_) barControl_->setButtonStyle(value);
        break;
    case E::SetBarModel: barControl_->setModel(globals().SBarSelector); break;
    case E::BarChangeHue: barControl_->changeHue(); break;
    case E::ChangeTapOrLoop: changeTapOrLoop(); break;
    case E::RedrawMixer: redrawMixer(); break;
    case E::FixPartInfoLabel: screen_->fixPartInfoLabel(); break;
    case E::DisplayPadLabels: displayPadLabels(); break;
    case E::DisplayKeyLabels: displayKeyLabels(); break;
    case E::DisplayPadMode: displayPadMode(); break;
    case E::EditorLights: showEditorLights(value != 0, editorButton_.get(), enterButton_.get()); break;
    case E::UpdateControlWithParameter: updateControlWithParameter(QBParam(value)); break;
    case E::SelectPart: selectPart(value); break;
    case E::StopPlay: transportButton(0); break;
    case E::UpdateAllParameters:
        if (audioUnit_) audioUnit_->updateAllParameters();
        break;
    case E::SetMidiLearnControlOnPitchKnob: setMidiLearnControl(pitchKnob_); break;
    // The app's panel alone: the plug-in's screen never asks these.
    case E::EnterSelectionMode: case E::EnterButtonValue: case E::RefreshAllControls: case E::UpdateEditLabels:
    case E::ShowScreenGlow: case E::ShowPresetName: case E::Rename: case E::SavePartPreset: case E::DeletePreset:
    case E::SampleFileMenu: case E::ShowDocumentPicker: case E::DeleteAllUserPatterns: case E::AddNewSong:
    case E::CloneSong: case E::DeleteSong: case E::DeleteSongAndPatterns: case E::SongFuncMenu:
    case E::RefreshMixer: case E::UpdateLinkState: case E::SetBufferSize: case E::ChangeSampleRate:
    case E::VirtualMidiIn: case E::VirtualMidiOut: case E::ImportPatternFile: case E::ImportBankFile:
    case E::ImportSongFile: break;
    }
}

}  // namespace tonvaro
