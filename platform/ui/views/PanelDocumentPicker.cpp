/*
 * Lists a folder inside a box and lets the user walk the tree, mark entries and hand them to a
 * callback. Each change of folder goes through openFolder and reload, which rebuild entries_ and
 * end in redraw; marking and scrolling call redraw alone. Drawing and hit testing share rowFrame
 * and the same test for a leading up row, so the two have to change together. choose and cancel
 * both end through finish, after which neither handler is called again.
 */
#include "platform/ui/views/PanelDocumentPicker.h"

#include <algorithm>
#include <cctype>

#include "platform/sg/ClipNode.h"
#include "platform/sg/Label.h"
#include "platform/sg/Shape.h"
#include "platform/sg/Touch.h"

namespace fs = std::filesystem;

namespace tonvaro {
namespace {

const sg::Color kBox = sg::Color::rgb8(36, 38, 43);
const sg::Color kBar = sg::Color::rgb8(44, 47, 52);
const sg::Color kRule = sg::Color::rgb8(60, 63, 69);
const sg::Color kText = sg::Color::rgb8(232, 234, 236);
const sg::Color kDim = sg::Color::rgb8(140, 145, 150);
const sg::Color kAccent = sg::Color::rgb8(120, 190, 255);
const sg::Color kMarked = sg::Color::rgb8(36, 72, 110);
constexpr double kMargin = 14;

std::string lower(std::string text) {
    // tolower is undefined for negative values other than EOF, so each byte passes as unsigned
    // char; bytes are handled one at a time, not as UTF-8 characters.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

void fill(sg::Node& parent, const sg::Path& path, const sg::Color& color) {
    auto shape = std::make_shared<sg::Shape>(path);
    shape->setFillColor(color);
    shape->setStrokeColor(sg::Color::clear());
    parent.addChild(shape);
}

std::shared_ptr<sg::Label> text(sg::Node& parent, const std::string& value, const char* font, double size,
                                sg::Point at, const sg::Color& color, sg::Label::HorizontalAlignment align) {
    auto label = std::make_shared<sg::Label>(value, font, size);
    label->setHorizontalAlignment(align);
    label->setVerticalAlignment(sg::Label::VerticalAlignment::Center);
    label->setPosition(at);
    label->setColor(color);
    parent.addChild(label);
    return label;
}

}  // namespace

PanelDocumentPicker::PanelDocumentPicker(Options options, sg::Size window, PickHandler onPick,
                                         CancelHandler onCancel)
    : options_(std::move(options)), onPick_(std::move(onPick)), onCancel_(std::move(onCancel)) {
    setZPosition(900);
    // The labels and rows_ must exist before openFolder, whose redraw writes to them.
    build(window);
    std::error_code error;
    // The error_code overload returns an empty path on failure, which then lists as an empty
    // folder instead of throwing.
    openFolder(options_.startFolder.empty() ? fs::current_path(error) : options_.startFolder);
}

void PanelDocumentPicker::build(sg::Size window) {
    fill(*this, sg::Path::rect({-window.width / 2, -window.height / 2, window.width, window.height}),
         sg::Color::black().withAlpha(0.5));
    box_ = {-window.width / 2 + kMargin, -window.height / 2 + kMargin, window.width - 2 * kMargin,
            window.height - 2 * kMargin};
    auto box = std::make_shared<sg::Shape>(sg::Path::roundedRect(box_, 10));
    box->setFillColor(kBox);
    box->setStrokeColor(sg::Color::clear());
    addChild(box);
    const double barY = box_.origin.y + box_.size.height - kBarHeight;
    // The bar takes the box's rounded top corners and a square lower edge.
    fill(*this, sg::Path::roundedRect({box_.origin.x, barY, box_.size.width, kBarHeight}, 10), kBar);
    fill(*this, sg::Path::rect({box_.origin.x, barY, box_.size.width, kBarHeight / 2}), kBar);
    auto outline = std::make_shared<sg::Shape>(sg::Path::roundedRect(box_, 10));
    outline->setStrokeColor(sg::Color::rgb8(104, 109, 117));
    outline->setLineWidth(1);
    outline->setZPosition(5);
    addChild(outline);
    fill(*this, sg::Path::rect({box_.origin.x, barY - 0.5, box_.size.width, 0.5}), kRule);
    cancelFrame_ = {box_.origin.x, barY, 80, kBarHeight};
    chooseFrame_ = {box_.origin.x + box_.size.width - 100, barY, 100, kBarHeight};
    text(*this, "Cancel", "Helvetica", 14, {cancelFrame_.origin.x + 12, cancelFrame_.midY()}, kAccent,
         sg::Label::HorizontalAlignment::Left);
    const std::string chooseTitle =
        !options_.chooseTitle.empty() ? options_.chooseTitle : options_.kind == Kind::Folder ? "Choose" : "Open";
    chooseLabel_ = text(*this, chooseTitle, "Helvetica-Bold", 14,
                        {chooseFrame_.origin.x + chooseFrame_.size.width - 12, chooseFrame_.midY()}, kAccent,
                        sg::Label::HorizontalAlignment::Right);
    title_ = text(*this, "", "Helvetica-Bold", 14, {box_.midX(), barY + kBarHeight / 2}, kText,
                  sg::Label::HorizontalAlignment::Center);
    title_->setMaxWidth(box_.size.width - 180);
    // In a window 300 high the box runs from -136 to 136 and the bar starts at 96, so the list
    // runs from -130 to 96, 226 high.
    listFrame_ = {box_.origin.x, box_.origin.y + 6, box_.size.width, barY - box_.origin.y - 6};
    clip_ = std::make_shared<sg::ClipNode>();
    clip_->setClipRectangle(listFrame_);
    addChild(clip_);
    rows_ = std::make_shared<sg::Node>();
    clip_->addChild(rows_);
}

bool PanelDocumentPicker::wanted(const fs::directory_entry& entry) const {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name[0] == '.') return false;
    std::error_code error;
    if (entry.is_directory(error)) return true;
    if (options_.kind == Kind::Folder || !entry.is_regular_file(error)) return false;
    const std::string extension = lower(entry.path().extension().string());
    return std::any_of(options_.extensions.begin(), options_.extensions.end(),
                       [&](const std::string& wantedExtension) { return extension == "." + wantedExtension; });
}

void PanelDocumentPicker::openFolder(const fs::path& folder) {
    folder_ = folder;
    // Reset first, because reload draws the rows with it.
    scroll_ = 0;
    reload();
}

void PanelDocumentPicker::goUp() {
    // At a root such as /, parent_path returns the path itself, which the second test catches; a
    // relative path of one name has no parent at all.
    if (folder_.has_parent_path() && folder_.parent_path() != folder_) openFolder(folder_.parent_path());
}

void PanelDocumentPicker::reload() {
    entries_.clear();
    std::error_code error;
    // A folder that can't be read gives an empty list, and an error midway keeps the entries read
    // so far. Marks are lost, as the entries are made anew.
    for (fs::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error))
        if (wanted(*it)) entries_.push_back({it->path().filename().string(), it->is_directory(error), false});
    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
        if (a.isFolder != b.isFolder) return a.isFolder;
        return lower(a.name) < lower(b.name);
    });
    redraw();
}

