#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sg/Geometry.h"
#include "platform/sg/Transform.h"

namespace tonvaro::sg {

class Action;
class ActionImpl;
class DrawContext;
class Scene;

// Where a node's children and its own content sit in the node's space.
enum class ChildOrigin {
    // Children are placed from the node's position; the content box lies
    // around it by the anchor point (the plug-in widgets' convention).
    Position,
    // Children are placed from the content box's lower-left corner, and the
    // anchor point is where that box is pinned to the position (the app
    // widgets' convention).
    ContentCorner,
};

// How rotation() and setRotation() read their value.
enum class RotationConvention {
    CounterClockwiseRadians,  // the plug-in widgets
    ClockwiseDegrees,         // the app widgets
};

// A node of the scene graph: a transform, an opacity and ordered children.
// Nodes are always owned by std::shared_ptr (make them with std::make_shared);
// a parent owns its children, a child points back at its parent plainly.
// Every setter that changes what is drawn marks the node dirty, so a frame
// redraws only what moved or changed.
class Node : public std::enable_shared_from_this<Node> {
public:
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // Tree. Children keep their insertion order; drawing sorts them by z
    // position, equal z keeping insertion order. Negative z draws below the
    // node's own content. Container nodes that keep their children in an
    // inner node override addChild and removeAllChildren.
    virtual void addChild(std::shared_ptr<Node> child);
    // Makes a node of type T from the arguments, places it and adds it.
    template <typename T, typename... Args>
    std::shared_ptr<T> addNew(Point position, Args&&... args) {
        auto node = std::make_shared<T>(std::forward<Args>(args)...);
        node->setPosition(position);
        addChild(node);
        return node;
    }
    void removeChild(Node& child);
    void removeFromParent();
    virtual void removeAllChildren();
    Node* parent() const { return parent_; }
    const std::vector<std::shared_ptr<Node>>& children() const { return children_; }
    // The direct child with that name, or null.
    Node* childNamed(std::string_view name) const;
    // The first node with that name below this one, depth first, or null.
    Node* descendantNamed(std::string_view name) const;
    // The scene at the root of this node's tree, or null.
    Scene* scene() const;
    bool isDescendantOf(const Node& ancestor) const;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    // Geometry.
    Point position() const { return position_; }
    void setPosition(Point p);
    double zPosition() const { return zPosition_; }
    void setZPosition(double z);
    double xScale() const { return xScale_; }
    double yScale() const { return yScale_; }
    void setScale(double s) { setScale(s, s); }
    void setScale(double sx, double sy);
    void setXScale(double s) { setScale(s, yScale_); }
    void setYScale(double s) { setScale(xScale_, s); }
    // Rotation in this node's convention.
    double rotation() const;
    void setRotation(double value);
    // Rotation as counter-clockwise radians, whatever the convention.
    double zRotation() const { return zRotation_; }
    void setZRotation(double radians);
    Point anchorPoint() const { return anchorPoint_; }
    void setAnchorPoint(Point anchor);
    virtual Size contentSize() const { return contentSize_; }
    virtual void setContentSize(Size size);
    ChildOrigin childOrigin() const { return childOrigin_; }
    void setChildOrigin(ChildOrigin origin);
    RotationConvention rotationConvention() const { return rotationConvention_; }
    void setRotationConvention(RotationConvention convention) { rotationConvention_ = convention; }

    // Look. Alpha multiplies down the tree.
    double alpha() const { return alpha_; }
    void setAlpha(double alpha);
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    // Not hidden, and no ancestor hidden either.
    bool isVisibleInTree() const;

    // Coordinates. Node space is where children are placed.
    Transform nodeToParentTransform() const;
    Transform nodeToSceneTransform() const;
    Point convertToScene(Point inNode) const;
    Point convertFromScene(Point inScene) const;
    // A point in `from`'s space, in this node's space.
    Point convertPoint(Point p, const Node& from) const;
    // A point in this node's space, in `to`'s space.
    Point convertPointTo(Point p, const Node& to) const;

