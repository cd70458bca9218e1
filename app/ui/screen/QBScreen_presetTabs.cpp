#include "app/ui/screen/QBScreen.h"
#include "app/ui/widgets/AppDrawing.h"
#include "platform/sg/Actions.h"
#include "platform/sg/Timing.h"
#include "panel/SelectionRows.h"

// The tabs over the sound and preset browsers: "PRESET >" slides the page
// over to the part presets, "< WAVE" back to the sounds, and "SAVE" keeps
// the part as a preset. The two pages lie side by side, one screen apart.
namespace tonvaro {

namespace {

constexpr double kTabHeight = 18, kSlideSeconds = 0.3;
const char* const kTabFont = "RobotoCondensed-Bold";

// A tab: a slanted quadrilateral of `points` (content `size`) with a caption.
std::shared_ptr<sg::DrawNode> makeTab(sg::Node& layer, const std::vector<sg::Point>& points, sg::Size size,
                                      sg::Point position, sg::Point anchor, const sg::Color& fill, const char* caption,
                                      sg::Point captionAt, double captionAnchorX) {
    auto tab = app::adopt(std::make_shared<sg::DrawNode>());
    tab->drawPolygon(points, fill, 0.4, sg::Color::black());
    tab->setContentSize(size);
    tab->setAnchorPoint(anchor);
    tab->setPosition(position);
    tab->setAlpha(0.9);
    layer.addChild(tab);
    auto label = app::tavLabel(caption, kTabFont, 8, &layer, captionAt);
    label->setAnchorPoint({captionAnchorX, 0.5});
    label->setColor(sg::Color::white());
    return tab;
}

}  // namespace

void QBScreen::drawPresetButton() {
    presetButtonLayer_->removeAllChildren();
    const double top = h_ / 2.0 - 17 - kTabHeight - 0.25;
    presetButtonScreen_ = app::tavRect(presetButtonLayer_.get(), app::rgbColor(20, 20, 20), {0, -8.5}, {0.5, 0.5},
                                       {w_, h_ - 17});
    presetButtonScreen_->setAlpha(0);
    presetButtonScreen_->setHidden(true);
    presetButton_ = makeTab(*presetButtonLayer_, {{10, 0}, {0, 18}, {46, 18}, {46, 0}}, {46, kTabHeight},
                            {w_ / 2.0, top}, {1, 0}, barcolor_, "PRESET >", {w_ / 2.0 - 4, top + 9}, 1);
    presetButton2_ = makeTab(*presetButtonLayer_, {{0, 0}, {0, 18}, {40, 18}, {30, 0}}, {40, kTabHeight},
                             {w_ / 2.0, top}, {0, 0}, barcolor_, "< WAVE", {w_ / 2.0 + 4, top + 9}, 0);
    presetSaveButton_ = makeTab(*presetButtonLayer_, {{-5, 0}, {5, 18}, {30, 18}, {30, 0}}, {30, kTabHeight},
                                {1.5 * w_ - 30, -h_ / 2.0}, {0, 0}, barcolor_, "SAVE", {1.5 * w_ - 15, -h_ / 2.0 + 9},
                                0.5);
}

void QBScreen::showPresetTabs(int mode) {
    presetButtonLayer_->removeAllActions();
    presetButtonLayer_->setHidden(mode != kPartWaveMode && mode != kPartPresetMode);
    presetButtonLayer_->setPosition({mode == kPartPresetMode ? -w_ : 0.0, 0});
}

bool QBScreen::touchPresetTabs(sg::Point p) {
    if (presetButtonLayer_->isHidden()) return false;
    const sg::Point inLayer = presetButtonLayer_->convertPoint(p, *this);
    auto slide = [&](double toX, std::function<void()> whenDone) {
        presetButtonLayer_->removeAllActions();
        presetButtonScreen_->removeAllActions();
        presetButtonScreen_->setHidden(false);
        presetButtonScreen_->setAlpha(1);
        presetButtonScreen_->setPosition({w_, -8.5});
        presetButtonLayer_->run(sg::actions::sequence({sg::actions::moveTo({toX, 0}, kSlideSeconds)
                                                           .withTiming(sg::timing::exponentialOut),
                                                       sg::actions::call(std::move(whenDone))}));
    };
    if (selectionMode_ == kPartWaveMode && presetButton_->frame().contains(inLayer)) {
        slide(-w_, [this] {
            enterSelectionMode(kPartPresetMode);
            notifyPanel(PanelEffect::EnterSelectionMode, kPartPresetMode);
            presetButtonScreen_->run(sg::actions::fadeOut(0.1));
        });
        return true;
    }
    if (selectionMode_ == kPartPresetMode && presetButton2_->frame().contains(inLayer)) {
        enterSelectionMode(kPartWaveMode);
        notifyPanel(PanelEffect::EnterSelectionMode, kPartWaveMode);
        presetButtonLayer_->setPosition({-w_, 0});
        slide(0, [this] { presetButtonScreen_->setHidden(true); });
        return true;
    }
    if (selectionMode_ == kPartPresetMode && presetSaveButton_->frame().contains(inLayer)) {
        notifyPanel(PanelEffect::SavePartPreset, 0);
        return true;
    }
    return false;
}

}  // namespace tonvaro
