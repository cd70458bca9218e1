#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/sg/Color.h"
#include "platform/sg/Node.h"
#include "platform/sg/Touch.h"

namespace tonvaro::sg {

// The root of a tree: a rectangle of points with its origin at the lower
// left, drawn at a scale factor of 1, 2 or 4 pixels per point. It runs the
// per-frame update callbacks and the actions of its nodes, and hands touches
// to its touch handler.
class Scene : public Node {
public:
    explicit Scene(Size size, double scaleFactor = 1);

    Size size() const { return contentSize(); }
    double scaleFactor() const { return scaleFactor_; }
    Size pixelSize() const { return {size().width * scaleFactor_, size().height * scaleFactor_}; }
    Color backgroundColor() const { return background_; }
    void setBackgroundColor(const Color& color);

    using UpdateCallback = std::function<void(double dt)>;
    // Called once per frame step, before the actions advance, in the order
    // added. Returns an id for removal.
    int addUpdateCallback(UpdateCallback callback);
    void removeUpdateCallback(int id);
    // One frame step: update callbacks, then every node's actions.
    void update(double dt);

    using TouchHandler = std::function<void(const Touch&)>;
    void setTouchHandler(TouchHandler handler) { touchHandler_ = std::move(handler); }
    void dispatchTouch(const Touch& touch);

    // Whether anything changed since the last render.
    bool needsRedraw() const;

private:
    void updateSubtreeActions(Node& node, double dt);

    double scaleFactor_;
    Color background_ = Color::black();
    // Shared, so that a callback that removes itself finishes its call.
    std::map<int, std::shared_ptr<UpdateCallback>> updateCallbacks_;
    int nextCallbackId_ = 1;
    // Kept from frame to frame, so that a frame step allocates nothing: the
    // ids of the callbacks a step runs, and the nodes its action walk holds
    // alive (a stack, one run of siblings per level).
    std::vector<int> dueCallbacks_;
    std::vector<std::shared_ptr<Node>> walkedNodes_;
    TouchHandler touchHandler_;
};

}  // namespace tonvaro::sg
