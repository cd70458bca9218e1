/*
 * Opens a list of a setting's possible values above its button, marks the current one and applies
 * the row that is chosen. openValueList records the setting's number first, because the list's
 * width, its selection and the later choice all depend on it. The list is a child of the page and
 * not of the scroll view, so it stays open when a choice rebuilds the rows. Closing it does not
 * clear currentButton_; the touch and table handlers follow closeValueList with
 * releaseCurrentButton for that.
 */
#include <algorithm>

#include "app/ui/settings/SettingsPage.h"
#include "app/ui/widgets/TAVTable.h"
#include "engine/core/GlobalParameterAddresses.h"
#include "platform/sg/Actions.h"

// The value list a list setting opens, and choosing from it.
namespace tonvaro {
namespace {

constexpr const char* kBlink = "blink";
constexpr const char* kNoDevice = "No Device";

bool isDeviceItem(int32_t number) { return number == kMidiInDevice || number == kMidiOutDevice; }

// Gives device names their list positions as keys, so both kinds of list can be filled the same
// way. These keys are not setting values.
NameTable indexed(const std::vector<std::string>& names) {
    NameTable table;
    for (std::size_t i = 0; i < names.size(); ++i) table.emplace(static_cast<int32_t>(i), names[i]);
    return table;
}

}  // namespace

void SettingsPage::openValueList(ItemView& view) {
    const int32_t number = view.item->number;
    std::optional<NameTable> names;
    if (number == kMidiInDevice) {
        names = indexed(host_.midiSources());
    } else if (number == kMidiOutDevice) {
        names = indexed(host_.midiDestinations());
    } else {
        names = host_.valueNames(number);
    }
    // With nothing to choose from, no list opens, and the button must be let go here because
    // buttonAction leaves it current for a list.
    if (!names || names->empty()) {
        currentButton_ = 0;
        return;
    }
    valueTableParameter_ = number;
    loadValueTableList(*names);
    showCurrentValue();

    const sg::Point button = convertPoint(view.button->position(), *view.button->parent());
    const double listHeight = valueTable_->contentSize().height;
    // Puts the list's lower edge 6 above the button's top, but keeps its upper edge at least 5
    // below the page's top. For a list 154 high and a button 20 high at y 0, the centre is 77 + 10
    // + 6 = 93, unless the cap is lower.
    const double y = std::min(button.y + listHeight / 2 + view.button->contentSize().height / 2 + 6,
                              h_ / 2 - listHeight / 2 - 5);
    valueTable_->setPosition({-1, y});
    view.button->runWithKey(sg::actions::repeatForever(sg::actions::sequence({sg::actions::fadeTo(0.2, 0.6), sg::actions::fadeTo(1, 0.2)})), kBlink);
}

void SettingsPage::showValueTable(int rows) {
    // closeValueList zeroes the number when it closes a list, so it is kept across the call.
    const int32_t parameter = valueTableParameter_;
    closeValueList();
    valueTableParameter_ = parameter;
    const double factor = isDeviceItem(valueTableParameter_) ? 0.88 : layout_.tablet ? 0.56 : 0.8;
    const double width = w_ * factor;
    const double rowHeight = layout_.tablet ? 22 : 30;
    // The height shows at least three and at most seven rows. On a tablet one name gives 66, five
    // give 110 and twenty give 154.
    const double height = std::min(rowHeight * std::max(rows, 3), rowHeight * 7);
    auto table = std::make_shared<TAVTable>(width, height, layout_.tablet ? WidgetDevice::tabletDevice() : WidgetDevice::phone());
    table->turbo = true;
    table->style3D = false;
    table->centered = false;
    table->centerIfFew = true;
    table->setAlignment(1);
    table->textColor = sg::Color::black();
    table->fontName = "HelveticaNeue-Light";
    table->setTextWidth(width - 8);
    table->setLeftMargin(width / 2);
    table->setOutline(true);
    table->setOutlineWidth(1.5);
    table->setOutlineColor(sg::Color::black());
    table->showShadow();
    table->dragXEnabled = false;
    table->setGradientColors(sg::Color::rgb8(170, 170, 170), sg::Color::rgb8(170, 170, 170));
    table->setSelectionColor(menuColor());
    table->selectedTextColor = sg::Color::black();
    table->setAnchorPoint({0.5, 0.5});
    table->setZPosition(2);
    table->selectHandler = [this](int row) { selectItem(row); };
    // Choosing the selected row again closes the list; a first choice leaves it open so other
    // values can be tried.
    table->twiceSelectHandler = [this](int) {
        closeValueList();
        releaseCurrentButton();
    };
    addChild(table);
    valueTable_ = table;
}

void SettingsPage::loadValueTableList(const NameTable& names) {
    if (!valueTable_) showValueTable(static_cast<int>(names.size()));
    valueTable_->clear();
    const double rowHeight = layout_.tablet ? 22 : 30;
    const int fontSize = layout_.tablet ? 13 : 18;
    for (const auto& [value, name] : names) {
        // Widening to 64 bits with the sign first lets a negative value survive the unsigned tag:
        // -1 is read back as -1.
        valueTable_->addCellWithText(name, rowHeight, fontSize, static_cast<uint64_t>(static_cast<int64_t>(value)));
    }
}

void SettingsPage::showCurrentValue() {
    // Clearing the selection first means that a current value missing from the list leaves no row
    // marked.
    valueTable_->setSelectedIndex(-1);
    if (isDeviceItem(valueTableParameter_)) {
        valueTable_->gotoPosition(0);
        const std::string current =
            valueTableParameter_ == kMidiInDevice ? host_.midiInDevice() : host_.midiOutDevice();
        // Devices are matched by name, since their tags are only positions. If a name occurs
        // twice, the last such row stays selected.
        for (int row = 0; row < valueTable_->cellCount(); ++row) {
            if (valueTable_->cellAtIndex(row)->string() == current) valueTable_->setSelectedIndex(row);
        }
    } else {
        // The setting's float is cut to a whole number before it is compared with the tags, so 2.0
        // selects the row tagged 2.
        const auto current = static_cast<int64_t>(host_.value(valueTableParameter_));
        for (int row = 0; row < valueTable_->cellCount(); ++row) {
            if (static_cast<int64_t>(valueTable_->tagOfCell(row)) == current) valueTable_->setSelectedIndex(row);
        }
    }
    valueTable_->centerSelection(false);
}

void SettingsPage::selectItem(int row) {
    if (!valueTable_ || row < 0 || row >= valueTable_->cellCount()) return;
    valueTable_->centerSelection(true);
    const int32_t number = valueTableParameter_;
    const auto value = static_cast<float>(static_cast<int64_t>(valueTable_->tagOfCell(row)));
    // A device row's tag is its position, so it is not published; the device is connected by name
    // below.
    if (!isDeviceItem(number)) host_.publish(number, value);
    switch (number) {
        case kSampleRateSetting:
            host_.changeParameter(number, value);
            // Starts or restarts a wait of 40 frames, after which update compares the setting with
            // the rate really running.
            sampleRateTimer_ = 40;
            break;
        case kMidiInMode:
            host_.changeParameter(number, value);
            // The rows depend on the host's context, so they are rebuilt after this change.
            loadMenuItems();
            break;
        case kSkinPreset:
            host_.changeParameter(number, value);
            loadMenuItems();
            colorIcons();
            valueTable_->setSelectionColor(menuColor());
            break;
        case kMidiInDevice:
        case kMidiOutDevice: {
            const bool in = number == kMidiInDevice;
            const std::string name = valueTable_->cellAtIndex(row)->string();
            const bool connected = in ? host_.connectMidiIn(name) : host_.connectMidiOut(name);
            if (!connected) {
                // Falls back to the first row, which the host fills with "No Device", and connects
                // that name so list and connection agree.
                valueTable_->setSelectedIndex(0);
                in ? host_.connectMidiIn(kNoDevice) : host_.connectMidiOut(kNoDevice);
            }
            break;
        }
        default: host_.changeParameter(number, value);
    }
    // Looked up by number only now, because a case above may have rebuilt the rows.
    if (ItemView* view = viewOf(number)) refreshValue(*view);
}

void SettingsPage::closeValueList() {
    if (!valueTable_) return;
    valueTable_->disappearAndKill();
    valueTable_.reset();
    // The row is found by number, as the button that began blinking may have been replaced. Its
    // alpha is reset because the blink can stop halfway through a fade; the number is cleared only
    // after this lookup.
    if (ItemView* view = viewOf(valueTableParameter_)) {
        view->button->removeActionForKey(kBlink);
        view->button->setAlpha(1);
    }
    valueTableParameter_ = 0;
}

}  // namespace tonvaro
