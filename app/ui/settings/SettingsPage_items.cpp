/*
 * Turns the open tab's setting rows into nodes in the scroll view and keeps one ItemView per row,
 * which touches, value lists and value changes later use to find the row. The rows are thrown away
 * and built again on each load, so a pointer or reference to an ItemView is good only until the
 * next one. Values come from the host when a row is built and again through refreshValue, so the
 * rows keep no copy of a setting's number.
 */
#include <cmath>

#include "app/ui/settings/SettingsGlyphs.h"
#include "app/ui/settings/SettingsPage.h"
#include "app/ui/settings/SettingsValueText.h"
#include "app/ui/widgets/TAVScrollView.h"
#include "engine/core/AddressSpace.h"
#include "platform/sg/ColorRect.h"

// Building the open tab's rows.
namespace tonvaro {
namespace {

const sg::Color kTextColor = sg::Color::rgb8(200, 200, 200);
const sg::Color kDisabledGrey = sg::Color::rgb8(110, 110, 110);
constexpr double kDisabledAlpha = 0.2;

// Centres the text vertically, so a label given a row's y sits on the same middle line as its
// button, lamp or highlight.
std::shared_ptr<sg::Label> label(const std::string& text, const char* font, double size,
                                 sg::Label::HorizontalAlignment alignment) {
    auto node = std::make_shared<sg::Label>(text, font, size);
    node->setHorizontalAlignment(alignment);
    node->setVerticalAlignment(sg::Label::VerticalAlignment::Center);
    return node;
}

}  // namespace

// Does nothing while no tab is open (-1). Otherwise it empties the scroll view and items_
// together, since the views point at the nodes being removed. Callers that hold an item across
// this call must look it up again by number.
void SettingsPage::loadMenuItems() {
    if (curMenu_ < 0) return;
    scrollView_->removeInternalChildren();
    items_.clear();
    const std::string name(settingsTabName(curMenu_));
    menuTitle_->setText(curMenu_ == 4 ? name + " " : name + " Settings");
    const double g = rowHeight();
    // y is the middle of the current row and falls as rows are added. With a 27-unit tablet row
    // and a scroll area 400 high, the first row sits at floor(400 - 13.5) = 386 and the next item
    // at 359.
    double y = std::floor(scrollSize_.height - g / 2) - (layout_.tablet ? 0 : 1);
    double pageHeight = 0;
    bool afterItem = false;
    for (const SettingsRow& row : settingsRows(curMenu_, host_.context())) {
        if (row.item->isHeader()) {
            addHeaderRow(*row.item, y);
            // A header takes less height than an item: 19 instead of 27 on a tablet, 17 instead of
            // 41 on a phone.
            y -= layout_.tablet ? g - 8 : g - 24;
            afterItem = false;
        } else {
            // A thin line separates two neighbouring items only; the first item and an item right
            // below a header get none. It lies half a row above the item's middle.
            if (afterItem) {
                auto rule = std::make_shared<sg::ColorRect>(sg::Color::rgb8(150, 150, 150),
                                                            sg::Size{w_ - 20 + (layout_.notchedPhone ? 21 : 0), 1});
                rule->setAnchorPoint({0, 0.5});
                rule->setPosition({3, y + g / 2});
                rule->setAlpha(0.3);
                scrollView_->addInternalChild(rule);
            }
            addItemRow(row, y);
            y -= g;
            afterItem = true;
        }
        // Headers count as full rows here although they advance y by less, so the page height is
        // at least what the rows take up.
        pageHeight += g;
    }
    scrollView_->setPageHeight(pageHeight + std::floor(g / 4));
    scrollView_->setScrollPosition(scrollPosition_);
}

void SettingsPage::addHeaderRow(const SettingsItem& item, double y) {
    const bool notched = layout_.notchedPhone;
    const sg::Size size{w_ - 20 + (notched ? 21 : 0), 16};
    auto bar = std::make_shared<sg::ColorRect>(sg::Color::rgb8(45, 45, 45), size);
    bar->setAnchorPoint({1, 0.5});
    bar->setPosition({notched ? w_ + 4 : w_ - 17, y + (layout_.tablet ? 4 : 12)});
    scrollView_->addInternalChild(bar);
    auto text = label(std::string(item.headerText()), "HelveticaNeue", layout_.tablet ? 8 : 10,
                      sg::Label::HorizontalAlignment::Center);
    text->setColor(kTextColor);
    text->setPosition({bar->position().x - size.width / 2, bar->position().y});
    scrollView_->addInternalChild(text);
    // With no button and enabled false, a header is passed over by viewAt and can't be pressed.
    items_.push_back({&item, false, nullptr, text, nullptr, nullptr});
}

void SettingsPage::addItemRow(const SettingsRow& row, double y) {
    ItemView view;
    view.item = row.item;
    view.enabled = row.enabled;
    view.label = label(std::string(row.item->label), "HelveticaNeue-Light", layout_.tablet ? 12 : 15,
                       sg::Label::HorizontalAlignment::Left);
    view.label->setColor(kTextColor);
    view.label->setPosition({8, y});
    // The Link item is an action by number but shows a value, so it gets a value button like a
    // setting. Other actions get a highlight that stays hidden until pressed.
    const bool valued = !row.item->isAction() || row.item->number == kLinkItem;
    if (valued) {
        addValueButton(view, y);
    } else {
        const sg::Size text = view.label->textSize();
        // The highlight starts at 3 and the label at 8, so the extra 10 of width leaves 5 on each
        // side of the text. Its frame is also the row's touch area.
        auto highlight = std::make_shared<sg::ColorRect>(menuColor(), sg::Size{text.width + 10, text.height * 1.7});
        highlight->setAnchorPoint({0, 0.5});
        highlight->setPosition({3, y});
        highlight->setHidden(true);
        scrollView_->addInternalChild(highlight);
        view.button = highlight;
    }
    scrollView_->addInternalChild(view.label);
    // Dimming comes last, once the button and lamp exist. The view is still listed, so its value
    // can be refreshed while viewAt ignores it.
    if (!row.enabled) {
        view.label->setAlpha(kDisabledAlpha);
        if (view.button) view.button->setAlpha(kDisabledAlpha);
        if (view.led) view.led->setAlpha(kDisabledAlpha);
    }
    items_.push_back(std::move(view));
}

void SettingsPage::addValueButton(ItemView& view, double y) {
    const double scale = layout_.tablet ? 1.0 : 1.2;
    const sg::Size size{84 * scale, 20 * scale};
    const double right = layout_.notchedPhone ? w_ : w_ - 21;
    auto button = settings_glyphs::valueButton(size);
    button->setPosition({right - size.width / 2, y});
    const int32_t number = view.item->number;
    const SettingsEditKind kind = settingsEditKind(number);
    if (kind == SettingsEditKind::Stepper) {
        for (bool rightSide : {false, true}) {
            auto arrow = settings_glyphs::stepArrow(rightSide);
            // Arrow positions are relative to the button's centre: on a tablet, with a width of
            // 84, they lie at -34 and 34.
            arrow->setPosition({(rightSide ? 1 : -1) * (size.width / 2 - 8), 0});
            button->addChild(arrow);
        }
    }
    settings_glyphs::tint(*button, menuColor());
    scrollView_->addInternalChild(button);
    view.button = button;

    view.valueText = label("", "HelveticaNeue-Light", layout_.tablet ? 11 : 12, sg::Label::HorizontalAlignment::Center);
    view.valueText->setColor(sg::Color::rgb8(220, 220, 220));
    // A toggle's lamp takes the left end of the button, so its text gets 14 less width and moves 7
    // to the right. On a tablet that is 84 * 0.9 - 14 = 61.6.
    view.valueText->setMaxWidth(size.width * 0.9 - (kind == SettingsEditKind::Toggle ? 14 : 0));
    view.valueText->setPosition({button->position().x + (kind == SettingsEditKind::Toggle ? 7 : 0), y});
    scrollView_->addInternalChild(view.valueText);
    refreshValue(view);
}

// Reads the value from the host again, so a changed setting must be published first. Rows without
// a value text, such as headers and plain actions, are left alone.
void SettingsPage::refreshValue(ItemView& view) {
    if (!view.valueText) return;
    const int32_t number = view.item->number;
    SettingsValues values;
    values.value = [this](int32_t n) { return host_.value(n); };
    values.names = [this](int32_t n) { return host_.valueNames(n); };
    values.midiInDevice = host_.midiInDevice();
    values.midiOutDevice = host_.midiOutDevice();
    values.linkEnabled = host_.linkEnabled();
    values.followingHost = host_.context().followingHost;
    view.valueText->setText(settingsValueText(number, values).value_or(""));
    if (settingsEditKind(number) != SettingsEditKind::Toggle || number >= int32_t(kCommandBit)) return;

    // A toggle's lamp, and its button greyed while off.
    const bool on = host_.value(number) != 0;
    // The lamp is replaced rather than recoloured, so the old one has to leave the scroll view
    // first, and a disabled row's new lamp must be dimmed again.
    if (view.led) view.led->removeFromParent();
    view.led = settings_glyphs::lamp(on);
    const sg::Point centre = view.button->position();
    view.led->setPosition({centre.x - view.button->contentSize().width / 2 + 10, centre.y});
    if (!view.enabled) view.led->setAlpha(kDisabledAlpha);
    scrollView_->addInternalChild(view.led);
    settings_glyphs::tint(*view.button, on ? menuColor() : kDisabledGrey);
}

}  // namespace tonvaro
