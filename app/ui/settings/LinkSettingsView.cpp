/*
 * Draws a small pop-up box with two toggle rows and a line of peer text, and turns touches on it
 * into calls on LinkControls. The constructor builds the nodes once and records the rectangles
 * that touchBegan later tests. Each switch goes to the link first, and refresh then reads the
 * state back and redraws the lamps, so the view keeps no copy of it. The link is held by reference
 * and must outlive the view.
 */
#include "app/ui/settings/LinkSettingsView.h"

#include "app/ui/settings/SettingsGlyphs.h"
#include "panel/ScreenText.h"
#include "platform/sg/Path.h"
#include "platform/sg/Shape.h"

namespace tonvaro {
namespace {

const sg::Color kText = sg::Color::rgb8(225, 225, 228);
const sg::Color kDim = sg::Color::rgb8(150, 152, 158);
const sg::Color kAccent = sg::Color::rgb8(110, 185, 255);
constexpr double kRowHeight = 36;

std::shared_ptr<sg::Label> addLabel(sg::Node& parent, const std::string& text, double size, sg::Point at,
                                    sg::Label::HorizontalAlignment alignment, const sg::Color& color) {
    auto label = std::make_shared<sg::Label>(text, "HelveticaNeue", size);
    label->setHorizontalAlignment(alignment);
    label->setVerticalAlignment(sg::Label::VerticalAlignment::Center);
    label->setColor(color);
    label->setPosition(at);
    parent.addChild(label);
    return label;
}

std::string peersText(std::size_t peers) {
    if (peers == 0) return "No other apps are connected";
    if (peers == 1) return "Connected to 1 app";
    return screenText("Connected to %zu apps", peers);
}

}  // namespace

// boxFrame_ comes first because the labels, the Done area and the rows are all measured from it.
// It runs from -248 to -8 across and from -75 to 75 upwards. refresh comes last, since it needs
// both row frames and peers_.
LinkSettingsView::LinkSettingsView(LinkControls& link, std::function<void()> closed)
    : link_(link), closed_(std::move(closed)) {
    setZPosition(3);
    // The box lies left of the origin, its arrow pointing at the row.
    boxFrame_ = {-kWidth - 8, -kHeight / 2, kWidth, kHeight};
    auto box = std::make_shared<sg::Shape>(sg::Path::roundedRect(boxFrame_, 8));
    box->setFillColor(sg::Color::rgb8(38, 40, 44));
    box->setStrokeColor(sg::Color::rgb8(86, 90, 98));
    box->setLineWidth(1);
    addChild(box);
    // The arrow's base at -8.5 lies half a point inside the box's edge at -8, so the two shapes
    // join; its tip is the view's origin.
    auto arrow = std::make_shared<sg::Shape>(sg::Path::polyline({{-8.5, 8}, {0, 0}, {-8.5, -8}}, true));
    arrow->setFillColor(sg::Color::rgb8(38, 40, 44));
    arrow->setStrokeColor(sg::Color::rgb8(86, 90, 98));
    addChild(arrow);

    const double left = boxFrame_.origin.x + 14, top = boxFrame_.origin.y + kHeight;
    addLabel(*this, "Link", 15, {left, top - 18}, sg::Label::HorizontalAlignment::Left, kText);
    doneFrame_ = {boxFrame_.origin.x + kWidth - 60, top - 32, 56, 28};
    addLabel(*this, "Done", 14, {doneFrame_.midX(), doneFrame_.midY()}, sg::Label::HorizontalAlignment::Center, kAccent);
    // With the top at 75 the row centres are 21 and -15, giving frames of 3 to 39 and -33 to 3.
    // They meet without a gap and stay below the Done area, which starts at 43.
    enableRow_ = addToggleRow("Ableton Link", top - 36 - kRowHeight / 2);
    syncRow_ = addToggleRow("Start Stop Sync", top - 36 - 1.5 * kRowHeight);
    peers_ = addLabel(*this, "", 12, {left, boxFrame_.origin.y + 16}, sg::Label::HorizontalAlignment::Left, kDim);
    refresh();
}

// Draws the dividing line and the text, and returns the touch frame. The lamp stays null until
// showLamp puts one in.
LinkSettingsView::Row LinkSettingsView::addToggleRow(const char* text, double y) {
    const double left = boxFrame_.origin.x;
    auto rule = std::make_shared<sg::Shape>(sg::Path::segment({left + 10, y + kRowHeight / 2}, {left + kWidth - 10, y + kRowHeight / 2}));
    rule->setStrokeColor(sg::Color::rgb8(70, 73, 80));
    addChild(rule);
    addLabel(*this, text, 14, {left + 14, y}, sg::Label::HorizontalAlignment::Left, kText);
    return {nullptr, {left, y - kRowHeight / 2, kWidth, kRowHeight}};
}

// A lamp's look is fixed when it is made, so a change of state replaces the node. The old one must
// leave the tree first, or lamps would pile up on each refresh; on the first call there is none.
void LinkSettingsView::showLamp(Row& row, bool on) {
    if (row.lamp) row.lamp->removeFromParent();
    row.lamp = settings_glyphs::lamp(on);
    row.lamp->setScale(1.4);
    row.lamp->setPosition({row.frame.origin.x + row.frame.size.width - 22, row.frame.midY()});
    addChild(row.lamp);
}

void LinkSettingsView::refresh() {
    showLamp(enableRow_, link_.linkEnabled());
    showLamp(syncRow_, link_.linkStartStopSync());
    peers_->setText(link_.linkEnabled() ? peersText(link_.linkPeers()) : "Link is off");
}

// The Done area lies inside the box, so it is tested before the rows together with touches
// outside. A touch elsewhere in the box does nothing.
void LinkSettingsView::touchBegan(sg::Point inScene) {
    const sg::Point at = convertFromScene(inScene);
    if (!boxFrame_.contains(at) || doneFrame_.contains(at)) {
        close();
    } else if (enableRow_.frame.contains(at)) {
        link_.setLinkEnabled(!link_.linkEnabled());
        refresh();
    } else if (syncRow_.frame.contains(at)) {
        link_.setLinkStartStopSync(!link_.linkStartStopSync());
        refresh();
    }
}

// The view must be owned by a shared_ptr for this. It leaves the tree before the callback runs,
// and the local reference keeps closed_ itself alive during that call. An empty callback is
// allowed.
void LinkSettingsView::close() {
    auto keep = shared_from_this();  // the owner may drop it while it closes
    removeFromParent();
    if (closed_) closed_();
}

}  // namespace tonvaro
