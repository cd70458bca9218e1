#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "platform/sg/Label.h"
#include "platform/sg/Node.h"

namespace tonvaro {

// What the Link settings view shows and switches.
class LinkControls {
public:
    virtual ~LinkControls() = default;
    virtual bool linkEnabled() const = 0;
    virtual void setLinkEnabled(bool on) = 0;
    virtual bool linkStartStopSync() const = 0;
    virtual void setLinkStartStopSync(bool on) = 0;
    virtual std::size_t linkPeers() const = 0;
};

// The Link settings view the settings page opens beside its "Ableton Link"
// row: Link on or off, start/stop sync, and how many peers are connected.
// While it shows it takes every touch; "Done" or a touch outside closes it.
// Its origin is the middle of its right edge, where its arrow points.
class LinkSettingsView : public sg::Node {
public:
    LinkSettingsView(LinkControls& link, std::function<void()> closed);

    // Touches in scene coordinates; every one is taken.
    void touchBegan(sg::Point inScene);
    // Reads the session again (peers come and go).
    void refresh();

    static constexpr double kWidth = 240, kHeight = 150;

private:
    struct Row {
        std::shared_ptr<sg::Node> lamp;
        sg::Rect frame;
    };
    Row addToggleRow(const char* text, double y);
    void showLamp(Row& row, bool on);
    void close();

    LinkControls& link_;
    std::function<void()> closed_;
    Row enableRow_, syncRow_;
    sg::Rect doneFrame_, boxFrame_;
    std::shared_ptr<sg::Label> peers_;
};

}  // namespace tonvaro
