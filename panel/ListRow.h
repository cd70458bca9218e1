#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tonvaro {

// One row of a screen list, free of drawing: what the row says, the tag that
// tells selection and ENTER what it stands for, and whether it may be chosen.
struct ListRow {
    std::string text;
    std::string subText;  // second line; empty for a one-line row
    int64_t tag = 0;
    bool enabled = true;
    bool dividerBelow = false;  // a separator follows this row
    float height = 21;
    int fontSizeDelta = 0;      // relative to the list's font size
    bool folderIcon = false;    // a user sub-folder: the folder picture before the text
    bool whiteText = false;     // drawn in white with a white selection bar
    bool operator==(const ListRow&) const = default;
};

// The rows of one list in order. A separator is not a row: it marks the row
// before it, and a separator at the top of an empty list draws nothing.
class RowList {
public:
    ListRow& add(std::string text, int64_t tag);
    ListRow& addTwoLine(std::string text, std::string subText, int64_t tag, int fontSizeDelta = 0);
    void addSeparator();
    const std::vector<ListRow>& rows() const { return rows_; }
    std::vector<ListRow>& rows() { return rows_; }
    size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }
    const ListRow& operator[](size_t i) const { return rows_[i]; }
    // The index of the first row with the tag, or -1.
    int indexOfTag(int64_t tag) const;

private:
    std::vector<ListRow> rows_;
};

}  // namespace tonvaro
