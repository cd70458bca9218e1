/*
 * Builds a side page of tab icons above a sliding menu layer, and moves the whole page in and out
 * of view. The node tree is made once, in the constructor, and stays hidden until show. selectMenu
 * changes the open tab in curMenu_, where -1 means none, and drives the layer's slide, refilling
 * it on the way; colorIcons then brings the icons into line with curMenu_. While sliding_ is set,
 * show and hide do not start another page slide. The highlight colour comes from the host's hue
 * setting each time it is needed.
 */
#include "app/ui/settings/SettingsPage.h"

#include <algorithm>
#include <cmath>

#include "app/ui/settings/SettingsGlyphs.h"
#include "app/ui/widgets/AppDrawing.h"
#include "app/ui/widgets/TAVScrollView.h"
#include "app/ui/widgets/TAVTable.h"
#include "engine/core/GlobalParameterAddresses.h"
#include "platform/sg/Actions.h"
#include "platform/sg/ColorRect.h"
#include "platform/sg/Path.h"
#include "platform/sg/Shape.h"

namespace tonvaro {
namespace {

const sg::Color kBarColor = sg::Color::rgb8(50, 50, 50);
const sg::Color kInactiveIcon = sg::Color::rgb8(140, 140, 140);
constexpr const char* kLightFont = "HelveticaNeue-Light";
constexpr const char* kMenuSlide = "menuSlide";
constexpr const char* kPageSlide = "pageSlide";

std::shared_ptr<sg::Label> leftLabel(const std::string& text, double size, sg::Node& parent, sg::Point at) {
    auto label = std::make_shared<sg::Label>(text, kLightFont, size);
    label->setHorizontalAlignment(sg::Label::HorizontalAlignment::Left);
    label->setVerticalAlignment(sg::Label::VerticalAlignment::Center);
    label->setColor(sg::Color::rgb8(220, 220, 220));
    label->setPosition(at);
    parent.addChild(label);
    return label;
}

// A bar whose top-left corner hangs from `topLeft`.
void addBar(sg::Node& parent, sg::Point topLeft, sg::Size size) {
    auto bar = std::make_shared<sg::ColorRect>(kBarColor, size);
    bar->setAnchorPoint({0, 1});
    bar->setPosition(topLeft);
    parent.addChild(bar);
}

}  // namespace

// Sizes are in the page's own units: the view's shorter side divided by the interface scale, so
// 1024 x 768 at scale 2 gives a height of 384. Both must be set before build, which places
// everything by them. The host is held by reference and must outlive the page.
SettingsPage::SettingsPage(SettingsPageHost& host, const SettingsPageLayout& layout,
                           std::shared_ptr<const sg::Clock> clock)
    : host_(host), layout_(layout), clock_(std::move(clock)) {
    w_ = layout_.tablet ? 222 : 256;
    h_ = std::min(layout_.view.width, layout_.view.height) / layout_.uiScale;
    build();
}

SettingsPage::~SettingsPage() = default;

// Read afresh on each call, so after a hue change colorizeButtons has to run before the new colour
// shows.
sg::Color SettingsPage::menuColor() const { return app::hsvColor(host_.value(kSkinScreenHue), 0.67f, 1.0f); }

void SettingsPage::build() {
    const double n = notch();
    const sg::Size backSize{w_ + 10 + n, h_ + 17 - (layout_.notchedPhone ? 2 : 0)};
    auto back = std::make_shared<sg::Shape>(
        sg::Path::roundedRect({-backSize.width / 2, -backSize.height / 2, backSize.width, backSize.height}, 8));
    back->setFillColor(sg::Color::rgb8(28, 29, 32).withAlpha(0.97));
    back->setStrokeColor(sg::Color::rgb8(90, 92, 98));
    back->setLineWidth(1.5);
    back->setPosition({layout_.notchedPhone ? 30.0 : 0.0, 0});
    // The shape is drawn around its own centre and may be shifted to the right, so the rectangle
    // is worked out again in page coordinates with that shift added.
    backRect_ = {back->position().x - backSize.width / 2, -backSize.height / 2, backSize.width, backSize.height};
    back_ = back;
    addChild(back_);
    setContentSize({w_, h_});
    setHidden(true);

    buildIcons();
    addBar(*this, {6 - w_ / 2, h_ / 2 - 3}, {w_ - 9 + n, 20});
    leftLabel("Settings Menu", layout_.tablet ? 10 : 12, *this, {12 - w_ / 2, h_ / 2 - 13});
    closeButton_ = settings_glyphs::closeArrow();
    closeButton_->setPosition({w_ / 2 - 22, h_ / 2 - 13});
    addChild(closeButton_);
    settings_glyphs::tint(*closeButton_, sg::Color::rgb8(220, 220, 220));
    buildMenuLayer();

    curMenu_ = 0;
    // Leaves the page with no tab open: the menu layer, just built in its open place, slides away,
    // and the icons get their first colours. It must follow buildIcons and buildMenuLayer, whose
    // nodes it uses.
    selectMenu(-1);
}

void SettingsPage::buildIcons() {
    iconLayer_ = std::make_shared<sg::Node>();
    iconLayer_->setPosition({0, h_ / 2 - 72});
    addChild(iconLayer_);
    const double s = layout_.tablet ? 60 : 75;
    const double r = layout_.tablet ? -55 : -75;
    // Three icons on top and two below in the outer columns; on a phone tab 3 sits at (-75, -75).
    // colorIcons relies on tabs 3 and 4 forming the second row and on the distance of 90 between a
    // phone's rows.
    const sg::Point places[kSettingsTabCount] = {{-s, 15}, {0, 15}, {s, 15}, {-s, r}, {s, r}};
    for (int tab = 0; tab < kSettingsTabCount; ++tab) {
        auto holder = std::make_shared<sg::Node>();
        holder->setPosition(places[tab]);
        auto icon = settings_glyphs::tabIcon(tab);
        // The scale is set on the icon and not on its holder, so the label beside it keeps its
        // font size and distance.
        icon->setScale(layout_.tablet ? 1.17 : 1.56);
        holder->addChild(icon);
        auto label = std::make_shared<sg::Label>(std::string(settingsTabName(tab)), kLightFont, 9);
        label->setHorizontalAlignment(sg::Label::HorizontalAlignment::Center);
        label->setVerticalAlignment(sg::Label::VerticalAlignment::Center);
        label->setPosition({0, -24});
        holder->addChild(label);
        iconLayer_->addChild(holder);
        icons_[tab] = holder;
        iconLabels_[tab] = label;
    }
}

void SettingsPage::buildMenuLayer() {
    const double n = notch();
    const double top = layout_.tablet ? 70 : 78;
    menuLayer_ = std::make_shared<sg::Node>();
    menuLayer_->setPosition({0, top});
    addChild(menuLayer_);
    addBar(*menuLayer_, {6 - w_ / 2, 0}, {w_ - 9 + n, 20});
    backButton_ = settings_glyphs::backCross();
    backButton_->setPosition({16 - w_ / 2, -10});
    settings_glyphs::tint(*backButton_, sg::Color::rgb8(220, 220, 220));
    menuLayer_->addChild(backButton_);
    menuTitle_ = leftLabel("MENU TITLE", layout_.tablet ? 10 : 12, *menuLayer_, {29 - w_ / 2, -10});
    // Chosen so that the list ends 3 above the page's lower edge. On a tablet with h_ 384 the
    // layer is at 70 and the height is 192 + 70 - 24 = 238; the list's bottom is then 70 - 21 -
    // 238 = -189, against an edge at -192. The 21 leaves one point below the title bar.
    const double scrollHeight = h_ / 2 + top - 24;
    scrollSize_ = {w_ - 10 + n, scrollHeight};
    scrollView_ = std::make_shared<TAVScrollView>(scrollSize_.width, scrollSize_.height, clock_);
    scrollView_->setVertical(true);
    scrollView_->hideCursors();
    scrollView_->setAnchorPoint({0, 0});
    scrollView_->setPosition({6 - w_ / 2, -21 - scrollHeight});
    menuLayer_->addChild(scrollView_);
}

// Choosing the open tab again closes it, as does any number out of range.
void SettingsPage::selectMenu(int tab) {
    // Stops a slide still under way, so that its pending loadMenuItems and return move do not run
    // into the new one.
    menuLayer_->removeActionForKey(kMenuSlide);
    if (tab == curMenu_ || tab < 0 || tab >= kSettingsTabCount) tab = -1;
    // The layer moves sideways alone, so its present height serves for home even when a slide was
    // cut short.
    const sg::Point home{0, menuLayer_->position().y};
    const sg::Action slideOut = sg::actions::moveTo({1.2 * w_, home.y}, 0.1).withTiming(sg::timing::sineOut);
    // Set at once, not when the slide ends, so colorIcons below already marks the new tab.
    curMenu_ = tab;
    if (tab < 0) {
        menuLayer_->runWithKey(slideOut, kMenuSlide);
    } else {
        // Drops the scroll position that hide may have saved for the former tab.
        scrollPosition_ = 0;
        // The items are swapped while the layer stands at 1.2 times the page's width, between the
        // way out and the way back, so the old list is not seen changing in place.
        menuLayer_->runWithKey(sg::actions::sequence({slideOut, sg::actions::call([this] { loadMenuItems(); }),
                                             sg::actions::moveTo(home, 0.3).withTiming(sg::timing::exponentialOut)}),
                               kMenuSlide);
    }
    colorIcons();
}

void SettingsPage::colorIcons() {
    const sg::Color lit = menuColor();
    for (int tab = 0; tab < kSettingsTabCount; ++tab) {
        const sg::Color color = tab == curMenu_ ? lit : kInactiveIcon;
        settings_glyphs::tint(*icons_[tab], color);
        iconLabels_[tab]->setColor(color);
    }
    // A tablet shows both rows at all times, so neither the fading nor the moving below applies to
    // it.
    if (layout_.tablet) return;
    // A phone shows one row of icons while a tab is open.
    const bool secondRow = curMenu_ == 3 || curMenu_ == 4;
    for (int tab = 0; tab < kSettingsTabCount; ++tab) {
        const bool inSecondRow = tab >= 3;
        if (curMenu_ < 0 || inSecondRow == secondRow) {
            icons_[tab]->run(sg::actions::fadeTo(1, 0.2));
        } else {
            // A fade-in from an earlier call may still be running and would bring the icon back
            // after its alpha is set to 0.
            icons_[tab]->removeAllActions();
            icons_[tab]->setAlpha(0);
        }
    }
    // Both rows end up at the same height when a tab is open: the first at 15 - 72 = -57 from the
    // top edge, the second at -75 + 18 = -57. With no tab open the layer sits 10 lower than for
    // the first row, and both rows show.
    const double y = curMenu_ < 0 ? h_ / 2 - 82 : secondRow ? h_ / 2 + 18 : h_ / 2 - 72;
    if (iconLayer_->position().y != y) {
        iconLayer_->run(sg::actions::moveTo({0, y}, 0.3).withTiming(sg::timing::exponentialOut));
    }
}

void SettingsPage::colorizeButtons() {
    const sg::Color color = menuColor();
    for (ItemView& view : items_) {
        // Disabled items keep the look they have, and items without a button are passed over.
        if (view.button && view.enabled) settings_glyphs::tint(*view.button, color);
    }
    colorIcons();
}

void SettingsPage::show() {
    // Runs before the test below, so calling show on a page that is already visible still reloads
    // its items.
    loadMenuItems();
    if (sliding_ || !isHidden()) return;
    const double longSide = std::max(layout_.view.width, layout_.view.height);
    setHidden(false);
    setPosition({1.5 * w_ + longSide + 4, position().y});
    // Its background's right edge just inside the view's right edge.
    const double x = longSide / layout_.uiScale - w_ / 2 - 6 - notch();
    // Set before the slide and cleared by its last step, so show and hide return early in between.
    // If the action were removed before its end, the flag would stay set and block both.
    sliding_ = true;
    runWithKey(sg::actions::sequence({sg::actions::moveTo({x, position().y}, 0.4).withTiming(sg::timing::exponentialOut),
                             sg::actions::call([this] { sliding_ = false; })}),
               kPageSlide);
    host_.setPanelDarkened(true);
}

// Does nothing while the page is hidden or still sliding, so a call during the 0.4 second entry is
// dropped and not queued.
void SettingsPage::hide() {
    if (sliding_ || isHidden()) return;
    closeValueList();
    // Saved for the open tab alone; choosing another tab sets it back to 0.
    if (curMenu_ >= 0) scrollPosition_ = scrollView_->scrollPosition();
    releaseTouches();
    const double longSide = std::max(layout_.view.width, layout_.view.height);
    sliding_ = true;
    // The page is hidden before sliding_ is cleared, so by the time show is let through again its
    // isHidden test holds.
    runWithKey(sg::actions::sequence({sg::actions::moveTo({1.5 * w_ + longSide / layout_.uiScale + 4, position().y}, 0.3)
                                 .withTiming(sg::timing::sineOut),
                             sg::actions::hide(), sg::actions::call([this] { sliding_ = false; })}),
               kPageSlide);
    // Lifted as the slide out starts, not when it ends, just as show darkens the panel at the
    // start of its own.
    host_.setPanelDarkened(false);
}

}  // namespace tonvaro