// The index counts drawn rows, the up row included. y grows upward: with the list's top at 96, row
// 0 spans 66 to 96 unscrolled, and a scroll of 30 moves row 1 there.
sg::Rect PanelDocumentPicker::rowFrame(std::size_t index) const {
    const double top = listFrame_.origin.y + listFrame_.size.height + scroll_;
    return {listFrame_.origin.x, top - double(index + 1) * kRowHeight, listFrame_.size.width, kRowHeight};
}

void PanelDocumentPicker::redraw() {
    rows_->removeAllChildren();
    const std::string name = folder_.filename().string();
    title_->setText(name.empty() ? folder_.string() : name);
    const bool canGoUp = folder_.has_parent_path() && folder_.parent_path() != folder_;
    // Row 0 leads up when there is a parent; the entries follow.
    const std::size_t first = canGoUp ? 1 : 0;
    if (canGoUp) {
        const sg::Rect frame = rowFrame(0);
        text(*rows_, "\u2190  " + folder_.parent_path().filename().string(), "Helvetica", 13,
             {frame.origin.x + 14, frame.midY()}, kAccent, sg::Label::HorizontalAlignment::Left);
        fill(*rows_, sg::Path::rect({frame.origin.x + 14, frame.origin.y, frame.size.width - 28, 0.5}), kRule);
    }
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& entry = entries_[i];
        const sg::Rect frame = rowFrame(i + first);
        if (entry.marked) fill(*rows_, sg::Path::rect(frame), kMarked);
        auto label = text(*rows_, entry.isFolder ? "\u25B8  " + entry.name : entry.name, "Helvetica", 13,
                          {frame.origin.x + 14, frame.midY()}, entry.isFolder ? kText : kText,
                          sg::Label::HorizontalAlignment::Left);
        label->setMaxWidth(frame.size.width - 60);
        if (entry.marked)
            text(*rows_, "\u2713", "Helvetica-Bold", 14, {frame.origin.x + frame.size.width - 16, frame.midY()},
                 kAccent, sg::Label::HorizontalAlignment::Right);
        fill(*rows_, sg::Path::rect({frame.origin.x + 14, frame.origin.y, frame.size.width - 28, 0.5}), kRule);
    }
    if (entries_.empty())
        text(*rows_, options_.kind == Kind::Folder ? "No folders" : "No audio files here", "Helvetica", 13,
             {listFrame_.midX(), listFrame_.midY()}, kDim, sg::Label::HorizontalAlignment::Center);
    // Lit just when choose would deliver something: folder mode can fall back on the shown folder,
    // files need a mark.
    const bool anyMarked = std::any_of(entries_.begin(), entries_.end(), [](const Entry& e) { return e.marked; });
    chooseLabel_->setColor(options_.kind == Kind::Folder || anyMarked ? kAccent : kDim);
}

