#include "panel/ScreenStyle.h"
#include "plugin/ui/SKCell.h"
#include "plugin/ui/SKScreen.h"
#include "plugin/ui/SKTable.h"
#include "plugin/ui/TAVDrawing.h"
#include "plugin/ui/TAVSprite.h"

// The screen's lists as views of model rows, and the value pop-up.
namespace tonvaro {

void SKScreen::loadRows(SKTable& table, const RowList& rows, int fontSize) {
    table.clear();
    for (const ListRow& row : rows.rows()) {
        const int size = fontSize + row.fontSizeDelta;
        if (row.subText.empty())
            table.addCellWithText(row.text, row.height, size, uint64_t(row.tag));
        else
            table.addCellWithText(row.text, row.subText, row.height, size, uint64_t(row.tag));
        const std::shared_ptr<SKCell>& cell = table.cells().back();
        if (!row.enabled) cell->setEnabled(false);
        if (row.folderIcon) {
            auto icon = TAVSprite::spriteWithImageNamed("folder.png");
            icon->setScale(0.7);
            cell->setIcon(icon);
            cell->setBlackIcon(true);
        }
        if (row.whiteText) {
            cell->setTextColor(sg::Color::white());
            cell->setSelectionColor(sg::Color::white());
        }
        if (row.dividerBelow) table.addSeparator();
    }
}

void SKScreen::showValueTable(int valueCount) {
    closeValueTable();
    valueTable_ = SKTable::tableWithWidth(0.62f * w_, valueTableHeight(valueCount));
    SKTable& table = *valueTable_;
    table.setTurbo(true);
    table.setCentered(false);
    table.setCenterIfFew(true);
    table.setAlignment(1);
    table.setTextColor(sg::Color::white());
    table.setFontName(tableFont_);
    table.setTextWidth(0.62f * w_ - 8);
    table.setLeftMargin(0.31f * w_);
    table.setPosition({0, -4});
    table.setOutline(true);
    table.setOutlineWidth(1.5);
    table.setOutlineColor(sg::Color::rgb8(20, 20, 20));
    table.setBackColor(barcolor_);
    table.setSelectionColor(sg::Color::white());
    table.setSelectedTextColor(sg::Color::black());
    // A tapped row applies its value at once; a tap on the chosen row again
    // acts as ENTER and closes the list.
    table.setSelectHandler([this](int row) { selectItem(row); });
    table.setTwiceSelectHandler([this](int) { enterButton(); });
    table.setZPosition(20);
    table.setVisible(true);
    table.setEnabled(true);
    addChild(valueTable_);
}

void SKScreen::closeValueTable() {
    if (!valueTable_) return;
    valueTable_->disappearAndKill();
    valueTable_.reset();
}

}  // namespace tonvaro
