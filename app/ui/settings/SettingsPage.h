#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "app/ui/settings/SettingsPageHost.h"
#include "app/ui/settings/SettingsStepper.h"
#include "platform/sg/Clock.h"
#include "platform/sg/Color.h"
#include "platform/sg/Label.h"
#include "platform/sg/Node.h"
#include "platform/sg/Touch.h"

namespace tonvaro {

class LinkSettingsView;
class TAVScrollView;
class TAVTable;

// Where the page is shown: the device's class and the view, long side first,
// in pixels of the interface scale.
struct SettingsPageLayout {
    bool tablet = true;
    bool notchedPhone = false;
    bool wideTablet = false;
    sg::Size view{1024, 768};
    double uiScale = 1;
};

// The settings page: slides in from the right edge of the front panel and
// shows the settings table's five tabs. Toggles flip on a tap, list settings
// open a value list, steppers repeat while held, action items hand over to
// the host. Its origin is its centre. Main thread only.
class SettingsPage : public sg::Node {
public:
    SettingsPage(SettingsPageHost& host, const SettingsPageLayout& layout, std::shared_ptr<const sg::Clock> clock);
    ~SettingsPage() override;

    void show();
    void hide();
    bool shown() const { return !isHidden(); }
    // Opens a tab (0-4); the open tab again, or -1, closes it.
    void selectMenu(int tab);
    int currentMenu() const { return curMenu_; }

    // Touches in scene coordinates; touchBegan answers whether the page took it.
    bool touchBegan(const sg::Touch& touch);
    bool touchMoved(const sg::Touch& touch);
    void touchEnded(const sg::Touch& touch);
    void releaseTouches();
    // One frame: the held stepper and the sample-rate check.
    void update();

    // The open tab's rows as drawn, for looking at them and for tests.
    struct ItemView {
        const SettingsItem* item = nullptr;
        bool enabled = true;
        std::shared_ptr<sg::Node> button;  // value button or action highlight; null for headers
        std::shared_ptr<sg::Label> label;
        std::shared_ptr<sg::Label> valueText;
        std::shared_ptr<sg::Node> led;
    };
    const std::vector<ItemView>& items() const { return items_; }
    // The open value list and the number it edits (0 when none is open).
    TAVTable* valueTable() const { return valueTable_.get(); }
    // The Link settings view while it is open.
    LinkSettingsView* linkView() const { return linkView_.get(); }
    int32_t valueTableParameter() const { return valueTableParameter_; }
    // The centre of an item's button (or label) in scene coordinates.
    std::optional<sg::Point> itemCentreInScene(int32_t number) const;
    double width() const { return w_; }
    double height() const { return h_; }

    // Rebuilds the open tab's rows at the kept scroll position.
    void loadMenuItems();

private:
    void build();
    void buildIcons();
    void buildMenuLayer();
    void colorIcons();
    void colorizeButtons();
    sg::Color menuColor() const;
    double rowHeight() const { return layout_.tablet ? 27 : 41; }
    double notch() const { return layout_.notchedPhone ? 60 : 0; }

    void addHeaderRow(const SettingsItem& item, double y);
    void addItemRow(const SettingsRow& row, double y);
    void addValueButton(ItemView& view, double y);
    void refreshValue(ItemView& view);
    ItemView* viewOf(int32_t number);
    ItemView* viewAt(sg::Point inScene);

    void buttonTapBegin(ItemView& view);
    void buttonTapEnd(ItemView& view);
    void buttonAction(ItemView& view);
    void toggle(ItemView& view);
    void stepHeldButton();

    void showLinkSettings(ItemView& view);
    void openValueList(ItemView& view);
    void showValueTable(int rows);
    void loadValueTableList(const NameTable& names);
    void showCurrentValue();
    void selectItem(int row);
    void closeValueList();
    void releaseCurrentButton();

    SettingsPageHost& host_;
    SettingsPageLayout layout_;
    std::shared_ptr<const sg::Clock> clock_;
    double w_ = 0, h_ = 0;

    std::shared_ptr<sg::Node> back_;
    sg::Rect backRect_;  // the background in the page's space
    std::array<std::shared_ptr<sg::Node>, kSettingsTabCount> icons_;
    std::array<std::shared_ptr<sg::Label>, kSettingsTabCount> iconLabels_;
    std::shared_ptr<sg::Node> iconLayer_, menuLayer_;
    std::shared_ptr<sg::Node> closeButton_, backButton_;
    std::shared_ptr<sg::Label> menuTitle_;
    std::shared_ptr<TAVScrollView> scrollView_;
    sg::Size scrollSize_;

    std::vector<ItemView> items_;
    int curMenu_ = -1;
    int32_t currentButton_ = 0;  // the item number under the finger, 0 for none
    bool currentIsStepper_ = false;
    double currentTapX_ = 0;     // -0.5 at the button's left edge to 0.5 at its right
    SettingsStepper stepper_;
    std::shared_ptr<TAVTable> valueTable_;
    std::shared_ptr<LinkSettingsView> linkView_;
    int linkRefreshCountdown_ = 0;
    int32_t valueTableParameter_ = 0;
    int sampleRateTimer_ = 0;
    bool touched_ = false;
    uint64_t touchId_ = 0;
    double scrollPosition_ = 0;
    bool sliding_ = false;
};

}  // namespace tonvaro