void PanelDocumentPicker::tapEntry(const std::string& name) {
    const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.name == name; });
    if (it == entries_.end()) return;
    if (it->isFolder && (options_.kind == Kind::Files || it->marked)) {
        // This rebuilds entries_, so the iterator and a name taken from an entry, as touchEnded
        // passes, are dead afterwards; hence the immediate return.
        openFolder(folder_ / it->name);
        return;
    }
    // Taken before the loop clears the marks; otherwise a tap on a marked entry would mark it
    // again.
    const bool mark = !it->marked;
    if (!options_.multiple)
        for (Entry& entry : entries_) entry.marked = false;
    it->marked = mark;
    redraw();
}

void PanelDocumentPicker::choose() {
    if (finished_) return;
    std::vector<fs::path> picked;
    for (const Entry& entry : entries_)
        if (entry.marked) picked.push_back(folder_ / entry.name);
    if (picked.empty() && options_.kind == Kind::Folder) picked.push_back(folder_);
    if (picked.empty()) return;
    // Keeps the picker alive, since finish may drop its last owner while the handler is still to
    // run.
    auto self = shared_from_this();
    finish();
    if (onPick_) onPick_(std::move(picked));
}

void PanelDocumentPicker::cancel() {
    if (finished_) return;
    auto self = shared_from_this();
    finish();
    if (onCancel_) onCancel_();
}

void PanelDocumentPicker::finish() {
    // Set before the handler runs, so a choose or cancel called from inside it does nothing.
    finished_ = true;
    removeFromParent();
}

bool PanelDocumentPicker::touchBegan(const sg::Touch& touch) {
    touchStart_ = touch.locationIn(*this);
    scrollStart_ = scroll_;
    dragging_ = false;
    return true;
}

void PanelDocumentPicker::touchMoved(const sg::Touch& touch) {
    const sg::Point p = touch.locationIn(*this);
    // Below 8 of vertical travel the touch stays a tap; once past that, dragging_ lets the finger
    // come back near its start and still scroll.
    if (!dragging_ && std::abs(p.y - touchStart_.y) < 8) return;
    dragging_ = true;
    const bool canGoUp = folder_.has_parent_path() && folder_.parent_path() != folder_;
    const double content = double(entries_.size() + (canGoUp ? 1 : 0)) * kRowHeight;
    // Ten rows are 300 high, so in a list of 226 scroll_ goes from 0 to 74. The inner max keeps
    // the upper bound from falling below 0 for a short list, which clamp doesn't allow.
    scroll_ = std::clamp(scrollStart_ + (p.y - touchStart_.y), 0.0, std::max(0.0, content - listFrame_.size.height));
    redraw();
}

void PanelDocumentPicker::touchEnded(const sg::Touch& touch) {
    if (dragging_) return;
    const sg::Point p = touch.locationIn(*this);
    if (cancelFrame_.contains(p)) return cancel();
    if (chooseFrame_.contains(p)) return choose();
    // Scrolled rows can lie beyond the list, behind the bar, where they are clipped from view and
    // must not take taps.
    if (!listFrame_.contains(p)) return;
    const bool canGoUp = folder_.has_parent_path() && folder_.parent_path() != folder_;
    for (std::size_t row = 0; row < entries_.size() + (canGoUp ? 1 : 0); ++row) {
        if (!rowFrame(row).contains(p)) continue;
        if (canGoUp && row == 0)
            goUp();
        else
            tapEntry(entries_[row - (canGoUp ? 1 : 0)].name);
        // The tap may have rebuilt entries_, so the loop must not go on.
        return;
    }
}

}  // namespace tonvaro