    // The content box in node space.
    Point contentOrigin() const;
    virtual Rect contentRect() const;
    // The content box in the parent's space (axis-aligned around it).
    Rect frame() const;
    // The frame united with the accumulated frames of the visible children.
    Rect accumulatedFrame() const;
    // Whether a point in the parent's space lies in the accumulated frame.
    bool containsPoint(Point inParent) const;
    // Whether a point in node space lies in the content box (exact for
    // rotated and scaled nodes, since it is tested in node space).
    bool hitTest(Point inNode) const { return contentRect().contains(inNode); }
    // The frontmost visible node at a point of this node's space whose
    // content box holds it: a descendant, this node, or null.
    Node* nodeAt(Point inNode);

    // Actions. A running action is a copy of the one given; it advances on
    // the scene's frame clock.
    void run(const Action& action);
    void run(const Action& action, std::function<void()> completion);
    // Replaces a running action of the same key.
    void runWithKey(const Action& action, std::string key);
    bool hasActions() const;
    bool hasActionForKey(std::string_view key) const;
    void removeActionForKey(std::string_view key);
    void removeAllActions();
    // Advances this node's actions (the scene calls it for every node).
    void updateActions(double dt);
    // How many nodes of this subtree, this one included, have actions
    // running: the scene's frame step skips subtrees without any.
    int actionNodesInSubtree() const { return actionNodes_; }

    // Drawing: own content in node space, with the context's cairo matrix
    // already mapping node space to device pixels.
    virtual void drawContent(DrawContext& context) const;
    // Node-space extent of drawContent's ink (empty for plain nodes).
    virtual Rect drawBounds() const { return {}; }
    // Draws children below, own content, children above; clipping nodes wrap it.
    virtual void draw(DrawContext& context) const;
    // A node-space rectangle that bounds what the subtree can show, if any.
    virtual const Rect* clipRect() const { return nullptr; }

    // Marks the node's look as changed (for subclasses and custom nodes).
    void setNeedsDisplay();

    const std::vector<Node*>& childrenInDrawOrder() const;

protected:
    // Marks the node's geometry as changed: the whole subtree moves.
    void setNeedsLayout();
    // Whether this node or its subtree changed since the last render.
    bool hasPendingChanges() const {
        return cache_.lookChanged || cache_.geometryChanged || cache_.subtreeChanged;
    }

private:
    friend class SceneRenderer;
    friend class DrawContext;
    struct RunningAction;

    // What the renderer last drew, in scene points, and what changed since.
    struct RenderCache {
        bool lookChanged = true;
        bool geometryChanged = true;
        bool subtreeChanged = true;
        Rect staleBounds;    // subtree bounds as last drawn, to repaint
        Rect removedBounds;  // bounds of children removed since
        Transform sceneTransform;
        Rect ownBounds;
        Rect subtreeBounds;
    };

    void markAncestorsChanged();
    void detachChild(Node& child);
    // Keeps actionNodes_ of this node and its ancestors in step after the
    // action list went from empty to not, or back.
    void actionsMayHaveEmptied(bool hadActions);
    void addActionNodes(int delta);

    Node* parent_ = nullptr;
    std::vector<std::shared_ptr<Node>> children_;
    mutable std::vector<Node*> drawOrder_;
    mutable bool drawOrderValid_ = true;
    std::string name_;

    Point position_;
    double zPosition_ = 0;
    double xScale_ = 1;
    double yScale_ = 1;
    double zRotation_ = 0;
    Point anchorPoint_;
    Size contentSize_;
    ChildOrigin childOrigin_ = ChildOrigin::Position;
    RotationConvention rotationConvention_ = RotationConvention::CounterClockwiseRadians;
    double alpha_ = 1;
    bool hidden_ = false;

    std::vector<std::shared_ptr<RunningAction>> actions_;
    int actionNodes_ = 0;
    RenderCache cache_;
};

}  // namespace tonvaro::sg
