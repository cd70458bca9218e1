#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/sg/Geometry.h"
#include "platform/sg/Node.h"

namespace tonvaro {

namespace sg {
class ClipNode;
class Label;
class Touch;
}  // namespace sg

// A document picker drawn inside the panel's window: browse folders, pick
// one or several files with given extensions, or one folder, or cancel.
// Hidden entries are not shown. It removes itself from its parent when the
// user picks or cancels. Main thread only.
class PanelDocumentPicker : public sg::Node {
public:
    enum class Kind { Files, Folder };
    struct Options {
        Kind kind = Kind::Files;
        bool multiple = false;
        std::vector<std::string> extensions{};  // lower case, without the dot; files only
        std::filesystem::path startFolder{};
        // The choose button's title; empty: "Open" for files, "Choose" for a folder.
        std::string chooseTitle{};
    };
    using PickHandler = std::function<void(std::vector<std::filesystem::path> picked)>;
    using CancelHandler = std::function<void()>;

    PanelDocumentPicker(Options options, sg::Size window, PickHandler onPick, CancelHandler onCancel);

    // One listed entry.
    struct Entry {
        std::string name;
        bool isFolder = false;
        bool marked = false;
    };
    const std::filesystem::path& folder() const { return folder_; }
    const std::vector<Entry>& entries() const { return entries_; }

    // What a tap on a row does: opens a folder (in folder mode a first tap
    // marks it, a second opens it); marks a file, or unmarks a marked one.
    void tapEntry(const std::string& name);
    void goUp();
    void openFolder(const std::filesystem::path& folder);
    // The "Open" (files) or "Choose" (folder) button: the marked entries,
    // or in folder mode the folder shown when none is marked. Nothing
    // happens for files when none is marked.
    void choose();
    void cancel();

    // Touches: rows and the bar's buttons; a vertical drag scrolls.
    bool touchBegan(const sg::Touch& touch);
    void touchMoved(const sg::Touch& touch);
    void touchEnded(const sg::Touch& touch);

    // Layout, for taps and tests.
    static constexpr double kRowHeight = 30, kBarHeight = 40;
    sg::Rect rowFrame(std::size_t index) const;
    sg::Rect cancelFrame() const { return cancelFrame_; }
    sg::Rect chooseFrame() const { return chooseFrame_; }

private:
    void build(sg::Size window);
    void reload();
    void redraw();
    bool wanted(const std::filesystem::directory_entry& entry) const;
    void finish();

    Options options_;
    PickHandler onPick_;
    CancelHandler onCancel_;
    std::filesystem::path folder_;
    std::vector<Entry> entries_;
    std::shared_ptr<sg::Node> rows_;
    std::shared_ptr<sg::ClipNode> clip_;
    std::shared_ptr<sg::Label> title_, chooseLabel_;
    sg::Rect box_, listFrame_, cancelFrame_, chooseFrame_;
    double scroll_ = 0;
    sg::Point touchStart_{};
    double scrollStart_ = 0;
    bool dragging_ = false;
    bool finished_ = false;
};

}  // namespace tonvaro
