/*
 * Follows one finger over the page and turns its release into a toggle, an open list or an action,
 * while update repeats a held stepper once per frame. The pressed row is remembered by number in
 * currentButton_ and looked up each time, so it survives a rebuild of the rows. An open Link view
 * takes new touches first, then an open value list, then the rows, the scroll view and the page's
 * icons. Changes are published to the host before the row is refreshed, and its side effects run
 * last.
 */
#include <cmath>

#include "app/ui/settings/LinkSettingsView.h"
#include "app/ui/settings/SettingsPage.h"
#include "app/ui/widgets/TAVScrollView.h"
#include "app/ui/widgets/TAVTable.h"
#include "engine/core/GlobalParameterAddresses.h"

// Touches on the page, the items' presses and what a release does.
namespace tonvaro {
namespace {

const sg::Color kTextColor = sg::Color::rgb8(200, 200, 200);
constexpr double kCloseReach = 24, kIconReach = 27;

double distance(sg::Point a, sg::Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

bool within(const sg::Node& node, sg::Point inScene, double reach) {
    return distance(node.convertToScene({0, 0}), inScene) <= reach;
}

}  // namespace

// Zero means no item, so callers can pass currentButton_ or valueTableParameter_ without checking.
// A number that the open tab doesn't show also gives null.
SettingsPage::ItemView* SettingsPage::viewOf(int32_t number) {
    if (number == 0) return nullptr;
    for (ItemView& view : items_) {
        if (view.item->number == number) return &view;
    }
    return nullptr;
}

SettingsPage::ItemView* SettingsPage::viewAt(sg::Point inScene) {
    const sg::Point inView = scrollView_->convertFromScene(inScene);
    // The visible area is checked first, so a row scrolled out of sight can't be hit; button
    // frames are then compared in the moving layer's space.
    if (!sg::Rect{{0, 0}, scrollSize_}.contains(inView)) return nullptr;
    const sg::Point inLayer = scrollView_->scrolllayer().convertFromScene(inScene);
    for (ItemView& view : items_) {
        if (view.enabled && view.button && view.button->frame().contains(inLayer)) return &view;
    }
    return nullptr;
}

std::optional<sg::Point> SettingsPage::itemCentreInScene(int32_t number) const {
    for (const ItemView& view : items_) {
        if (view.item->number != number) continue;
        const sg::Node& node = view.button ? *view.button : static_cast<const sg::Node&>(*view.label);
        const sg::Rect frame = node.frame();
        return scrollView_->scrolllayer().convertToScene({frame.midX(), frame.midY()});
    }
    return std::nullopt;
}

bool SettingsPage::touchBegan(const sg::Touch& touch) {
    // While the page slides it takes every touch and acts on none.
    if (sliding_) return true;
    if (isHidden()) return false;
    const sg::Point at = touch.locationInScene();
    if (linkView_) {
        linkView_->touchBegan(at);
        return true;
    }
    if (!backRect_.contains(convertFromScene(at))) return false;
    // A second finger is taken but ignored; moves and releases count only for the first finger's
    // id.
    if (touched_) return true;
    touched_ = true;
    touchId_ = touch.id();

    if (valueTable_) {
        if (!valueTable_->touchBegan(touch)) {
            // A touch outside the list only closes it and does not also press what lies beneath.
            closeValueList();
            releaseCurrentButton();
        }
        return true;
    }
    if (ItemView* view = viewAt(at)) {
        scrollView_->stopScroll();
        currentButton_ = view->item->number;
        // Must be set before buttonTapBegin, which reads it to choose how the press looks.
        currentIsStepper_ = !view->item->isAction() && settingsEditKind(currentButton_) == SettingsEditKind::Stepper;
        if (currentIsStepper_) {
            stepper_.press();
            const sg::Rect frame = view->button->frame();
            // The offset from the middle as a share of the width: 21 to the right on a button 84
            // wide gives 0.25, 21 to the left gives -0.25.
            currentTapX_ = (scrollView_->scrolllayer().convertFromScene(at).x - frame.midX()) / frame.size.width;
        }
        buttonTapBegin(*view);
        return true;
    }
    if (scrollView_->touchBegan(touch)) return true;
    if (within(*closeButton_, at, kCloseReach)) {
        hide();
    } else if (curMenu_ >= 0 && within(*backButton_, at, kCloseReach)) {
        selectMenu(-1);
    } else {
        for (int tab = 0; tab < kSettingsTabCount; ++tab) {
            // An icon with alpha 0 can't be tapped, even though its node is still in place.
            if (icons_[tab]->alpha() > 0 && within(*icons_[tab], at, kIconReach)) {
                selectMenu(tab);
                break;
            }
        }
    }
    return true;
}

bool SettingsPage::touchMoved(const sg::Touch& touch) {
    if (!touched_ || touch.id() != touchId_) return false;
    if (valueTable_) {
        valueTable_->touchMoved(touch);
        return true;
    }
    if (ItemView* view = viewOf(currentButton_)) {
        const sg::Point inLayer = scrollView_->scrolllayer().convertFromScene(touch.locationInScene());
        const sg::Rect frame = view->button->frame();
        if (!frame.contains(inLayer)) {
            // Leaving the button cancels the press without running it. The same touch then begins
            // on the scroll view, so a drag that started on a button can go on as a scroll.
            buttonTapEnd(*view);
            currentButton_ = 0;
            scrollView_->touchBegan(touch);
        } else if (currentIsStepper_) {
            // Sliding across the middle of a held stepper changes the direction of its next step.
            currentTapX_ = (inLayer.x - frame.midX()) / frame.size.width;
        }
        return true;
    }
    scrollView_->touchMoved(touch);
    return true;
}

void SettingsPage::touchEnded(const sg::Touch& touch) {
    if (!touched_ || touch.id() != touchId_) return;
    touched_ = false;
    if (valueTable_) valueTable_->touchEnded(touch);
    // Checked after the table has handled the release: if that closed the list,
    // releaseCurrentButton has zeroed the number, so the list isn't opened again at once.
    if (ItemView* view = viewOf(currentButton_); view && !valueTable_) {
        buttonTapEnd(*view);
        buttonAction(*view);
    }
    scrollView_->touchEnded(touch);
}

// Drops the touch without running the pressed item. An open value list is told to let go but stays
// open.
void SettingsPage::releaseTouches() {
    touched_ = false;
    releaseCurrentButton();
    if (valueTable_) valueTable_->releaseTouch();
}

void SettingsPage::releaseCurrentButton() {
    if (ItemView* view = viewOf(currentButton_)) {
        view->button->removeAllActions();
        buttonTapEnd(*view);
    }
    currentButton_ = 0;
    currentIsStepper_ = false;
}

void SettingsPage::buttonTapBegin(ItemView& view) {
    // The Link item is left out here and in buttonTapEnd because its button shows a value and must
    // not be hidden after a press.
    if (view.item->isAction() && view.item->number != kLinkItem) {
        view.button->setHidden(false);
        view.label->setColor(sg::Color::black());
    } else if (currentIsStepper_) {
        view.button->setAlpha(0.3);
    }
}

void SettingsPage::buttonTapEnd(ItemView& view) {
    view.button->setAlpha(1);
    if (view.item->isAction() && view.item->number != kLinkItem) {
        view.button->setHidden(true);
        view.label->setColor(kTextColor);
    }
}

void SettingsPage::buttonAction(ItemView& view) {
    const int32_t number = view.item->number;
    if (view.item->isAction()) {
        currentButton_ = 0;
        if (number == kLinkItem) {
            // While the app follows a host, a tap on the Link item does nothing.
            if (!host_.context().followingHost) showLinkSettings(view);
        } else {
            host_.runAction(number);
        }
        return;
    }
    switch (settingsEditKind(number)) {
        case SettingsEditKind::Toggle: toggle(view); break;
        case SettingsEditKind::List: openValueList(view); return;  // the button stays current while its list is open
        default: break;
    }
    currentButton_ = 0;
    currentIsStepper_ = false;
}

void SettingsPage::toggle(ItemView& view) {
    const int32_t number = view.item->number;
    // Zero becomes 1 and any other value becomes 0.
    const float next = host_.value(number) == 0 ? 1.0f : 0.0f;
    host_.publish(number, next);
    if (number == kLaunchpadEnabled) host_.setLaunchpadConnected(next != 0);
    refreshValue(view);
    // Comes after the last use of view, so side effects that rebuild the rows would leave no stale
    // reference in use.
    host_.changeParameter(number, next);
}

void SettingsPage::showLinkSettings(ItemView& view) {
    if (linkView_) return;
    // Kept because the closing callback rebuilds the rows, which then return to this scroll
    // position.
    scrollPosition_ = scrollView_->scrollPosition();
    host_.releasePanelTouches();
    linkView_ = std::make_shared<LinkSettingsView>(host_, [this] {
        linkView_.reset();
        loadMenuItems();
    });
    const sg::Point row = convertPoint({0, view.button->position().y}, scrollView_->scrolllayer());
    linkView_->setPosition({6 - w_ / 2, row.y});
    addChild(linkView_);
}

void SettingsPage::update() {
    // Counts only while the Link view is open, then refreshes it every 30 frames. The countdown
    // starts at zero, so the first view opened is refreshed on the next frame.
    if (linkView_ && --linkRefreshCountdown_ <= 0) {
        linkRefreshCountdown_ = 30;  // peers come and go
        linkView_->refresh();
    }
    const bool held = touched_ && currentIsStepper_ && currentButton_ != 0 && !valueTable_;
    // The stepper is told each frame whether it is held, including when it isn't; an open list or
    // a finger that left the button ends the hold.
    if (stepper_.frame(held)) stepHeldButton();
    if (sampleRateTimer_ > 0 && --sampleRateTimer_ == 0) {
        const int running = host_.runningSampleRate();
        // If 96000 was chosen but the device runs at 48000, then 48000 is published as the
        // setting. The list is closed too, as it would still mark the refused rate. The rows are
        // rebuilt in either case.
        if (running != static_cast<int>(host_.value(kSampleRateSetting))) {
            closeValueList();
            releaseCurrentButton();
            host_.publish(kSampleRateSetting, static_cast<float>(running));
        }
        loadMenuItems();
    }
}

void SettingsPage::stepHeldButton() {
    ItemView* view = viewOf(currentButton_);
    if (view == nullptr) return;
    const int32_t number = currentButton_;
    // The right half of the button, its exact middle included, passes true and the left half
    // false.
    const float value = SettingsStepper::stepped(number, host_.value(number), currentTapX_ >= 0);
    host_.publish(number, value);
    refreshValue(*view);
    host_.changeParameter(number, value);
    if (number == kSkinScreenHue) colorizeButtons();
}

}  // namespace tonvaro
