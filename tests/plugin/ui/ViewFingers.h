#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <string>

#include "platform/sg/Node.h"
#include "plugin/ui/AudioUnitViewController.h"
#include "plugin/ui/GameScene.h"
#include "plugin/ui/SKButton.h"
#include "plugin/ui/SKCell.h"
#include "plugin/ui/TAVSprite.h"
#include "plugin/ui/SKTable.h"
#include "plugin/ui/SceneView.h"

namespace tonvaro::test {

// A point of `node`'s space in the pixels of the controller's view (origin
// top left), where a click lands on it.
inline sg::Point viewPixel(const AudioUnitViewController& controller, const sg::Node& node, sg::Point inNode) {
    const SceneView& view = *controller.skView();
    const sg::Point inScene = node.convertToScene(inNode);
    const sg::Size size = controller.scene()->size();
    const double fit = view.fitScale();
    return {(view.frame().width - size.width * fit) / 2 + inScene.x * fit,
            (view.frame().height - size.height * fit) / 2 + (size.height - inScene.y) * fit};
}

// Fingers on the plug-in's view, put where a control is drawn and moved as
// a person moves them, through the view's mouse entry that the host
// window's button and motion events feed: the left button is the first
// finger, the right button holds a second one. Every event is a little
// later than the one before, and frames run between them, so that lists
// settle and animations end as on screen.
class ViewFingers {
public:
    explicit ViewFingers(AudioUnitViewController& controller) : controller_(controller) {}

    // The view's pixel (origin top left) of a point of `node`'s space.
    sg::Point pixelOf(const sg::Node& node, sg::Point inNode = {0, 0}) const {
        return viewPixel(controller_, node, inNode);
    }

    // The first finger down on `node` (at its origin, or `inNode`), moved
    // to a point of the same node, lifted where it is.
    void down(const sg::Node& node, sg::Point inNode = {0, 0}) {
        at_ = pixelOf(node, inNode);
        view().press(SceneView::Button::Left, at_.x, at_.y, tick());
    }
    void moveTo(const sg::Node& node, sg::Point inNode) { moveToPixel(pixelOf(node, inNode)); }
    // Moved by scene points (y up).
    void moveBy(sg::Point scenePoints) {
        const double fit = view().fitScale();
        moveToPixel({at_.x + scenePoints.x * fit, at_.y - scenePoints.y * fit});
    }
    void moveToPixel(sg::Point to) {
        for (int step = 1; step <= 4; ++step) {
            const sg::Point p{at_.x + (to.x - at_.x) * step / 4, at_.y + (to.y - at_.y) * step / 4};
            view().drag(p.x, p.y, tick());
        }
        at_ = to;
    }
    void up() {
        view().release(SceneView::Button::Left, at_.x, at_.y, tick());
        frames(framesAfterLift);
    }
    void tap(const sg::Node& node, sg::Point inNode = {0, 0}) {
        down(node, inNode);
        up();
    }

    // A button is touched on its face.
    void tap(const SKButton& button) { tap(button, button.face().position()); }
    void down(const SKButton& button) { down(button, button.face().position()); }

    // The second finger, held on `node` until lifted.
    void secondDown(const sg::Node& node, sg::Point inNode = {0, 0}) {
        second_ = pixelOf(node, inNode);
        view().press(SceneView::Button::Right, second_.x, second_.y, tick());
    }
    void secondDown(const SKButton& button) { secondDown(button, button.face().position()); }
    void secondUp() {
        view().release(SceneView::Button::Right, second_.x, second_.y, tick());
        frames(framesEachEvent);
    }

    // A tap on the middle of a list's row, which must be shown within the
    // list's frame (false, with a failure, when it is not).
    bool tapRow(const SKTable& list, int row) {
        if (row < 0 || std::size_t(row) >= list.cells().size()) {
            ADD_FAILURE() << "the list has no row " << row;
            return false;
        }
        const SKCell& cell = *list.cells()[std::size_t(row)];
        const sg::Point inList{0, rowMiddle(list, row)};
        if (std::abs(inList.y) > list.tableH() / 2 - 2) {
            ADD_FAILURE() << "row " << row << " (\"" << cell.text() << "\") is scrolled out of its list";
            return false;
        }
        // The middle of the list's width: a row's delete button sits at its end.
        tap(list, {0, inList.y});
        return true;
    }
    // A tap on the first row whose text begins with `text`.
    bool tapRow(const SKTable& list, const std::string& text) {
        const int row = rowStartingWith(list, text);
        return row >= 0 && tapRow(list, row);
    }

    // Drags the list, a third of its height at a time, until the row whose
    // text begins with `text` is shown whole; false when it never is.
    bool showRow(const SKTable& list, const std::string& text) {
        const int row = rowStartingWith(list, text);
        if (row < 0) return false;
        for (int stroke = 0; stroke < 40; ++stroke) {
            const double y = rowMiddle(list, row);
            const double room = list.tableH() / 2 - list.cells()[std::size_t(row)]->boundingBox().size.height / 2;
            if (std::abs(y) <= room) return true;
            const double third = list.tableH() / 3.0;
            const double by = std::clamp(-y, -third, third);
            down(list, {0, 0});
            moveTo(list, {0, by});
            up();
        }
        ADD_FAILURE() << "row \"" << text << "\" could not be scrolled into its list";
        return false;
    }

    // Frame steps of the scene at 60 per second, each after `eachFrame`
    // (a host's render cycle, without which the panel shows the unit as
    // offline and takes no touch).
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            if (eachFrame) eachFrame();
            controller_.scene()->update(1.0 / 60);
        }
    }
    std::function<void()> eachFrame;
    // Frames run before each event, and after a lift (for lists to settle).
    int framesEachEvent = 1;
    int framesAfterLift = 30;

private:
    static int rowStartingWith(const SKTable& list, const std::string& text) {
        for (std::size_t i = 0; i < list.cells().size(); ++i)
            if (list.cells()[i]->text().rfind(text, 0) == 0) return int(i);
        ADD_FAILURE() << "no row begins with \"" << text << "\"";
        return -1;
    }
    // The middle of a row, in the list's space (its middle is 0).
    static double rowMiddle(const SKTable& list, int row) {
        const sg::Rect box = list.cells()[std::size_t(row)]->boundingBox();
        return list.convertPoint({box.midX(), box.midY()}, list.celllayer()).y;
    }

    SceneView& view() { return *controller_.skView(); }
    double tick() {
        time_ += 0.05;
        frames(framesEachEvent);
        return time_;
    }

    AudioUnitViewController& controller_;
    sg::Point at_, second_;
    double time_ = 0;
};

}  // namespace tonvaro::test
