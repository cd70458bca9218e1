/*
 * Appends list rows through add(), which the two-line form also uses before filling in its extra
 * fields.
 */
#include "panel/ListRow.h"

#include <utility>

namespace tonvaro {

ListRow& RowList::add(std::string text, int64_t tag) {
    // The returned reference points into the vector, so finish with it before adding another row,
    // which may move them all.
    ListRow& row = rows_.emplace_back();
    row.text = std::move(text);
    row.tag = tag;
    return row;
}

ListRow& RowList::addTwoLine(std::string text, std::string subText, int64_t tag, int fontSizeDelta) {
    ListRow& row = add(std::move(text), tag);
    row.subText = std::move(subText);
    row.height = 27;
    row.fontSizeDelta = fontSizeDelta;
    return row;
}

void RowList::addSeparator() {
    if (!rows_.empty()) rows_.back().dividerBelow = true;
}

int RowList::indexOfTag(int64_t tag) const {
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].tag == tag) return int(i);
    return -1;
}

}  // namespace tonvaro
